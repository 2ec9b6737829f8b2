/*
 * Sends prepared pages to a printer. setUpPrinter copies the pages' layout, the copy count and the
 * report's file name and clears any page range before the print dialog. print then paints the
 * chosen pages one per sheet, scaled from PreparedReport::layoutDpi to the printer's resolution.
 */
#include "ReportPrinting.h"

#include "ReportUiTexts.h"

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace Rpt::ReportPrinting {

void setUpPrinter(QPrinter &printer, const Report &report, const PreparedReport &pages)
{
    printer.setPageLayout(pages.page.pageLayout());
    printer.setCopyCount(std::max(1, report.copies()));
    printer.setDocName(report.fileName());
    printer.setFromTo(0, 0);
}

void print(QPrinter &printer, const PreparedReport &pages)
{
    const int count = int(pages.pages.size());
    if (count == 0)
        return;
    int first = 0;
    int last = count - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // The range is 1-based and clamped to the page count: with 5 pages, 3 to 9 prints indexes
        // 2 to 4, and 4 to 2 prints only index 3.
        first = std::min(count, printer.fromPage()) - 1;
        last = std::min(count, std::max(printer.fromPage(), printer.toPage())) - 1;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(UiTexts::printFailed());
    const qreal scale = printer.resolution() / PreparedReport::layoutDpi;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        ReportExport::paintPage(painter, pages, page, scale);
    }
    painter.end();
}

} // namespace Rpt::ReportPrinting
