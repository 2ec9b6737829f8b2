#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace Rpt {

struct PreparedReport;

// A piece of text found in a prepared report: a band of a page and the characters
// [start, end) of its document.
struct TextMatch
{
    int page = 0;
    int band = 0;
    int start = 0;
    int end = 0;
    friend bool operator==(const TextMatch &, const TextMatch &) = default;
};

// Finds text in the band documents of prepared pages, ignoring case, in reading order.
namespace PageFinder {

// The first match after `after`, or from the top of `fromPage` when there is none; the
// search goes round past the last page to the first.
std::optional<TextMatch> findNext(const PreparedReport &report, const QString &text,
                                  const std::optional<TextMatch> &after, int fromPage);
// The rectangles a match covers, one a line, in layout pixels from the corner of the page's
// printable area.
QList<QRectF> matchRects(const PreparedReport &report, const TextMatch &match);

} // namespace PageFinder

} // namespace Rpt
