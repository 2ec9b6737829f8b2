#pragma once

#include <QPointer>
#include <QTableView>

namespace Grid::Internal {

class FooterBar;

// The table of a DBGrid: places the footer row between the rows and the horizontal scroll
// bar, keeps a row's detail panel across the whole visible width (it does not scroll
// sideways), reports a drag started with Ctrl held, and takes the drops of the kinds of data
// it is told to accept.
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
    // On, any mouse button pressed on a cell with Ctrl held reports ctrlPressed at once (the
    // grid starts dragging its row); off, a Ctrl drag with the left button past the usual
    // distance reports ctrlDragStarted.
    void setImmediateDrag(bool on) { m_immediateDrag = on; }
    // The mime types a drop may carry; other data is refused without a drop indicator.
    void setDropTypes(const QStringList &types);

signals:
    void ctrlDragStarted(const QModelIndex &index);
    void ctrlPressed(const QModelIndex &index);
    void dataDropped(const QMimeData *data, const QModelIndex &index);

protected:
    void updateGeometries() override;
    void updateEditorGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void placeDetailPanel();
    bool acceptsDrop(const QMimeData *data) const;

    FooterBar *m_footer = nullptr; // a child of the view
    QPointer<QWidget> m_detailPanel; // an index widget, the view's
    int m_detailRow = -1;
    bool m_footerShown = false;
    bool m_inGeometries = false;
    QPoint m_pressPos;
    QPersistentModelIndex m_pressIndex;
    bool m_dragReported = false;
    bool m_immediateDrag = false;
    bool m_pressDragged = false; // a Ctrl press started a drag: its context menu is not shown
    QStringList m_dropTypes;
};

} // namespace Grid::Internal
