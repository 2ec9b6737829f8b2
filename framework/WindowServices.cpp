/*
 * Forwards each call to the matching function member only when that member is set, so a window
 * built without the main window can call them all. An unset one does nothing, and keyboardLayout
 * then reports false. logLines also drops empty lists, and logLine wraps its single line into a
 * list.
 */
#include "WindowServices.h"

namespace Framework {

void WindowServices::addReportsTo(QMenu *menu,
                                  const std::function<void(QAction *)> &chosen) const
{
    if (addReports)
        addReports(menu, chosen);
}

void WindowServices::runReportOf(QAction *item, const QList<ReportVariable> &variables,
                                 QWidget *parent) const
{
    if (runReport)
        runReport(item, variables, parent);
}

void WindowServices::logLines(const QStringList &lines, bool timeStamp) const
{
    if (log && !lines.isEmpty())
        log(lines, timeStamp);
}

void WindowServices::logLine(const QString &line, bool timeStamp) const
{
    logLines({line}, timeStamp);
}

void WindowServices::status(const QString &text, int milliseconds) const
{
    if (showStatus)
        showStatus(text, milliseconds);
}

bool WindowServices::keyboardLayout(const char *layoutId) const
{
    return switchKeyboardLayout && switchKeyboardLayout(layoutId);
}

} // namespace Framework
