#pragma once

#include <QComboBox>
#include <QKeySequence>

class QToolButton;

namespace Grid::Internal {

// A combo box that announces the opening of its list first, so that the list can be
// filled then.
class DropDownCombo : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void aboutToDropDown(); // the items may be replaced now; the list shows them
};

// The in-place editor of a pick-list column: a drop-down of the pick texts that takes typed
// text too when `editable`, and the column's "…" edit button with its key when it has one.
class PickListEdit : public QWidget
{
    Q_OBJECT

public:
    PickListEdit(bool editable, bool editButton, QWidget *parent = nullptr);

    DropDownCombo *combo() const { return m_combo; }
    QToolButton *button() const { return m_button; } // null without an edit button
    void setShortcut(const QKeySequence &shortcut) { m_shortcut = shortcut; }

    QString text() const;
    void setText(const QString &text);
    // Replaces the offered texts; the text in the editor stays.
    void setItems(const QStringList &items);

signals:
    void itemChosen();
    void buttonClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DropDownCombo *m_combo;
    QToolButton *m_button = nullptr;
    QKeySequence m_shortcut;
};

} // namespace Grid::Internal
