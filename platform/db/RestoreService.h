#pragma once

#include <QString>

#include <functional>

namespace Db {

struct ConnectionSettings;

// Restores a backup file through the server's service manager into a new database file,
// which the server creates and never writes over: a file already there fails the restore.
// Both files are on the server's file system. `line`, when given, gets each line of the
// server's log. Throws Db::Error.
void restoreBackup(const QString &backupFile, const ConnectionSettings &newDatabase,
                   const std::function<void(const QString &line)> &line = {});

} // namespace Db
