/*
 * Draws a prepared report's pages as scaled sheets stacked vertically in a scroll area, and keeps
 * the scroll bars, zoom and current page in step with each other. All geometry is worked out
 * afresh from the zoom, the screen's DPI and the paper size. scale() turns layout pixels into
 * screen pixels, sheetSize, sheetTop and sheetLeft place each sheet in the scrolled content, and
 * sheetRect subtracts the scroll positions to get viewport coordinates. updateScrollBars must run
 * after anything that changes the sheet size or the page count, and before scrolling. User
 * scrolling lets followScroll pick the current page, while code scrolls through scrollTo so that
 * the page the caller sets is kept.
 */
#include "PageView.h"

#include "platform/report/ReportExport.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Rpt {

namespace {

constexpr int gap = 16;        // around and between the sheets, screen pixels
// The shadow is offset right and down by this much; fittedZoom leaves room for it.
constexpr int shadowOffset = 4;
constexpr int scrollStep = 24;
const QColor groundColor(0x80, 0x84, 0x88);
const QColor shadowColor(0, 0, 0, 90);
// Painted with multiply composition in paintSheet, so dark text under a mark stays dark.
const QColor highlightColor(255, 214, 0);

} // namespace

PageView::PageView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // An always-shown vertical bar keeps the viewport width from changing with the page count, and
    // the width fit in fittedZoom depends on that width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette ground = viewport()->palette();
    ground.setColor(QPalette::Window, groundColor);
    viewport()->setPalette(ground);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(scrollStep);
    verticalScrollBar()->setSingleStep(scrollStep);
}

PageView::~PageView() = default;

void PageView::setPreparedReport(const PreparedReport &report)
{
    m_report = report;
    // The old marks belong to the old pages, so they are dropped.
    m_highlight.clear();
    m_highlightPage = -1;
    // In a fit mode the zoom depends on the new paper size.
    if (m_zoomMode != ZoomMode::Fixed)
        m_zoom = fittedZoom();
    // The range comes first, because followScroll chooses the page from the scroll position after
    // it has been clamped to the new range.
    updateScrollBars();
    followScroll();
    viewport()->update();
}

void PageView::setMessage(const QString &text)
{
    m_message = text;
    // A non-empty message collapses the scroll range to zero (see updateScrollBars); an empty
    // message restores it.
    updateScrollBars();
    viewport()->update();
}

void PageView::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    // The previous and next actions may ask for -1 or for pageCount(); with 5 pages, 7 becomes 4
    // and -1 becomes 0.
    page = std::clamp(page, 0, pageCount() - 1);
    // Puts the sheet's top one gap below the viewport's top and keeps the horizontal position.
    // scrollTo stops followScroll from overriding the page that is set just after.
    scrollTo(horizontalScrollBar()->value(), sheetTop(page) - gap);
    changeCurrentPage(page);
}

void PageView::setZoom(qreal zoom)
{
    m_zoomMode = ZoomMode::Fixed;
    applyZoom(zoom);
}

void PageView::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    applyZoom(mode == ZoomMode::Fixed ? m_zoom : fittedZoom());
}

QList<int> PageView::zoomSteps()
{
    return {50, 75, 100, 150, 200};
}

void PageView::zoomIn()
{
    const qreal percent = m_zoom * 100;
    for (int step : zoomSteps()) {
        // Half a percent of tolerance keeps a zoom that already sits on a step from matching
        // itself. From 80 % this goes to 100; from 200 % or more nothing happens.
        if (step > percent + 0.5) {
            setZoom(step / 100.0);
            return;
        }
    }
}

void PageView::zoomOut()
{
    const qreal percent = m_zoom * 100;
    const QList<int> steps = zoomSteps();
    for (auto step = steps.crbegin(); step != steps.crend(); ++step) {
        // The steps are searched from the largest down: from 80 % this goes to 75, and at 50 % or
        // below nothing happens.
        if (*step < percent - 0.5) {
            setZoom(*step / 100.0);
            return;
        }
    }
}

