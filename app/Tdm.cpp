/*
 * Holds the connection, the shared transaction, a query on them, the backup service and the single
 * report object, and registers itself as the instance returned by dm(). The constructor points the
 * report shell's save, list and load callbacks at this object's transaction; the destructor clears
 * them. create runs, in order, the month names, the update check, the silent login and the schema
 * version check.
 */
#include "Tdm.h"

#include "AppTexts.h"
#include "ProcessSetup.h"
#include "ShellHooks.h"
#include "TFIBBackupDialogNX.h"

#include "platform/db/DbTexts.h"
#include "platform/db/Error.h"
#include "platform/ui/SettingsStore.h"
#include "reports/ReportShell.h"
#include "reports/ReportsInBase.h"
#include "schema/upgrade/SchemaVersion.h"

#include <QApplication>

namespace App {

namespace {

Tdm *g_dm = nullptr;

// Windows built for another schema would fail on its tables one by one, or write what the
// database cannot hold: on an older or newer database the user is told what to do and the
// connection closes before anything is read or written.
bool schemaVersionFits(Db::Database &db, Db::Transaction &transaction, const LoginUi &ui)
{
    // A check that fails with a database error is reported exactly like a mismatch, through its
    // user text.
    QString mismatch;
    try {
        mismatch = Schema::versionMismatch(db);
    } catch (const Db::Error &error) {
        mismatch = error.userText();
    }
    if (mismatch.isEmpty())
        return true;
    // Rolled back before closing because SilentLogin has already started the transaction.
    transaction.rollback();
    db.close();
    ui.showFailure(mismatch + QLatin1Char('\n') + Texts::programWillClose());
    return false;
}

} // namespace

// Members are built in declaration order, so db exists before the transaction and the query that
// take it.
Tdm::Tdm(const Db::ConnectionSettings &settings, QObject *parent)
    : QObject(parent)
    , db(settings)
    , pFIBTransaction1(db, Db::Transaction::defaultParameters())
    , TempDataSet(db, pFIBTransaction1)
{
    setObjectName(QStringLiteral("dm"));
    // The backup dialog copies these values into its boxes, so it opens with the log ticked and no
    // option boxes ticked.
    pFIBBackupService1.setVerbose(true);
    pFIBBackupService1.setOptions(0);
    frxReport1.setObjectName(QStringLiteral("frxReport1"));
    frxReport1.setDatabase(&db);
    // The callbacks capture this, which is why the destructor resets them.
    Reports::reportShell().save = [this](Rpt::Report &report, bool saveAs) {
        return frxDesigner1SaveReport(report, saveAs);
    };
    Reports::reportShell().list = [this](QMenu *menu,
                                         const std::function<void(QAction *)> &chosen) {
        Reports::ReportsByGroup(menu, chosen, pFIBTransaction1);
    };
    Reports::reportShell().load = [this](QAction *item, Rpt::Report &report) {
        Reports::LoadReport(item, pFIBTransaction1, report, false);
    };
    g_dm = this;
}

Tdm::~Tdm()
{
    // Only the instance still registered clears the pointer and the hooks; destroying an older
    // module leaves those of a newer one in place.
    if (g_dm == this) {
        g_dm = nullptr;
        Reports::reportShell().save = {};
        Reports::reportShell().list = {};
        Reports::reportShell().load = {};
    }
}

bool Tdm::frxDesigner1SaveReport(Rpt::Report &report, bool saveAs)
{
    // The active modal widget, possibly null, becomes the parent of any prompt, so it appears over
    // the designer.
    return Reports::SaveReport(pFIBTransaction1, report, saveAs,
                               QApplication::activeModalWidget());
}

Db::ConnectionSettings Tdm::storedSettings()
{
    Db::ConnectionSettings settings;
    settings.applyAlias(Ui::SettingsStore::aliases().sectionValues(QStringLiteral("virda")));
    return settings;
}

bool Tdm::create(const LoginUi &ui)
{
    setGenitiveMonthNames();
    // before any connection: a newer version may have to be installed first
    if (shellHooks().checkForUpdates && shellHooks().checkForUpdates(true) == StartupStep::End)
        return false; // the installer runs now: no login, no main window
    // On success SilentLogin has started pFIBTransaction1, so the schema check runs inside it.
    if (!SilentLogin(db, &pFIBTransaction1, ui))
        return false;
    return schemaVersionFits(db, pFIBTransaction1, ui);
}

bool Tdm::reconnect()
{
    if (db.isConnected()) {
        try {
            // A trivial query probes the link: if it answers, the connection still works and
            // nothing is redone. Errors other than a lost connection go to the caller.
            db.queryValue(QStringLiteral("select 1 from rdb$database"));
            return false;
        } catch (const Db::Error &error) {
            if (error.kind() != Db::ErrorKind::LostConnection)
                throw;
        }
    }
    try {
        db.reconnect();
    } catch (const Db::Error &error) {
        // The message gains the reconnect prefix, while the kind and server codes are kept so
        // callers can still tell what failed.
        throw Db::Error(error.kind(), Db::Texts::reconnectFailed().arg(error.userText()),
                        error.serverMessage(), error.sqlCode(), error.gdsCodes());
    }
    // The transaction is started again on the new connection.
    pFIBTransaction1.start();
    return true;
}

bool Tdm::backup(QWidget *parent)
{
    // Both the database and the service are members, so they outlive this stack dialog as its
    // setters require.
    TFIBBackupDialogNX dialog(parent);
    dialog.setDatabase(&db);
    dialog.setService(&pFIBBackupService1);
    return dialog.Execute();
}

Tdm *dm()
{
    return g_dm;
}

} // namespace App
