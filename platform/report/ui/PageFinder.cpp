/*
 * Searches the band documents of a prepared report page by page, and turns a match into rectangles
 * on its page. findNext walks every band of every page in order from a starting point and wraps
 * round once. For each band it searches the whole QTextDocument but accepts a match only if its
 * first line falls in the piece of the band placed there. matchRects converts a match's character
 * range into line rectangles and shifts them from document coordinates to page coordinates.
 */
#include "PageFinder.h"

#include "platform/report/PreparedReport.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace Rpt::PageFinder {

namespace {

struct Place
{
    int page;
    int band;
};

QList<Place> readingOrder(const PreparedReport &report)
{
    QList<Place> places;
    for (int page = 0; page < report.pages.size(); ++page) {
        for (int band = 0; band < report.pages.at(page).bands.size(); ++band)
            places.append({page, band});
    }
    return places;
}

// The rectangles of the characters [start, end) of one block, one a line, in the
// document's coordinates.
void addBlockRects(const QTextDocument &document, const QTextBlock &block, int start, int end,
                   QList<QRectF> &rects)
{
    const QTextLayout *layout = block.layout();
    // Line positions are relative to their block, so the block's corner in the document is added.
    const QPointF corner = document.documentLayout()->blockBoundingRect(block).topLeft();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int lineStart = block.position() + line.textStart();
        // The match is clipped to this line's characters. For example, with the block at position
        // 10, one line of 30 characters and a match of [15, 20), the rectangle runs from
        // cursorToX(5) to cursorToX(10).
        const int from = std::max(start, lineStart);
        const int to = std::min(end, lineStart + line.textLength());
        if (from >= to)
            continue;
        const qreal left = line.cursorToX(from - block.position());
        const qreal right = line.cursorToX(to - block.position());
        rects.append(QRectF(corner.x() + left, corner.y() + line.y(), right - left,
                            line.height()));
    }
}

QList<QRectF> documentRects(const QTextDocument &document, int start, int end)
{
    QList<QRectF> rects;
    // The loop starts at the block holding the match's start and stops at the first block that
    // begins at or after its end.
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next())
        addBlockRects(document, block, start, end, rects);
    return rects;
}

// A band taller than the room on a page is printed in pieces; a match belongs to the piece
// that shows its first line.
bool shownInPiece(const PlacedBand &band, const QList<QRectF> &rects)
{
    if (rects.isEmpty())
        return false;
    // The middle of the first line decides. With an offset of 500 and a height of 400, a first
    // line centred at y 520 is in this piece, and one at 920 belongs to the next.
    const qreal middle = rects.first().center().y();
    return middle >= band.offset && middle < band.offset + band.height;
}

std::optional<TextMatch> findInBand(const PlacedBand &band, const QString &text, int from)
{
    const QTextDocument &document = *band.document;
    // QTextDocument::find with no flags ignores case. Restarting one character after each match's
    // start also finds matches that overlap it.
    for (QTextCursor found = document.find(text, from); !found.isNull();
         found = document.find(text, found.selectionStart() + 1)) {
        if (shownInPiece(band, documentRects(document, found.selectionStart(),
                                             found.selectionEnd())))
            return TextMatch{0, 0, found.selectionStart(), found.selectionEnd()};
    }
    return std::nullopt;
}

} // namespace

std::optional<TextMatch> findNext(const PreparedReport &report, const QString &text,
                                  const std::optional<TextMatch> &after, int fromPage)
{
    const QList<Place> places = readingOrder(report);
    if (text.isEmpty() || places.isEmpty())
        return std::nullopt;
    qsizetype first = 0;
    int position = 0;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const Place &place = places.at(i);
        // With a previous match, the search resumes at its end in the same band. Otherwise it
        // starts at the top of the first band on fromPage or later. If no place qualifies, it
        // starts at the first band, position 0.
        if (after ? place.page == after->page && place.band == after->band
                  : place.page >= fromPage) {
            first = i;
            position = after ? after->end : 0;
            break;
        }
    }
    // One more step than there are bands: the first band again, before the starting point.
    for (qsizetype step = 0; step <= places.size(); ++step) {
        // With 3 bands and the start at 1, the steps visit bands 1, 2, 0 and then 1 again from 0.
        // That last visit finds matches before the starting point.
        const Place &place = places.at((first + step) % places.size());
        const PlacedBand band = report.laidOutPage(place.page).bands.at(place.band);
        if (std::optional<TextMatch> match = findInBand(band, text, step == 0 ? position : 0)) {
            match->page = place.page;
            match->band = place.band;
            return match;
        }
    }
    return std::nullopt;
}

QList<QRectF> matchRects(const PreparedReport &report, const TextMatch &match)
{
    const PlacedBand band = report.laidOutPage(match.page).bands.at(match.band);
    QList<QRectF> rects = documentRects(*band.document, match.start, match.end);
    for (QRectF &rect : rects)
        rect.translate(0, band.top - band.offset);
    return rects;
}

} // namespace Rpt::PageFinder
