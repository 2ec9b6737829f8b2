/*
 * Restores a backup through the server's service manager. It attaches with the user name and
 * password from the settings, starts a restore action that creates the database file, then polls
 * the service for log lines, handing each to the callback until an empty line marks the end, and
 * detaches. Client exceptions become Db::Error through makeError.
 */
#include "RestoreService.h"

#include "ConnectionSettings.h"
#include "FbInternal.h"

namespace Db {

using namespace Firebird;

void restoreBackup(const QString &backupFile, const ConnectionSettings &newDatabase,
                   const std::function<void(const QString &line)> &line)
{
    Internal::ClientLibrary &client = Internal::ClientLibrary::load(newDatabase.clientLibrary);
    Internal::Status status(client);
    try {
        const Internal::XpbBuilder attach(
            client.util->getXpbBuilder(&status, IXpbBuilder::SPB_ATTACH, nullptr, 0));
        if (!newDatabase.userName.isEmpty())
            attach->insertString(&status, isc_spb_user_name,
                                 newDatabase.userName.toUtf8().constData());
        if (!newDatabase.password.isEmpty())
            attach->insertString(&status, isc_spb_password,
                                 newDatabase.password.toUtf8().constData());
        // Without a server part the local service manager is named; otherwise the server part is
        // put in front, as "<server>:service_mgr".
        const QString manager = newDatabase.serverPart().isEmpty()
                                    ? QStringLiteral("service_mgr")
                                    : newDatabase.serverPart() + QLatin1String(":service_mgr");
        Internal::Released<IService> service(client.provider->attachServiceManager(
            &status, manager.toUtf8().constData(), attach->getBufferLength(&status),
            attach->getBuffer(&status)));
        const Internal::XpbBuilder start(
            client.util->getXpbBuilder(&status, IXpbBuilder::SPB_START, nullptr, 0));
        start->insertTag(&status, isc_action_svc_restore);
        start->insertString(&status, isc_spb_bkp_file, backupFile.toUtf8().constData());
        start->insertString(&status, isc_spb_dbname, newDatabase.filePart().toUtf8().constData());
        // res_create asks for a new file, so an existing file fails the restore instead of being
        // replaced.
        start->insertInt(&status, isc_spb_options, isc_spb_res_create);
        start->insertTag(&status, isc_spb_verbose);
        service->start(&status, start->getBufferLength(&status), start->getBuffer(&status));
        // the log ends when the restore does; a failure comes as the status of a query
        const unsigned char request[] = {isc_info_svc_line};
        unsigned char buffer[16 * 1024];
        for (;;) {
            service->query(&status, 0, nullptr, sizeof request, request, sizeof buffer, buffer);
            const unsigned char *p = buffer;
            if (*p == isc_info_svc_line) {
                // The line length is two bytes after the tag, low byte first: bytes 0x10 0x01 give
                // 272. A zero length ends the log.
                const int length = p[1] | (p[2] << 8);
                if (length == 0)
                    break;
                if (line)
                    line(QString::fromUtf8(reinterpret_cast<const char *>(p + 3), length));
                continue;
            }
            // Truncated, not-ready, timeout and end answers poll again; any other tag stops the
            // loop.
            if (*p != isc_info_truncated && *p != isc_info_data_not_ready
                && *p != isc_info_svc_timeout && *p != isc_info_end)
                break;
        }
        service->detach(&status);
        // A successful detach has released the service, so the holder lets go of it without
        // releasing again.
        service.release();
    } catch (const FbException &e) {
        throw Internal::makeError(client, e.getStatus());
    }
}

} // namespace Db
