#pragma once

class QPrinter;

namespace Rpt {

class Report;
struct PreparedReport;

// Printing of prepared pages.
namespace ReportPrinting {

// Sets the printer to the pages' paper, orientation and margins and to the report's copy
// count (0 counts as 1), before the print dialog shows them.
void setUpPrinter(QPrinter &printer, const Report &report, const PreparedReport &pages);
// Prints the pages, or the printer's page range when one is chosen (first page 1), each
// painted at the printer's resolution from the corner of its printable area. Throws
// ReportError when the printer cannot be opened.
void print(QPrinter &printer, const PreparedReport &pages);

} // namespace ReportPrinting

} // namespace Rpt
