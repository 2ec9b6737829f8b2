#pragma once

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace Rpt {
class Report;
}

namespace Reports {

// How the program shows, designs and saves reports. The defaults open the preview window
// and the designer; the data module sets `save` at start-up (the designer writes nothing
// itself); tests replace any of them.
struct ReportShell
{
    // Shows the prepared pages modally; the preview's edit command calls `design`.
    std::function<void(Rpt::Report &report, QWidget *parent)> showPrepared;
    // Opens the designer modally on the report; its Save and Save As go to `save`.
    std::function<void(Rpt::Report &report, QWidget *parent)> design;
    // Returns true when the template was written where the program keeps it.
    std::function<bool(Rpt::Report &report, bool saveAs)> save;
    // The designer's «Открыть отчет»: the reports the program keeps, and loading one.
    std::function<void(QMenu *menu, const std::function<void(QAction *item)> &chosen)> list;
    std::function<void(QAction *item, Rpt::Report &report)> load;
};

ReportShell &reportShell();

// Prepares the report afresh (its earlier pages are discarded), with a dialog that can
// interrupt a long preparation, and shows it. An interrupted report is not shown.
void showReport(Rpt::Report &report, QWidget *parent);
// Opens the designer on the report.
void designReport(Rpt::Report &report, QWidget *parent);

} // namespace Reports
