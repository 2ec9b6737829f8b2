#include "ReportCommand.h"

#include "app/ProcessSetup.h"
#include "reports/ReportFunctions.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // laying out pages needs fonts, not a screen: run without a display too
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    App::setGenitiveMonthNames();
    Reports::registerReportFunctions();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return ReportCli::run(QGuiApplication::arguments(), out, err);
}
