#include "PageComposer.h"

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
    return m_top + height <= m_pageHeight - m_footerReserve;
}

void PageComposer::add(PlacedBand band)
{
    band.top = m_top;
    m_top += band.height;
    m_report.pages.last().bands.append(std::move(band));
}

void PageComposer::addAtBottom(PlacedBand band)
{
    band.top = qMax(m_top, m_pageHeight - band.height);
    m_report.pages.last().bands.append(std::move(band));
}

} // namespace Rpt
