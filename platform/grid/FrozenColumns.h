#pragma once

#include <QObject>
#include <QPointer>

class QTableView;

namespace Grid::Internal {

class GridHeader;
class GridView;

// The frozen left columns of a DBGrid: a second table over the same model and selection,
// laid over the left edge of the grid and showing only the first `count` visible columns,
// scrolled with the grid vertically but not sideways. The keyboard focus goes with the
// current cell to the table that shows it; double clicks and context menus on the frozen
// cells are the grid's own. The table has editors of its own kind: a delegate serves one view.
class FrozenColumns : public QObject
{
    Q_OBJECT

public:
    FrozenColumns(GridView *view, GridHeader *header, QObject *parent = nullptr);
    ~FrozenColumns() override;

    void setCount(int count);
    void setFilterRowVisible(bool visible);
    void setFilterText(int logical, const QString &text);
    // Follows the grid's columns, widths, edit triggers and geometry.
    void refresh();
    QTableView *view() const { return m_frozen; }

signals:
    void filterEdited(int logical, const QString &text);
    void doubleClicked(const QModelIndex &index);
    void editButtonClicked(const QModelIndex &index);
    void dropDownOpening(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    bool isFrozen(int logical) const;
    void followCurrent(const QModelIndex &current);
    void forwardContextMenu(const QPoint &position);

    GridView *m_view;     // not owned; the grid owns it
    GridHeader *m_header; // the grid's title row, not owned
    QPointer<QTableView> m_frozen;
    GridHeader *m_frozenHeader;
    int m_count = 0;
};

} // namespace Grid::Internal
