#pragma once

#include "TfrmVerbose.h"

#include <QDateTime>
#include <QFileDialog>
#include <QPointer>

#include <array>

class QCheckBox;

namespace Db {
class BackupService;
class Database;
}

namespace App {

// The backup dialog: a save-file dialog with a panel of backup options. When the user
// confirms a file, the database server writes a backup of the database into it through its
// service interface, optionally showing the server's log line by line.
class TFIBBackupDialogNX : public QFileDialog
{
    Q_OBJECT

public:
    explicit TFIBBackupDialogNX(QWidget *parent = nullptr);

    // Not owned; both outlive the dialog.
    void setDatabase(Db::Database *database) { m_database = database; }
    void setService(Db::BackupService *service) { m_service = service; }

    // "Description|pattern;pattern", shown as one name filter.
    void setFilter(const QString &filter);
    QString filter() const { return m_filter; }
    void setDefaultExt(const QString &extension); // ".fbk"
    QString defaultExt() const { return m_defaultExt; }
    void setFileNameMask(const QString &mask) { m_fileNameMask = mask; }
    // The options (Db::BackupService::Option) whose boxes the user may change.
    void setEnabledBackupOptions(int options);
    int enabledBackupOptions() const { return m_enabledOptions; }

    // The file name proposed at `now`: database file name without folder and extension,
    // the date by the mask, the default extension.
    QString proposedFileName(const QDateTime &now) const;

    // Asks for the file and runs the backup; false when the user cancels. Throws
    // App::UserError without a database or service, Db::Error when the server fails.
    bool Execute();

    QCheckBox *optionBox(int bit) const { return m_boxes[size_t(bit)]; }
    QCheckBox *verboseBox() const { return m_verbose; }
    // The log window of the last run while it is open.
    TfrmVerbose *verboseWindow() const { return m_verboseWindow; }

private:
    void buildOptionsPanel();
    void showServiceState();
    void runBackup(const QString &file);
    void readLog();
    // The Russian last line of the log: the file, its size where it can be seen, the time.
    static QString backupSummary(const QString &file, qint64 milliseconds);

    Db::Database *m_database = nullptr;      // not owned
    Db::BackupService *m_service = nullptr;  // not owned
    QString m_filter;
    QString m_defaultExt;
    QString m_fileNameMask = QStringLiteral("yyyymmdd");
    int m_enabledOptions = 0;
    std::array<QCheckBox *, 7> m_boxes{};
    QCheckBox *m_verbose = nullptr;
    QPointer<TfrmVerbose> m_verboseWindow;
};

} // namespace App
