#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QComboBox;

namespace Grid {
class DataSetModel;
}

namespace Grid::Internal {

// The in-place editors of a DBGrid, chosen by the column and its field: text with the field's
// maximum length, integers and exact numbers (a comma accepted), dates that may be left empty,
// drop-down pick and key lists (typed text too where the column allows it, with an edit
// button where the column has one), look-up lists and tables (chosen by row, so namesakes
// stay apart), memo and edit-button cells with a "…" button.
// Boolean fields are check boxes drawn by the view.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    GridDelegate(const Grid::DataSetModel *model, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    // The cell editor open in the grid (or its frozen columns), null when none is.
    QWidget *openEditor() const { return m_openEditor; }
    // Gives the model the open editor's text and closes the editor.
    void commitOpenEditor();

protected:
    // The dataset's current row is tinted with the highlight colour, and its selected cell
    // keeps the highlight, whether the grid has the focus or not.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

signals:
    void editButtonClicked(const QModelIndex &index);
    // The drop-down list of the cell's editor is about to open.
    void dropDownOpening(const QModelIndex &index);
    // A key the open editor refused, and why (a text at its column's length).
    void noteRequested(const QString &text);

private:
    QWidget *createCellEditor(QWidget *parent, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const;
    QWidget *createPickListEditor(QWidget *parent, const QModelIndex &index) const;
    void fillLookupEditor(QComboBox *combo, int column) const;
    void editorButtonClicked(QWidget *editor, const QPersistentModelIndex &cell) const;
    void chosen(QWidget *editor) const;
    QWidget *createButtonEditor(QWidget *parent, const QModelIndex &index, bool memo) const;
    QWidget *createNumberEditor(QWidget *parent, int scale) const;
    QWidget *createLookupEditor(QWidget *parent, const QModelIndex &index) const;
    bool isLookupCell(const QModelIndex &index) const;

    const Grid::DataSetModel *m_model; // not owned; the grid owns both
    mutable QPointer<QWidget> m_openEditor;
};

} // namespace Grid::Internal
