#include "ImportCommand.h"

#include <QApplication>
#include <QTextStream>

// Selects the offscreen platform when none is chosen and no X11 or Wayland display is set, then
// runs the import and exits with its code.
int main(int argc, char *argv[])
{
    // no window is shown: run without a display too
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return ImportCli::run(QApplication::arguments(), out, err);
}