void PageView::setHighlight(int page, const QList<QRectF> &rects)
{
    m_highlightPage = page;
    m_highlight = rects;
    // With no valid page or no rectangles, the marks are only stored and repainted, and the view
    // does not scroll.
    if (page < 0 || page >= pageCount() || rects.isEmpty()) {
        viewport()->update();
        return;
    }
    QRectF marked;
    // The union of all marks decides where to scroll.
    for (const QRectF &rect : rects)
        marked |= rect;
    const qreal s = scale();
    // The viewport point of the printable area's corner: the sheet's corner plus the scaled margin
    // corner. The marks are offset from it.
    const QPointF corner = sheetRect(page).topLeft() + contentCorner() * s;
    const QRect shown = QRectF(corner + marked.topLeft() * s, marked.size() * s).toAlignedRect();
    int x = horizontalScrollBar()->value();
    int y = verticalScrollBar()->value();
    // The view scrolls only when the marks are not fully visible. It then centres them vertically,
    // and horizontally only if they stick out at a side. For example, marks centred at y=900 in a
    // 600-high viewport move the bar down by 600.
    if (!viewport()->rect().contains(shown)) {
        y += shown.center().y() - viewport()->height() / 2;
        if (shown.left() < 0 || shown.right() > viewport()->width())
            x += shown.center().x() - viewport()->width() / 2;
    }
    scrollTo(x, y);
    changeCurrentPage(page);
    viewport()->update();
}

void PageView::clearHighlight()
{
    setHighlight(-1, {});
}

QRect PageView::sheetRect(int page) const
{
    return QRect(QPoint(sheetLeft() - horizontalScrollBar()->value(),
                        sheetTop(page) - verticalScrollBar()->value()),
                 sheetSize());
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    if (!m_message.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(viewport()->rect().adjusted(gap, gap, -gap, -gap),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_message);
        return;
    }
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    const int pitch = sheetSize().height() + gap;
    // This is the first sheet that may be visible. The scroll offset less the top gap is divided
    // by the pitch, and max(1, …) avoids dividing by zero when a sheet has no height. For example,
    // a value of 2500 with a pitch of 1140 gives 2484/1140 = page 2.
    const int first = std::max(0, (verticalScrollBar()->value() - gap) / std::max(1, pitch));
    for (int page = first; page < pageCount(); ++page) {
        // Every later sheet lies lower still.
        if (sheetRect(page).top() > viewport()->height())
            break;
        paintSheet(painter, page);
    }
}

void PageView::paintSheet(QPainter &painter, int page) const
{
    const QRect sheet = sheetRect(page);
    // The shadow goes down first and the sheet covers it, leaving a strip at the right and bottom.
    painter.fillRect(sheet.translated(shadowOffset, shadowOffset), shadowColor);
    painter.fillRect(sheet, Qt::white);
    painter.save();
    painter.setClipRect(sheet);
    const qreal s = scale();
    // The origin is at the printable area's corner, so paintPage and the highlight rectangles
    // share one coordinate system.
    painter.translate(QPointF(sheet.topLeft()) + contentCorner() * s);
    ReportExport::paintPage(painter, m_report, page, s);
    if (page == m_highlightPage) {
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        for (const QRectF &rect : m_highlight)
            painter.fillRect(QRectF(rect.topLeft() * s, rect.size() * s), highlightColor);
    }
    // Restores the clip, transform and composition mode before the next sheet.
    painter.restore();
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // applyZoom also updates the scroll bars, so only a fixed zoom needs the direct call.
    if (m_zoomMode != ZoomMode::Fixed)
        applyZoom(fittedZoom());
    else
        updateScrollBars();
}

void PageView::scrollContentsBy(int, int)
{
    // Only user scrolling chooses the page; scrolling through scrollTo keeps the page its caller
    // sets.
    if (!m_navigating)
        followScroll();
    viewport()->update();
}

void PageView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Each Ctrl+wheel event moves one zoom step, whatever the size of the delta.
    if (event->angleDelta().y() > 0)
        zoomIn();
    else if (event->angleDelta().y() < 0)
        zoomOut();
    event->accept();
}

qreal PageView::scale() const
{
    // At zoom 1 a layout pixel becomes logicalDpiY()/layoutDpi screen pixels, so the sheet shows
    // the paper at its real size.
    return m_zoom * logicalDpiY() / PreparedReport::layoutDpi;
}

QSizeF PageView::paperSize() const
{
    // This is the whole paper including its margins, in millimetres, converted to layout pixels.
    const QRectF paper = m_report.page.pageLayout().fullRect(QPageLayout::Millimeter);
    return QSizeF(PreparedReport::toLayout(paper.width()),
                  PreparedReport::toLayout(paper.height()));
}

QPointF PageView::contentCorner() const
{
    const QRectF area = m_report.page.pageLayout().paintRect(QPageLayout::Millimeter);
    return QPointF(PreparedReport::toLayout(area.left()), PreparedReport::toLayout(area.top()));
}

