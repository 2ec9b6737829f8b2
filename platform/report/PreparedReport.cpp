#include "PreparedReport.h"

#include "FontFamilies.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QTextDocument>
#include <QThread>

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

void PreparedReport::layOutAgain()
{
    const qreal width = contentSize().width();
    QHash<const QTextDocument *, std::shared_ptr<QTextDocument>> again; // pieces share one
    for (PreparedPage &preparedPage : pages) {
        for (PlacedBand &band : preparedPage.bands) {
            std::shared_ptr<QTextDocument> &document = again[band.document.get()];
            if (!document)
                document = createDocument(band.html, page, width);
            band.document = document;
        }
    }
}

void PreparedReport::moveToThread(QThread *thread)
{
    for (const PreparedPage &preparedPage : std::as_const(pages)) {
        for (const PlacedBand &band : preparedPage.bands) {
            if (band.document && band.document->thread() == QThread::currentThread())
                band.document->moveToThread(thread);
        }
    }
}

} // namespace Rpt
