#pragma once

#include <QStyledItemDelegate>

namespace Grid {
class DataSetModel;
}

namespace Grid::Internal {

// The in-place editors of a DBGrid, chosen by the column and its field: text with the field's
// maximum length, integers and exact numbers (a comma accepted), dates with a calendar,
// drop-down pick and key lists, look-up lists, memo and edit-button cells with a "…" button.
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

signals:
    void editButtonClicked(const QModelIndex &index);

private:
    QWidget *createListEditor(QWidget *parent, const QStringList &items) const;
    QWidget *createButtonEditor(QWidget *parent, const QModelIndex &index, bool memo) const;
    QWidget *createNumberEditor(QWidget *parent, int scale) const;
    QStringList lookupItems(int column) const;

    const Grid::DataSetModel *m_model; // not owned; the grid owns both
};

} // namespace Grid::Internal
