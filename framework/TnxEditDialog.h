#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <functional>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace Grid {
class DBGrid;
class DBNavigator;
}

namespace Framework {

// The record edit dialog: one labelled editor per visible column of a grid, on tabs by the
// columns' title groups ("Адрес|город" goes to the tab "Адрес"), bound to the grid's
// current record. Editing changes the record in place; "Ok" posts and closes, "Применить"
// posts and stays; "Отмена", Esc and the close box put back what the dialog changed (a change
// pending before it opened stays pending). An editor is read-only where the grid's cell is.
// Float and exact number fields get a calculator under their editor's button.
class TnxEditDialog : public QDialog
{
    Q_OBJECT

public:
    // The grid is not owned and outlives the dialog.
    explicit TnxEditDialog(Grid::DBGrid *grid, QWidget *parent = nullptr);
    ~TnxEditDialog() override;

    QTabWidget *pageControl() const { return m_pages; }
    // The editor of the grid's current column, null when that column is hidden.
    QWidget *focusEditor() const { return m_focusEditor; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *applyButton() const { return m_apply; }
    Grid::DBNavigator *navigator() const { return m_navigator; }

    void Button1Click();
    bool applyChanges();
    // Puts back the values the dialog changed and closes it.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Binding
    {
        std::function<void()> load;
        QLineEdit *typed = nullptr; // an editor whose text may wait for the record
        int field = -1;
        QWidget *editor = nullptr;
        int column = -1;
    };

    void buildButtons();
    QWidget *tabFor(const QStringList &levels);
    QWidget *createEditor(int column, QWidget *tab);
    QWidget *createLookupEditor(int field, QWidget *tab);
    QWidget *createKeyListEditor(int column, int field, QWidget *tab);
    QWidget *createNumberEditor(int column, int field, QWidget *tab);
    QWidget *createTextEditor(int field, QWidget *tab);
    void bindLineEdit(QLineEdit *edit, int field);
    void textTyped(QLineEdit *edit, int field);
    // Gives the record the texts it has not taken yet (only that of `only` when given); false
    // (and shown) when one is refused.
    bool commitTyped(QLineEdit *only = nullptr);
    void addRow(QWidget *tab, const QString &label, bool bold, QWidget *editor);
    void write(const std::function<void()> &change);
    void loadAll();
    void updateButtons();
    bool isCellEditable(int column) const;
    // What the record held when the dialog opened or last moved to it, while a change of
    // it was pending then; what the dialog changed is put back to it on cancelling.
    void rememberPending();
    void putBack();

    Grid::DBGrid *m_grid; // not owned
    QTabWidget *m_pages;
    QPointer<QWidget> m_focusEditor;
    Grid::DBNavigator *m_navigator = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_apply = nullptr;
    QList<Binding> m_bindings;
    QSet<QLineEdit *> m_refused; // texts typed that the record has not taken
    bool m_loading = false;
    bool m_committing = false;
    bool m_closing = false;
    QVariantList m_pendingBefore; // empty: no change was pending when the dialog took the row
};

// Builds the dialog for `grid` and shows it modally.
void ShowEditDialog(Grid::DBGrid *grid);

} // namespace Framework
