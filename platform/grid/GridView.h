#pragma once

#include <QPointer>
#include <QTableView>

namespace Grid::Internal {

class FooterBar;

// The table of a DBGrid: places the footer row between the rows and the horizontal scroll
// bar, keeps a row's detail panel across the whole visible width (it does not scroll
// sideways), and reports a drag started with Ctrl held.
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
    // The index widget of `modelRow` that is a detail panel; null when none is open.
    void setDetailPanel(QWidget *panel, int modelRow);

signals:
    void ctrlDragStarted(const QModelIndex &index);

protected:
    void updateGeometries() override;
    void updateEditorGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void placeDetailPanel();

    FooterBar *m_footer = nullptr; // a child of the view
    QPointer<QWidget> m_detailPanel; // an index widget, the view's
    int m_detailRow = -1;
    bool m_footerShown = false;
    bool m_inGeometries = false;
    QPoint m_pressPos;
    QPersistentModelIndex m_pressIndex;
    bool m_dragReported = false;
};

} // namespace Grid::Internal
