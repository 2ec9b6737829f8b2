#pragma once

#include <QAbstractItemModel>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <vector>

namespace Grid {

class DataSetModel;

// The rows of a grid grouped by one or more of its columns, as a tree: a group row per value
// of the first grouping column (ordered by value, texts as the grid shows them, empty values
// first), inside it a group row per value of the next one, and the grid's rows under the last
// level in their grid order. A group row shows "title: value (строк: N)" in its caption
// column and, under each column whose footer sums or counts, that total over the group's
// rows (sums exact, as the footer's). Row cells are the grid's own (texts, colours,
// alignment). Built by rebuild() from the rows the dataset holds; the caller fetches every
// row first and rebuilds after changes.
class GroupModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit GroupModel(DataSetModel *source, QObject *parent = nullptr);
    ~GroupModel() override;

    void setGroupColumns(const QList<int> &columns);
    const QList<int> &groupColumns() const { return m_groupColumns; }
    // The column that shows the group captions (the first one on screen); 0 by default.
    void setCaptionColumn(int column) { m_captionColumn = column; }
    void rebuild();

    bool isGroupRow(const QModelIndex &index) const;
    // The dataset row a row of the tree shows; -1 for a group row.
    int dataRow(const QModelIndex &index) const;
    // The rows under a group row, at every level below it.
    int rowsIn(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Node;
    void group(Node &node, int level);
    void addTotals(Node &node) const;
    QVariant groupData(const Node &node, int column, int role) const;
    Node *nodeOf(const QModelIndex &index) const;

    QPointer<DataSetModel> m_source;
    QList<int> m_groupColumns;
    int m_captionColumn = 0;
    std::unique_ptr<Node> m_root;
};

} // namespace Grid
