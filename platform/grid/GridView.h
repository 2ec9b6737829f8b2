#pragma once

#include <QTableView>

namespace Grid::Internal {

class FooterBar;

// The table of a DBGrid: places the footer row between the rows and the horizontal scroll
// bar, and reports a drag started with Ctrl held.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);

    void setFooter(FooterBar *footer) { m_footer = footer; }
    void setFooterShown(bool shown);
    bool isFooterShown() const { return m_footerShown; }
    // Lays out headers, footer and viewport again (after the title height changed).
    void refreshGeometries() { updateGeometries(); }

signals:
    void ctrlDragStarted(const QModelIndex &index);

protected:
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    FooterBar *m_footer = nullptr; // a child of the view
    bool m_footerShown = false;
    bool m_inGeometries = false;
    QPoint m_pressPos;
    QPersistentModelIndex m_pressIndex;
    bool m_dragReported = false;
};

} // namespace Grid::Internal
