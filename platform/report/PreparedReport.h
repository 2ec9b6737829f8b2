#pragma once

#include "ReportTemplate.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class QPaintDevice;
class QTextDocument;

namespace Rpt {

class BandPattern;
class TablePiece;

// One band as printed: its HTML with the placeholders filled in, laid out to the page width.
// Positions and sizes are in layout pixels (PreparedReport::layoutDpi) from the top-left
// corner of the page's printable area.
struct PlacedBand
{
    QString bandName;
    BandType type = BandType::MasterData;
    QString html;
    qreal top = 0;
    qreal height = 0;
    // The band laid out: present while its page is being made, null once the page is done
    // (PreparedReport::laidOutPage() lays it out again when it is shown or written). Pieces
    // of one band share it.
    std::shared_ptr<QTextDocument> document;
    // A band taller than the room on a page is printed in pieces on successive pages: each
    // piece shows the document from `offset` down `height` pixels. Later pieces are marked
    // continued; the flowing exports (text, HTML, ODT) write a band once, with its first piece.
    qreal offset = 0;
    bool continued = false;
    // A band printed from its pattern (see BandPattern) has its cells' texts here and is
    // painted from them; it gets a document only where one is read (text, search, ODT).
    std::shared_ptr<const BandPattern> pattern = nullptr;
    QStringList cells = {};
    // A piece of a cross table is painted from its cells the same way.
    std::shared_ptr<const TablePiece> table = nullptr;
};

struct PreparedPage
{
    QList<PlacedBand> bands;
};

// The pages of a prepared report, ready for the preview and the exporters. A page keeps
// what its bands print and where, not their layout: a report of thousands of pages would hold
// its weight in laid-out text. laidOutPage() lays a page out again when it is shown or
// written, and keeps the last few laid out.
struct PreparedReport
{
    static constexpr qreal layoutDpi = 96;

    PreparedReport() = default;
    // A copy lays its pages out for itself: kept layouts belong to one thread.
    PreparedReport(const PreparedReport &other);
    PreparedReport &operator=(const PreparedReport &other);
    PreparedReport(PreparedReport &&other) = default;
    PreparedReport &operator=(PreparedReport &&other) = default;
    ~PreparedReport();

    PageSetup page;
    QList<PreparedPage> pages;

    bool isEmpty() const { return pages.isEmpty(); }
    // The printable area of a page in layout pixels.
    QSizeF contentSize() const;
    static qreal toLayout(qreal millimetres) { return millimetres / 25.4 * layoutDpi; }
    // A band's document: the page's default font, no margin, laid out at `width`, every font
    // family resolved by FontFamilies.
    static std::shared_ptr<QTextDocument> createDocument(const QString &html,
                                                         const PageSetup &page, qreal width);
    // The device of fixed resolution that text is laid out for.
    static QPaintDevice *layoutDevice();

    // What a laid-out page is for: painting needs no document for bands printed from their
    // pattern or a table piece; reading the text does.
    enum class Use { Reading, Painting };
    // The page with every band laid out on this thread: as the preparation left it while the
    // page is being made, else laid out again (a band printed in pieces once for its pieces
    // on neighbouring pages). The layouts of the last few pages asked for are kept; they are
    // the calling thread's, since text laid out on another thread holds that thread's fonts.
    PreparedPage laidOutPage(int page, Use use = Use::Reading) const;

private:
    struct Layouts;
    mutable std::shared_ptr<Layouts> m_layouts;
};

} // namespace Rpt
