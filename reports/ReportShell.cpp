/*
 * Keeps one process-wide ReportShell and routes showReport and designReport through it, so
 * replacing a member changes every later call. The default showPrepared opens the preview, whose
 * edit command reopens the designer through designReport. The default design hands the designer
 * whichever save, list and load hooks are set at that moment.
 */
#include "ReportShell.h"

#include "platform/report/Report.h"
#include "platform/report/ui/DesignerDialog.h"
#include "platform/report/ui/PreparationDialog.h"
#include "platform/report/ui/PreviewWindow.h"

namespace Reports {

namespace {

void showInPreview(Rpt::Report &report, QWidget *parent)
{
    Rpt::showPreparedReport(report, parent, [&report](QWidget *preview) {
        designReport(report, preview);
    });
}

void openDesigner(Rpt::Report &report, QWidget *parent)
{
    Rpt::DesignerDialog designer(report, parent);
    if (reportShell().save)
        designer.setSaveHook(reportShell().save);
    // Opening needs both hooks; with only one of them set, the designer gets neither.
    if (reportShell().list && reportShell().load)
        designer.setOpenHooks(reportShell().list, reportShell().load);
    designer.exec();
}

} // namespace

ReportShell &reportShell()
{
    static ReportShell shell{showInPreview, openDesigner, {}, {}, {}};
    return shell;
}

void showReport(Rpt::Report &report, QWidget *parent)
{
    if (!Rpt::prepareWithProgress(report, parent))
        return; // the user interrupted it
    if (reportShell().showPrepared)
        reportShell().showPrepared(report, parent);
}

void designReport(Rpt::Report &report, QWidget *parent)
{
    if (reportShell().design)
        reportShell().design(report, parent);
}

} // namespace Reports
