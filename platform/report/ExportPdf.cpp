#include "ReportExport.h"

#include "ReportError.h"
#include "ReportTexts.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace Rpt::ReportExport {

void paintPage(QPainter &painter, const PreparedReport &report, int page, qreal scale)
{
    const QSizeF size = report.contentSize();
    for (const PlacedBand &band : report.pages.at(page).bands) {
        painter.save();
        painter.scale(scale, scale);
        painter.translate(0, band.top - band.offset);
        band.document->drawContents(&painter,
                                    QRectF(0, band.offset, size.width(), band.height));
        painter.restore();
    }
}

void toPdf(const PreparedReport &report, const QString &fileName, const QString &title)
{
    QPdfWriter writer(fileName);
    writer.setTitle(title);
    writer.setCreator(QCoreApplication::applicationName());
    writer.setPageLayout(report.page.pageLayout());
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(Texts::exportError().arg(fileName));
    const qreal scale = writer.resolution() / PreparedReport::layoutDpi;
    for (int page = 0; page < report.pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        paintPage(painter, report, page, scale);
    }
    if (!painter.end())
        throw ReportError(Texts::exportError().arg(fileName));
}

} // namespace Rpt::ReportExport
