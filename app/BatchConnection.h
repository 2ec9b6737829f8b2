#pragma once

#include <QString>

#include <memory>

#include "platform/db/ConnectionSettings.h"

namespace Db {
class Database;
}

namespace App {

// A connection for the command-line tools, made without asking anyone: the program's stored
// settings with the alias "virda", the user and password from ISC_USER and ISC_PASSWORD, and
// `database` (when given) in place of the stored database. Throws Db::Error.
std::unique_ptr<Db::Database> connectForBatch(const QString &database);
// The settings connectForBatch connects with.
Db::ConnectionSettings batchSettings(const QString &database);

} // namespace App
