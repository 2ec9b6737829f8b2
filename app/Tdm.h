#pragma once

#include "SilentLogin.h"

#include "platform/db/BackupService.h"
#include "platform/db/ConnectionSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"

#include <QObject>

#include <memory>

namespace App {

class TFIBBackupDialogNX;

// The data module: owns the one connection, the shared transaction and the services that
// hang on them. Lives as long as the program; the main window exists only while it is
// connected.
class Tdm : public QObject
{
    Q_OBJECT

public:
    explicit Tdm(const Db::ConnectionSettings &settings = storedSettings(),
                 QObject *parent = nullptr);
    ~Tdm() override;

    // Sets the month names, runs the update check and logs in. Returns whether the
    // connection is open; false without a login when an update's installer has been started.
    bool create(const LoginUi &ui = defaultLoginUi());

    // The stored defaults with the alias "virda" of the alias store applied.
    static Db::ConnectionSettings storedSettings();

    Db::Database db;
    Db::Transaction pFIBTransaction1;
    Db::Query TempDataSet;
    Db::BackupService pFIBBackupService1;
    // The one report object: every report of every menu is loaded into it, and the report
    // designer edits it.
    Rpt::Report frxReport1;

    // The designer's Save (saveAs false) and Save As: back into the database row the report
    // came from, or into a file. True when it was written.
    bool frxDesigner1SaveReport(Rpt::Report &report, bool saveAs);

    // Makes the connection again when it was lost (with the login it was made with) and
    // starts the shared transaction; false when the connection still works. Throws what the
    // server says when it cannot connect.
    bool reconnect();

    // Runs the backup dialog on `db` and the backup service; returns whether a backup ran.
    bool backup(QWidget *parent);
};

// The program's data module; null before it is created and after it ends.
Tdm *dm();

} // namespace App
