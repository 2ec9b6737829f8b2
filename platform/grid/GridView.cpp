/*
 * Extends a table view so a footer widget sits in a strip under the cells, a row's detail panel
 * spans the whole visible width, Ctrl presses and drags become signals, and drops are filtered by
 * MIME type. The footer strip is a bottom viewport margin that updateGeometries keeps equal to the
 * footer's height. mousePressEvent records the press point and index, and mouseMoveEvent reads
 * them. Once a drag is reported, later moves skip the base handling until the next press. A Ctrl
 * press also swallows the context menu that follows it.
 */
#include "GridView.h"

#include "FooterBar.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace Grid::Internal {

GridView::GridView(QWidget *parent)
    : QTableView(parent)
{
}

void GridView::setFooterShown(bool shown)
{
    // Stored before the layout pass, because updateGeometries reads it.
    m_footerShown = shown;
    if (m_footer)
        m_footer->setVisible(shown);
    updateGeometries();
}

void GridView::updateGeometries()
{
    // Setting the viewport margins and the geometries below can lead back here, so a nested call
    // returns at once.
    if (m_inGeometries)
        return;
    m_inGeometries = true;
    QTableView::updateGeometries();
    // The footer's size hint sets the strip, for example 22 pixels. Hidden or unset gives 0, which
    // removes the strip.
    const int footerHeight = m_footerShown && m_footer ? m_footer->sizeHint().height() : 0;
    const QMargins margins = viewportMargins();
    // Only set on change, so a layout pass does not start another needlessly.
    if (margins.bottom() != footerHeight)
        setViewportMargins(margins.left(), margins.top(), margins.right(), footerHeight);
    if (footerHeight > 0) {
        const QRect area = viewport()->geometry();
        // the base placed the indicator column before the footer took its height
        QHeaderView *rows = verticalHeader();
        // The header is cut back to the viewport's top and height so it does not run into the
        // footer strip.
        if (!rows->isHidden())
            rows->setGeometry(rows->x(), area.top(), rows->width(), area.height());
        // QRect's bottom is top + height - 1, so bottom() + 1 is the first pixel under the cells.
        m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), footerHeight);
        m_footer->raise();
    }
    m_inGeometries = false;
}

void GridView::setDetailPanel(QWidget *panel, int modelRow)
{
    m_detailPanel = panel;
    // A null panel ignores modelRow, and -1 stops placeDetailPanel.
    m_detailRow = panel ? modelRow : -1;
    placeDetailPanel();
}

void GridView::updateEditorGeometries()
{
    QTableView::updateEditorGeometries();
    // Runs after layout changes and vertical scrolls, so the panel follows its row up and down.
    placeDetailPanel();
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // A sideways scroll moves the viewport's children with the cells. Placing the panel again puts
    // it back at x 0.
    if (dx != 0)
        placeDetailPanel();
}

void GridView::placeDetailPanel()
{
    // Skips when no panel is set or the row is no longer in the model.
    if (!m_detailPanel || m_detailRow < 0 || m_detailRow >= model()->rowCount())
        return;
    const int gridLine = showGrid() ? 1 : 0; // the line under the row stays drawn
    m_detailPanel->setGeometry(0, rowViewportPosition(m_detailRow), viewport()->width(),
                               rowHeight(m_detailRow) - gridLine);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    m_dragReported = false;
    m_pressDragged = false;
    m_pressPos = event->position().toPoint();
    // Kept for mouseMoveEvent, which measures the drag from this point and reports this index.
    m_pressIndex = indexAt(m_pressPos);
    // The base handling runs first so the row is current before ctrlPressed.
    QTableView::mousePressEvent(event);
    if (m_immediateDrag && m_pressIndex.isValid()
        && (event->modifiers() & Qt::ControlModifier)) {
        // the press made the row current; the drag carries it and ends with the release
        m_dragReported = true;
        // Makes the next context menu event be swallowed, and m_dragReported keeps moves away from
        // the base selection.
        m_pressDragged = true;
        emit ctrlPressed(m_pressIndex);
    }
}

bool GridView::viewportEvent(QEvent *event)
{
    // the right button of a Ctrl drag would open the context menu once the drop is done
    if (event->type() == QEvent::ContextMenu && m_pressDragged) {
        // Only the first context menu after such a press is dropped. Returning true without the
        // base means no menu.
        m_pressDragged = false;
        event->accept();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void GridView::setDropTypes(const QStringList &types)
{
    m_dropTypes = types;
    const bool accepting = !types.isEmpty();
    setAcceptDrops(accepting);
    // The viewport is the widget that receives drag events in a scroll area, so both are switched
    // together.
    viewport()->setAcceptDrops(accepting);
    setDropIndicatorShown(false);
}

bool GridView::acceptsDrop(const QMimeData *data) const
{
    // Null data is refused. Otherwise it is accepted when it carries any one listed format.
    return data && std::any_of(m_dropTypes.cbegin(), m_dropTypes.cend(),
                               [data](const QString &type) { return data->hasFormat(type); });
}

void GridView::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GridView::dragMoveEvent(QDragMoveEvent *event)
{
    // Checked on every move as well, so refused data shows the no-drop cursor throughout.
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GridView::dropEvent(QDropEvent *event)
{
    if (!acceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The index is invalid when the drop lands below the last row. The data is handed on to
    // listeners, not applied to the model.
    emit dataDropped(event->mimeData(), indexAt(event->position().toPoint()));
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    const bool ctrlDrag = (event->buttons() & Qt::LeftButton)
                          && (event->modifiers() & Qt::ControlModifier);
    // Uses the Manhattan distance: a move of 3 right and 2 down counts as 5. The drag is reported
    // once this reaches the platform drag distance.
    if (ctrlDrag && !m_dragReported && m_pressIndex.isValid()
        && (event->position().toPoint() - m_pressPos).manhattanLength()
               >= QApplication::startDragDistance()) {
        m_dragReported = true;
        emit ctrlDragStarted(m_pressIndex);
        // The base is skipped so the move does not extend the selection.
        return;
    }
    // After a report, every move until the next press is swallowed.
    if (m_dragReported)
        return;
    QTableView::mouseMoveEvent(event);
}

} // namespace Grid::Internal
