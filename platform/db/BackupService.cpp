/*
 * Runs a Firebird backup through the service manager with the client library's object API. start()
 * attaches to the server's service manager with the stored user and password. It starts the backup
 * action for the stored database and backup file, then keeps the attached IService and its client
 * library in a ServiceHandle. nextLine() polls that service for one line of output at a time until
 * an empty line ends it. detach() or the destructor let go of it.
 */
#include "BackupService.h"

#include "ConnectionSettings.h"
#include "Database.h"
#include "DbLogging.h"
#include "FbInternal.h"

namespace Db {

using namespace Firebird;

namespace Internal {

// `client` lets nextLine() and detach() use the library that start() attached with. `ended` stops
// polling once the output has finished.
struct ServiceHandle
{
    ClientLibrary *client = nullptr;
    IService *service = nullptr;
    bool ended = false;
};

} // namespace Internal

BackupService::BackupService()
    : m_clientLibrary(ConnectionSettings::defaultClientLibrary())
    , m_handle(std::make_unique<Internal::ServiceHandle>())
{
}

BackupService::~BackupService()
{
    // The service is only released here, without a detach call.
    if (m_handle->service)
        m_handle->service->release();
}

void BackupService::setCredentials(const QString &userName, const QString &password)
{
    m_userName = userName;
    m_password = password;
}

QString BackupService::serviceManagerName() const
{
    // An empty server gives the local "service_mgr"; "db.host" gives "db.host:service_mgr".
    return m_serverName.isEmpty() ? QStringLiteral("service_mgr")
                                  : m_serverName + QLatin1String(":service_mgr");
}

void BackupService::setConnection(const Database &database)
{
    m_clientLibrary = database.settings().clientLibrary;
    m_serverName = database.serverPart();
    m_databaseName = database.filePart();
}

std::pair<QString, QString> BackupService::credentials(const Database &database)
{
    // ISC_USER and ISC_PASSWORD apply only when both are set; otherwise the database's own login
    // is used.
    const QString user = qEnvironmentVariable("ISC_USER");
    const QString password = qEnvironmentVariable("ISC_PASSWORD");
    if (!user.isEmpty() && !password.isEmpty())
        return {user, password};
    return {database.loginUserName(), database.loginPassword()};
}

bool BackupService::isActive() const
{
    return m_handle->service != nullptr;
}

void BackupService::start()
{
    // Any earlier service is detached first, so at most one is held.
    detach();
    Internal::ClientLibrary &client = Internal::ClientLibrary::load(m_clientLibrary);
    Internal::Status status(client);
    try {
        const Internal::XpbBuilder attach(
            client.util->getXpbBuilder(&status, IXpbBuilder::SPB_ATTACH, nullptr, 0));
        // An empty user or password is left out of the attach parameters.
        if (!m_userName.isEmpty())
            attach->insertString(&status, isc_spb_user_name, m_userName.toUtf8().constData());
        if (!m_password.isEmpty())
            attach->insertString(&status, isc_spb_password, m_password.toUtf8().constData());
        Internal::Released<IService> service(client.provider->attachServiceManager(
            &status, serviceManagerName().toUtf8().constData(), attach->getBufferLength(&status),
            attach->getBuffer(&status)));

        const Internal::XpbBuilder start(
            client.util->getXpbBuilder(&status, IXpbBuilder::SPB_START, nullptr, 0));
        start->insertTag(&status, isc_action_svc_backup);
        start->insertString(&status, isc_spb_dbname, m_databaseName.toUtf8().constData());
        start->insertString(&status, isc_spb_bkp_file, m_backupFile.toUtf8().constData());
        // Options go in only when non-zero. The verbose tag makes the service produce the lines
        // that nextLine() reads.
        if (m_options)
            start->insertInt(&status, isc_spb_options, m_options);
        if (m_verbose)
            start->insertTag(&status, isc_spb_verbose);
        service->start(&status, start->getBufferLength(&status), start->getBuffer(&status));
        // The handle is filled only after the service started, so a failure leaves isActive()
        // false.
        m_handle->service = service.release();
        m_handle->client = &client;
        m_handle->ended = false;
    } catch (const FbException &e) {
        throw Internal::makeError(client, e.getStatus());
    }
}

bool BackupService::nextLine(QString *line)
{
    // Returns false at once when nothing was started or the output already ended.
    if (!m_handle->service || m_handle->ended)
        return false;
    Internal::ClientLibrary &client = *m_handle->client;
    Internal::Status status(client);
    const unsigned char request[] = {isc_info_svc_line};
    unsigned char buffer[16 * 1024];
    try {
        for (;;) {
            m_handle->service->query(&status, 0, nullptr, sizeof request, request, sizeof buffer,
                                     buffer);
            const unsigned char *p = buffer;
            if (*p == isc_info_svc_line) {
                // The line's length is two little-endian bytes after the tag: bytes 0x10 0x00 give
                // 16, and the text starts at p+3.
                const int length = p[1] | (p[2] << 8);
                // A zero-length line means the service has no more output.
                if (length == 0) {
                    m_handle->ended = true;
                    return false;
                }
                *line = QString::fromUtf8(reinterpret_cast<const char *>(p + 3), length);
                return true;
            }
            // truncated, not ready or timed out: ask again
            if (*p != isc_info_truncated && *p != isc_info_data_not_ready
                && *p != isc_info_svc_timeout && *p != isc_info_end) {
                // Any other tag ends the output for good.
                m_handle->ended = true;
                return false;
            }
        }
    } catch (const FbException &e) {
        throw Internal::makeError(client, e.getStatus());
    }
}

void BackupService::detach()
{
    if (!m_handle->service)
        return;
    Internal::Status status(*m_handle->client);
    try {
        // If the detach fails, it is logged and the interface is released instead; either way the
        // handle ends up inactive.
        m_handle->service->detach(&status);
    } catch (const FbException &) {
        qCWarning(dbLog, "the service manager could not be detached");
        m_handle->service->release();
    }
    m_handle->service = nullptr;
}

} // namespace Db
