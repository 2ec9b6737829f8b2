/*
 * Builds the window context every register window gets from the data module. Each service is a
 * lambda. Report services hold pointers to the module's transaction and report object, and the
 * log, status line and keyboard services call process-wide functions. reportVariableExpression
 * turns a window's QVariant into the text the report engine receives.
 */
#include "AppWindowServices.h"

#include "KeyboardLayout.h"
#include "Tdm.h"
#include "TfrmLoger.h"

#include "platform/db/Decimal.h"
#include "platform/report/Report.h"
#include "reports/ReportShell.h"
#include "reports/ReportsInBase.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

namespace App {

namespace {

// Finds the main window among the top-level widgets by its object name. It gives null while that
// window does not exist, and status texts are then dropped.
QStatusBar *mainStatusLine()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<QMainWindow *>(widget);
        if (window && window->objectName() == QLatin1String("frmMain"))
            return window->statusBar();
    }
    return nullptr;
}

// The windows hand keys and counts as int or qint64.
bool isWholeNumber(const QVariant &value)
{
    return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
}

} // namespace

QString reportVariableExpression(const QVariant &value)
{
    // Null is tested before the type, so a null whole number becomes an empty text rather than a
    // number.
    if (value.isNull())
        return Rpt::textExpression(QString());
    if (isWholeNumber(value))
        return value.toString();
    // money goes as its exact text: the script's numbers are doubles
    if (value.metaType() == QMetaType::fromType<Db::Decimal>())
        return Rpt::textExpression(value.value<Db::Decimal>().toString());
    // Anything else, a double included, is passed as quoted text, not as a number.
    return Rpt::textExpression(value.toString());
}

Framework::WindowContext windowContext(Tdm &dm)
{
    Framework::WindowContext context;
    context.database = &dm.db;
    context.transaction = &dm.pFIBTransaction1;
    // Only pointers into dm are captured, so dm must outlive every window built with this context.
    Db::Transaction *transaction = &dm.pFIBTransaction1;
    Rpt::Report *report = &dm.frxReport1;
    Framework::WindowServices &services = context.services;
    services.addReports = [transaction](QMenu *menu,
                                        const std::function<void(QAction *)> &chosen) {
        Reports::ReportsFromBase(menu, chosen, *transaction);
    };
    services.runReport = [transaction, report](QAction *item,
                                               const QList<Framework::ReportVariable> &variables,
                                               QWidget *parent) {
        // The variables are set after the load so they land on the report just loaded, before it
        // is shown.
        Reports::LoadReport(item, *transaction, *report, false, parent);
        for (const Framework::ReportVariable &variable : variables)
            report->setVariable(variable.name, reportVariableExpression(variable.value));
        Reports::showReport(*report, parent);
    };
    services.log = [](const QStringList &lines, bool timeStamp) { nxLogLines(lines, timeStamp); };
    services.showStatus = [](const QString &text, int milliseconds) {
        if (QStatusBar *line = mainStatusLine())
            line->showMessage(text, milliseconds);
    };
    services.switchKeyboardLayout = [](const char *layoutId) {
        return activateKeyboardLayout(layoutId);
    };
    return context;
}

} // namespace App
