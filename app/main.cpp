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

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // the standard buttons and the file dialog speak Russian, as the rest of the program
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ru"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    App::initialiseProcess();
    Reports::registerReportFunctions(); // every report script can call them
    App::setApplicationTitle(App::Texts::applicationTitle());
    QApplication::setWindowIcon(QIcon(App::registerIcon(App::Texts::productName().left(1),
                                                        QColor(40, 100, 170), 64)));

    App::installUpdateCheck();
    App::Tdm dm;
    if (!App::runGuarded(nullptr, [&dm] { dm.create(); }) || !dm.db.isConnected())
        return 0; // the login failed or was cancelled: no window at all

    App::QuitOnSignals quitOnSignals;
    const Framework::WindowContext windows = App::windowContext(dm);
    Firms::registerWindows(App::registerWindowClass, windows);
    Registers::registerWindows(App::registerWindowClass, windows);
#ifndef NDEBUG
    // a developer's build builds every register window once: a declaration naming what it
    // does not declare ends the program here, not when a user first opens the window
    App::checkRegisteredWindows();
#endif
    App::TfrmMain frmMain(dm, QApplication::arguments());
    quitOnSignals.setBeforeQuit([&frmMain] { frmMain.postPendingChanges(true); });
    frmMain.showAsLeft();
    return application.exec();
}
