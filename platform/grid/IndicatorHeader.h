#pragma once

#include <QHeaderView>

namespace Grid {
class DataSetModel;
}

namespace Grid::Internal {



// The indicator column at the left of a DBGrid: the current-row marker (a triangle while
// browsing, an I-beam while editing, a star while inserting) and, with the detail panel on,
// the expand control of each row.
class IndicatorHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit IndicatorHeader(QWidget *parent = nullptr);

    void setGridModel(const Grid::DataSetModel *model) { m_model = model; }
    void setExpandable(bool expandable);
    bool isExpandable() const { return m_expandable; }
    QSize sizeHint() const override;

signals:
    void expandClicked(int dataRow);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRect expandBox(const QRect &section) const;
    void drawMarker(QPainter *painter, const QRect &area) const;

    const Grid::DataSetModel *m_model = nullptr; // not owned; the grid owns both
    bool m_expandable = false;
};

} // namespace Grid::Internal
