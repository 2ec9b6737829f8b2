#include "PreparedReport.h"

#include "FontFamilies.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextDocument>

namespace Rpt {

namespace {

// Layout runs against a device of fixed resolution, so pages come out the same on every
// screen; painting scales from it to the device's resolution.
QPaintDevice *layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(PreparedReport::layoutDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

} // namespace

QSizeF PreparedReport::contentSize() const
{
    const QRectF area = page.pageLayout().paintRect(QPageLayout::Millimeter);
    return QSizeF(toLayout(area.width()), toLayout(area.height()));
}

std::shared_ptr<QTextDocument> PreparedReport::createDocument(const QString &html,
                                                              const PageSetup &page, qreal width)
{
    auto document = std::make_shared<QTextDocument>();
    document->documentLayout()->setPaintDevice(layoutDevice());
    document->setDefaultFont(FontFamilies::layoutFont(page.fontFamily, page.fontSize));
    document->setDocumentMargin(0);
    document->setTextWidth(width);
    document->setHtml(html);
    FontFamilies::apply(*document);
    return document;
}

} // namespace Rpt
