#pragma once

#include <QString>

#include <memory>

namespace Db {
class Database;
}

namespace App {

// A connection for the command-line tools, made without asking anyone: the program's stored
// settings with the alias "virda", the user and password from ISC_USER and ISC_PASSWORD, and
// `database` (when given) in place of the stored database. Throws Db::Error.
std::unique_ptr<Db::Database> connectForBatch(const QString &database);

} // namespace App
