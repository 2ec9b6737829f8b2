#pragma once

#include <QString>

#include <memory>
#include <utility>

namespace Db {

class Database;

namespace Internal {
struct ServiceHandle;
}

// A backup made by the database server through its service interface. The server writes
// the file on its own file system. Not thread-safe; reading the log blocks until the
// server has the next line.
class BackupService
{
public:
    // The backup flags of the service, bits 0 to 6 of the option set.
    enum Option {
        IgnoreChecksums = 0x01,
        IgnoreLimbo = 0x02,
        MetadataOnly = 0x04,
        NoGarbageCollection = 0x08,
        OldMetadataDesc = 0x10,
        NonTransportable = 0x20,
        ConvertExtTables = 0x40,
    };

    BackupService();
    ~BackupService();
    BackupService(const BackupService &) = delete;
    BackupService &operator=(const BackupService &) = delete;

    void setClientLibrary(const QString &fileName) { m_clientLibrary = fileName; }
    // "host/port" of the server; empty for the engine in this process.
    void setServerName(const QString &server) { m_serverName = server; }
    void setDatabaseName(const QString &fileOnServer) { m_databaseName = fileOnServer; }
    void setCredentials(const QString &userName, const QString &password);
    void setBackupFile(const QString &fileOnServer) { m_backupFile = fileOnServer; }
    void setOptions(int options) { m_options = options & 0x7f; }
    int options() const { return m_options; }
    void setVerbose(bool verbose) { m_verbose = verbose; }
    bool verbose() const { return m_verbose; }
    QString serviceManagerName() const;

    // Takes client library, server and file from the connection.
    void setConnection(const Database &database);

    // Attaches to the service manager and starts the backup. Throws Db::Error.
    void start();
    bool isActive() const;
    // The next line of the server's log; false when the log has ended. Throws Db::Error.
    bool nextLine(QString *line);
    void detach();

    // The credentials a backup runs with: ISC_USER and ISC_PASSWORD when both are set,
    // otherwise the user name and password the connection was opened with.
    static std::pair<QString, QString> credentials(const Database &database);

private:
    QString m_clientLibrary;
    QString m_serverName;
    QString m_databaseName;
    QString m_userName;
    QString m_password;
    QString m_backupFile;
    int m_options = 0;
    bool m_verbose = true;
    std::unique_ptr<Internal::ServiceHandle> m_handle;
};

} // namespace Db
