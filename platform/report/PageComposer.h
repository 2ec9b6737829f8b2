#pragma once

#include "PreparedReport.h"

class QTextDocument;

namespace Rpt {

// Stacks placed bands onto the pages of a prepared report, top to bottom, keeping room for
// the page footer at the bottom of each page.
class PageComposer
{
public:
    // report: not owned; outlives the composer.
    explicit PageComposer(PreparedReport &report);

    void setFooterReserve(qreal height) { m_footerReserve = height; }
    int pageNumber() const { return int(m_report.pages.size()); }
    bool hasPage() const { return !m_report.pages.isEmpty(); }

    void newPage();
    // Called once the page header is placed: what follows is the page's body.
    void markBodyStart() { m_bodyStart = m_top; }
    bool isBodyEmpty() const { return m_top <= m_bodyStart; }
    bool fits(qreal height) const;
    // The height left for the body on the current page.
    qreal room() const;
    // Where a band's document can be cut at or above `limit` without cutting a line of text,
    // below `from`; `limit` itself when no line ends in between.
    static qreal breakPosition(const QTextDocument &document, qreal from, qreal limit);

    void add(PlacedBand band);
    void addAtBottom(PlacedBand band);

private:
    PreparedReport &m_report;
    qreal m_pageHeight;
    qreal m_footerReserve = 0;
    qreal m_top = 0;
    qreal m_bodyStart = 0;
};

} // namespace Rpt
