#pragma once

#include <QHash>
#include <QHeaderView>

#include <functional>

namespace Grid::Internal {

class FilterCell;

// The title row of a DBGrid: multi-level titles (a group cell above the neighbouring columns
// that share the levels before it), sort marks with their order, and the filter row under
// the titles, one filter cell per column.
class GridHeader : public QHeaderView
{
    Q_OBJECT

public:
    struct SortMark
    {
        int logical;
        bool ascending;
    };

    explicit GridHeader(QWidget *parent = nullptr);

    void setLevelCount(int levels);
    int levelCount() const { return m_levels; }
    int titleHeight() const;
    void setSortMarks(const QList<SortMark> &marks);
    void setFlat(bool flat);
    // Fits the visible sections to the header's width in proportion to these weights (the
    // columns' own widths), now and on every resize; empty: the sections keep their sizes.
    void setFitWeights(const QList<int> &weights);
    void fitSections();

    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const { return m_filterRow; }
    void setFilterText(int logical, const QString &text);
    QString filterText(int logical) const;
    void setDistinctValuesProvider(std::function<QStringList(int logical)> provider);
    // True from a mouse press on the titles to its release: a drag that resizes or moves a
    // column changes the sections pixel by pixel meanwhile.
    bool isPressed() const { return m_pressed; }

    QSize sizeHint() const override;

signals:
    void filterEdited(int logical, const QString &text);
    void filterValueChosen(int logical, const QString &text);
    // The press has ended; a moved column is in its new place by now.
    void released();

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStringList levelsOf(int logical) const;
    QRect groupRect(int logical, const QStringList &levels, int level) const;
    bool sharesGroup(int logical, const QStringList &levels, int level) const;
    void drawCell(QPainter *painter, const QRect &rect, const QString &text, int logical,
                  const QString &mark) const;
    QString markText(int logical) const;
    void syncFilterCells();
    void layoutFilterCells();
    int levelHeight() const;
    int filterHeight() const;

    int m_levels = 1;

    QList<int> m_fitWeights;
    bool m_filterRow = false;
    bool m_flat = false;
    bool m_pressed = false;
    QList<SortMark> m_marks;
    QHash<int, FilterCell *> m_cells;
    QHash<int, QString> m_texts;
    std::function<QStringList(int)> m_values;
};

} // namespace Grid::Internal
