#pragma once

#include <QString>

#include <optional>

namespace Db {
class Database;
}

namespace Schema {

// Whether the database has the table of versions. Throws Db::Error.
bool hasVersionTable(Db::Database &database);
// The highest version recorded; nullopt when the database has no table of versions or no
// row in it. Throws Db::Error.
std::optional<int> recordedVersion(Db::Database &database);

// Empty when the database is at the version this build needs; otherwise what to tell the
// user: an older database names the upgrade to run, a newer one a newer program. A database
// without recorded versions counts as the baseline. Throws Db::Error.
QString versionMismatch(Db::Database &database);

} // namespace Schema
