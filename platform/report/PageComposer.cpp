/*
 * Keeps a running top position on the last page of a PreparedReport. add() places a band at that
 * position and moves it down; addAtBottom() pins a band to the bottom without moving it. fits()
 * and room() measure against the page height less the footer reserve. newPage() appends a page and
 * resets both positions, so it must run before any band is added. breakPosition() uses none of
 * this state.
 */
#include "PageComposer.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace Rpt {

PageComposer::PageComposer(PreparedReport &report)
    : m_report(report)
    , m_pageHeight(report.contentSize().height())
{
}

void PageComposer::newPage()
{
    m_report.pages.append(PreparedPage());
    m_top = 0;
    m_bodyStart = 0;
}

bool PageComposer::fits(qreal height) const
{
    // Equality counts as fitting: on a 1000-pixel page with a 50-pixel reserve, a 100-pixel band
    // fits while m_top is at most 850.
    return m_top + height <= m_pageHeight - m_footerReserve;
}

qreal PageComposer::room() const
{
    return m_pageHeight - m_footerReserve - m_top;
}

qreal PageComposer::breakPosition(const QTextDocument &document, qreal from, qreal limit)
{
    // every line of the band, in table cells too: a cut may fall only where no line spans it
    struct Line
    {
        qreal top;
        qreal bottom;
    };
    QList<Line> lines;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const qreal blockTop = layout->blockBoundingRect(block).top();
        const QTextLayout *text = block.layout();
        for (int i = 0; text && i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            lines.append({blockTop + line.y(), blockTop + line.y() + line.height()});
        }
    }
    QList<qreal> candidates;
    for (const Line &line : lines) {
        if (line.bottom > from && line.bottom <= limit)
            candidates.append(line.bottom);
    }
    // Largest candidate first, so the cut keeping the most of the band on this page is tried
    // before smaller ones.
    std::sort(candidates.begin(), candidates.end(), std::greater<qreal>());
    for (const qreal cut : candidates) {
        const bool cutsALine = std::any_of(lines.cbegin(), lines.cend(), [cut](const Line &l) {
            // Half a pixel of tolerance: a line whose edge lies within 0.5 of the cut does not
            // count as cut through.
            return l.top < cut - 0.5 && cut + 0.5 < l.bottom;
        });
        if (!cutsALine)
            return cut;
    }
    return limit;
}

void PageComposer::add(PlacedBand band)
{
    band.top = m_top;
    m_top += band.height;
    m_report.pages.last().bands.append(std::move(band));
}

void PageComposer::addAtBottom(PlacedBand band)
{
    // The band sits flush with the page bottom, or right below the last band when that is lower;
    // m_top does not move.
    band.top = qMax(m_top, m_pageHeight - band.height);
    m_report.pages.last().bands.append(std::move(band));
}

} // namespace Rpt
