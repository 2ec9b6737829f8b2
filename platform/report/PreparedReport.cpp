/*
 * Holds prepared pages as HTML and positions, and lays them out on demand. laidOutPage() returns a
 * page as it is when every band it needs already has a document made on the calling thread.
 * Otherwise it rebuilds the documents into a small cache of recent pages for that thread. Every
 * document comes from createDocument() against one fixed-resolution image, so heights match
 * between preparation and later layouts. Copies start with no cache, because cached documents
 * belong to the thread that built them.
 */
#include "PreparedReport.h"

#include "FontFamilies.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QTextDocument>
#include <QThread>

#include <algorithm>

namespace Rpt {

// Layout runs against a device of fixed resolution, so pages come out the same on every
// screen; painting scales from it to the device's resolution.
QPaintDevice *PreparedReport::layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // Converts dots per inch to dots per metre: 96 / 0.0254 gives about 3780.
        const int dotsPerMeter = qRound(PreparedReport::layoutDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QSizeF PreparedReport::contentSize() const
{
    const QRectF area = page.pageLayout().paintRect(QPageLayout::Millimeter);
    return QSizeF(toLayout(area.width()), toLayout(area.height()));
}

std::shared_ptr<QTextDocument> PreparedReport::createDocument(const QString &html,
                                                              const PageSetup &page, qreal width)
{
    auto document = std::make_shared<QTextDocument>();
    // Set first, so every later measurement of the text uses the fixed resolution rather than the
    // screen's.
    document->documentLayout()->setPaintDevice(layoutDevice());
    document->setDefaultFont(FontFamilies::layoutFont(page.fontFamily, page.fontSize));
    document->setDocumentMargin(0);
    document->setTextWidth(width);
    document->setHtml(html);
    FontFamilies::apply(*document);
    return document;
}

// The pages laid out last, most recent first.
struct PreparedReport::Layouts
{
    struct Entry
    {
        int page;
        PreparedPage laidOut;
    };
    static constexpr int kept = 8;
    // The thread that built the cached documents; laidOutPage() starts a new cache when it is
    // called from another thread.
    QThread *thread = QThread::currentThread();
    QList<Entry> recent;
};

// Only page and pages are copied; m_layouts starts empty.
PreparedReport::PreparedReport(const PreparedReport &other)
    : page(other.page)
    , pages(other.pages)
{
}

PreparedReport &PreparedReport::operator=(const PreparedReport &other)
{
    if (this != &other) {
        page = other.page;
        pages = other.pages;
        // Drops this report's cache, because its documents laid out the other report's pages.
        m_layouts.reset();
    }
    return *this;
}

PreparedReport::~PreparedReport() = default;

namespace {

bool laidOutHere(const PlacedBand &band)
{
    // A document made on another thread counts as absent, so the band is laid out again here.
    return band.document && band.document->thread() == QThread::currentThread();
}

// The kept layout still shows the page: the same bands in the same places.
bool sameBands(const PreparedPage &laidOut, const PreparedPage &page)
{
    if (laidOut.bands.size() != page.bands.size())
        return false;
    for (qsizetype i = 0; i < page.bands.size(); ++i) {
        const PlacedBand &a = laidOut.bands.at(i);
        const PlacedBand &b = page.bands.at(i);
        if (a.top != b.top || a.height != b.height || a.offset != b.offset)
            return false;
        // Comparing data pointers first skips the character comparison when both strings share
        // storage.
        if (a.html.constData() != b.html.constData() && a.html != b.html)
            return false;
    }
    return true;
}

} // namespace

PreparedPage PreparedReport::laidOutPage(int index, Use use) const
{
    const PreparedPage &shown = pages.at(index);
    const auto needsDocument = [use](const PlacedBand &band) {
        // Painting needs no document for bands with a pattern or a table piece; reading needs one
        // for every band.
        return (!band.pattern && !band.table) || use == Use::Reading;
    };
    if (std::all_of(shown.bands.cbegin(), shown.bands.cend(), [&](const PlacedBand &band) {
            return !needsDocument(band) || laidOutHere(band);
        }))
        return shown;
    if (!m_layouts || m_layouts->thread != QThread::currentThread())
        m_layouts = std::make_shared<Layouts>();
    QList<Layouts::Entry> &recent = m_layouts->recent;
    qsizetype kept = -1;
    for (qsizetype i = 0; i < recent.size() && kept < 0; ++i) {
        if (recent.at(i).page == index && sameBands(recent.at(i).laidOut, shown))
            kept = i;
    }
    if (kept >= 0) {
        // A hit moves to the front, so the entries stay in order of last use.
        recent.move(kept, 0);
    } else {
        recent.prepend({index, shown});
        // Beyond eight entries, the layout asked for least recently is dropped.
        while (recent.size() > Layouts::kept)
            recent.removeLast();
    }
    // a band printed in pieces shares one layout with its piece on a kept neighbouring page
    auto sharedPiece = [&](const PlacedBand &band) -> std::shared_ptr<QTextDocument> {
        for (const Layouts::Entry &entry : std::as_const(recent)) {
            if (qAbs(entry.page - index) != 1)
                continue;
            for (const PlacedBand &other : entry.laidOut.bands) {
                // Pieces of one band carry the same HTML and type, and all but the first are
                // marked continued. Reusing the neighbour's document lets each piece show its own
                // offset of one layout.
                if (other.document && other.html == band.html && other.type == band.type
                    && (other.continued || band.continued))
                    return other.document;
            }
        }
        return nullptr;
    };
    // This is the entry just moved or prepended to the front; its bands are filled in place, so
    // the cache keeps the documents.
    PreparedPage &laidOut = recent.first().laidOut;
    const qreal width = contentSize().width();
    for (PlacedBand &band : laidOut.bands) {
        if (!needsDocument(band) || laidOutHere(band))
            continue;
        band.document = sharedPiece(band);
        if (!band.document)
            band.document = createDocument(band.html, page, width);
    }
    // Returned by value, but the documents are shared pointers, so the caller and the cache share
    // them.
    return laidOut;
}

} // namespace Rpt
