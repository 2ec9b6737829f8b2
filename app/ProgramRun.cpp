#include "ProgramRun.h"

#include "AboutPicture.h"
#include "AppWindowServices.h"
#include "AppTexts.h"
#include "ErrorGuard.h"
#include "ProcessSetup.h"
#include "QuitOnSignals.h"
#include "Tdm.h"
#include "TfrmMain.h"
#include "UpdateCheck.h"
#include "WindowRegistry.h"

#include "firms/FirmWindows.h"
#include "registers/RegisterWindows.h"
#include "reports/ReportFunctions.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace App {

int runProgram(QApplication &application, const std::function<void(TfrmMain &)> &shown)
{
    // the standard buttons and the file dialog speak Russian, as the rest of the program
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ru"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    initialiseProcess();
    Reports::registerReportFunctions(); // every report script can call them
    setApplicationTitle(Texts::applicationTitle());
    QApplication::setWindowIcon(QIcon(registerIcon(Texts::productName().left(1),
                                                   QColor(40, 100, 170), 64)));

    installUpdateCheck();
    Tdm dm;
    if (!runGuarded(nullptr, [&dm] { dm.create(); }) || !dm.db.isConnected())
        return 0; // the login failed or was cancelled: no window at all

    QuitOnSignals quitOnSignals;
    const Framework::WindowContext windows = windowContext(dm);
    Firms::registerWindows(registerWindowClass, windows);
    Registers::registerWindows(registerWindowClass, windows);
#ifndef NDEBUG
    // a developer's build builds every register window once: a declaration naming what it
    // does not declare ends the program here, not when a user first opens the window
    checkRegisteredWindows();
#endif
    TfrmMain frmMain(dm, QApplication::arguments());
    quitOnSignals.setBeforeQuit([&frmMain] { frmMain.postPendingChanges(true); });
    frmMain.showAsLeft();
    if (shown)
        shown(frmMain);
    return application.exec();
}

} // namespace App
