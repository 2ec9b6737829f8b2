#include "GridView.h"

#include "FooterBar.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

namespace Grid::Internal {

GridView::GridView(QWidget *parent)
    : QTableView(parent)
{
}

void GridView::setFooterShown(bool shown)
{
    m_footerShown = shown;
    if (m_footer)
        m_footer->setVisible(shown);
    updateGeometries();
}

void GridView::updateGeometries()
{
    if (m_inGeometries)
        return;
    m_inGeometries = true;
    QTableView::updateGeometries();
    const int footerHeight = m_footerShown && m_footer ? m_footer->sizeHint().height() : 0;
    const QMargins margins = viewportMargins();
    if (margins.bottom() != footerHeight)
        setViewportMargins(margins.left(), margins.top(), margins.right(), footerHeight);
    if (footerHeight > 0) {
        const QRect area = viewport()->geometry();
        // the base placed the indicator column before the footer took its height
        QHeaderView *rows = verticalHeader();
        if (!rows->isHidden())
            rows->setGeometry(rows->x(), area.top(), rows->width(), area.height());
        m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), footerHeight);
        m_footer->raise();
    }
    m_inGeometries = false;
}

void GridView::setDetailPanel(QWidget *panel, int modelRow)
{
    m_detailPanel = panel;
    m_detailRow = panel ? modelRow : -1;
    placeDetailPanel();
}

void GridView::updateEditorGeometries()
{
    QTableView::updateEditorGeometries();
    placeDetailPanel();
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dx != 0)
        placeDetailPanel();
}

void GridView::placeDetailPanel()
{
    if (!m_detailPanel || m_detailRow < 0 || m_detailRow >= model()->rowCount())
        return;
    const int gridLine = showGrid() ? 1 : 0; // the line under the row stays drawn
    m_detailPanel->setGeometry(0, rowViewportPosition(m_detailRow), viewport()->width(),
                               rowHeight(m_detailRow) - gridLine);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    m_dragReported = false;
    m_pressPos = event->position().toPoint();
    m_pressIndex = indexAt(m_pressPos);
    QTableView::mousePressEvent(event);
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    const bool ctrlDrag = (event->buttons() & Qt::LeftButton)
                          && (event->modifiers() & Qt::ControlModifier);
    if (ctrlDrag && !m_dragReported && m_pressIndex.isValid()
        && (event->position().toPoint() - m_pressPos).manhattanLength()
               >= QApplication::startDragDistance()) {
        m_dragReported = true;
        emit ctrlDragStarted(m_pressIndex);
        return;
    }
    if (m_dragReported)
        return;
    QTableView::mouseMoveEvent(event);
}

} // namespace Grid::Internal
