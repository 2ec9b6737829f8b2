#pragma once

#include "platform/report/PreparedReport.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QRectF>

namespace Rpt {

// The pages of a prepared report on white sheets with their margins, one under another on a
// grey ground; at zoom 1 (100 %) a sheet has the paper's real size. In place of the pages it
// can show a message (a report that failed to prepare). It keeps its own copy of the pages,
// so they stay shown when the report prepares again and fails.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class ZoomMode { Fixed, FitWidth, WholePage };

    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;

    void setPreparedReport(const PreparedReport &report);
    const PreparedReport &preparedReport() const { return m_report; }
    int pageCount() const { return int(m_report.pages.size()); }

    // An empty message shows the pages again.
    void setMessage(const QString &text);
    const QString &message() const { return m_message; }

    // The page the reader is on, 0-based, -1 without pages: set by navigation and followed
    // while the view scrolls (the page that fills most of the view).
    int currentPage() const { return m_currentPage; }
    // Scrolls the page's top into view.
    void setCurrentPage(int page);

    qreal zoom() const { return m_zoom; }
    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoom(qreal zoom); // a fixed zoom; 1 is 100 %
    void setZoomMode(ZoomMode mode);
    // The steps of zoomIn() and zoomOut(), in per cent.
    static QList<int> zoomSteps();
    void zoomIn();
    void zoomOut();

    // Marks found text on a page: rectangles in layout pixels from the corner of the page's
    // printable area. The page becomes current and the marks are scrolled into view.
    void setHighlight(int page, const QList<QRectF> &rects);
    void clearHighlight();
    int highlightPage() const { return m_highlightPage; }
    // Where a sheet stands in the viewport.
    QRect sheetRect(int page) const;

signals:
    void currentPageChanged(int page);
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    qreal scale() const;         // layout pixels to screen pixels
    QSizeF paperSize() const;    // the whole sheet, layout pixels
    QPointF contentCorner() const; // the printable area's corner on the sheet, layout pixels
    QSize sheetSize() const;     // screen pixels
    int sheetTop(int page) const; // in the scrolled content
    int sheetLeft() const;
    void updateScrollBars();
    void applyZoom(qreal zoom);
    qreal fittedZoom() const;
    void followScroll();
    void changeCurrentPage(int page);
    void scrollTo(int x, int y);
    void paintSheet(QPainter &painter, int page) const;

    PreparedReport m_report;
    QString m_message;
    qreal m_zoom = 1;
    ZoomMode m_zoomMode = ZoomMode::Fixed;
    int m_currentPage = -1;
    bool m_navigating = false; // scrolled by navigation: the current page is set, not followed
    int m_highlightPage = -1;
    QList<QRectF> m_highlight;
};

} // namespace Rpt
