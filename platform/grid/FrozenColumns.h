#pragma once

#include <QObject>
#include <QPointer>

class QTableView;

namespace Grid::Internal {

class GridDelegate;
class GridHeader;
class GridView;

// The frozen left columns of a DBGrid: a second table over the same model and selection,
// laid over the left edge of the grid and showing only the first `count` visible columns,
// scrolled with the grid vertically but not sideways.
class FrozenColumns : public QObject
{
    Q_OBJECT

public:
    FrozenColumns(GridView *view, GridHeader *header, GridDelegate *delegate,
                  QObject *parent = nullptr);
    ~FrozenColumns() override;

    void setCount(int count);
    void setFilterRowVisible(bool visible);
    void setFilterText(int logical, const QString &text);
    // Follows the grid's columns, widths and geometry.
    void refresh();

signals:
    void filterEdited(int logical, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    GridView *m_view;     // not owned; the grid owns it
    GridHeader *m_header; // the grid's title row, not owned
    QPointer<QTableView> m_frozen;
    GridHeader *m_frozenHeader;
    int m_count = 0;
};

} // namespace Grid::Internal