QSize PageView::sheetSize() const
{
    const QSizeF paper = paperSize() * scale();
    // Rounded to whole pixels so the page positions stay integers.
    return QSize(qRound(paper.width()), qRound(paper.height()));
}

int PageView::sheetTop(int page) const
{
    // For example, with a gap of 16 and a sheet height of 1100, page 0 starts at 16 and page 1 at
    // 1132.
    return gap + page * (sheetSize().height() + gap);
}

int PageView::sheetLeft() const
{
    // The sheet is centred, but never nearer the left edge than a gap; a wider sheet scrolls
    // horizontally instead.
    return std::max(gap, (viewport()->width() - sheetSize().width()) / 2);
}

void PageView::updateScrollBars()
{
    const bool empty = !m_message.isEmpty() || pageCount() == 0;
    const QSize sheet = sheetSize();
    const int width = empty ? 0 : sheet.width() + 2 * gap;
    // Each page takes its height plus the gap below it, and one more gap sits above the first
    // page.
    const int height = empty ? 0 : pageCount() * (sheet.height() + gap) + gap;
    const QSize view = viewport()->size();
    // The range is the content size minus the viewport, and never below 0.
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

qreal PageView::fittedZoom() const
{
    // Leaves the zoom out of the scale, so the quotients below are zoom values.
    const qreal dpiScale = logicalDpiY() / PreparedReport::layoutDpi;
    const QSizeF paper = paperSize() * dpiScale;
    const QSize view = viewport()->size();
    // The free width is divided by the paper width at zoom 1. A 900-pixel viewport and a 794-pixel
    // paper give (900−32−4)/794 ≈ 1.09.
    const qreal byWidth = (view.width() - 2 * gap - shadowOffset) / paper.width();
    if (m_zoomMode == ZoomMode::FitWidth)
        return std::max(0.1, byWidth);
    const qreal byHeight = (view.height() - 2 * gap - shadowOffset) / paper.height();
    return std::max(0.1, std::min(byWidth, byHeight));
}

// Keeps the current page at the same place in the view while the zoom changes.
void PageView::applyZoom(qreal zoom)
{
    // With no pages, page 0 stands in for -1.
    const int page = std::max(0, m_currentPage);
    const qreal oldHeight = std::max(1, sheetSize().height());
    // This is the view's top as a fraction of the old sheet height below the page's top. For
    // example, (1700−1132)/1100 ≈ 0.52, and at a sheet height of 2200 the view returns to the
    // page's new top plus 1144.
    const qreal within = (verticalScrollBar()->value() - sheetTop(page)) / oldHeight;
    const QScrollBar *across = horizontalScrollBar();
    const qreal sideways = across->maximum() > 0 ? qreal(across->value()) / across->maximum()
                                                 : 0.5;
    const bool changed = !qFuzzyCompare(zoom, m_zoom);
    m_zoom = zoom;
    // The range must be updated before scrollTo, or setValue would clamp to the old range.
    updateScrollBars();
    scrollTo(qRound(sideways * across->maximum()),
             sheetTop(page) + qRound(within * sheetSize().height()));
    viewport()->update();
    if (changed)
        emit zoomChanged();
}

void PageView::followScroll()
{
    if (pageCount() == 0) {
        changeCurrentPage(-1);
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    // At the end of the range the last page becomes current even when the page above fills more of
    // the view, so scrolling can always reach it.
    if (bar->maximum() > 0 && bar->value() == bar->maximum()) {
        changeCurrentPage(pageCount() - 1);
        return;
    }
    const int top = bar->value();
    const int bottom = top + viewport()->height();
    int best = 0;
    int bestShown = -1;
    for (int page = 0; page < pageCount(); ++page) {
        const int sheetStart = sheetTop(page);
        // The overlap with the view; it is negative for sheets outside it.
        const int shown = std::min(bottom, sheetStart + sheetSize().height())
                          - std::max(top, sheetStart);
        // The strict comparison lets the earlier page win a tie.
        if (shown > bestShown) {
            best = page;
            bestShown = shown;
        }
        if (sheetStart > bottom)
            break;
    }
    changeCurrentPage(best);
}

void PageView::changeCurrentPage(int page)
{
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    emit currentPageChanged(page);
}

void PageView::scrollTo(int x, int y)
{
    // The flag covers both setValue calls, which may each call scrollContentsBy.
    m_navigating = true;
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    m_navigating = false;
}

} // namespace Rpt
