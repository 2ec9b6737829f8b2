/*
 * Reads which schema version a database has recorded and compares it with the version this build
 * needs. hasVersionTable looks the versions table up in the system catalogue. recordedVersion
 * queries that table only when it exists. versionMismatch turns the result into a message for the
 * user, treating a database with no recorded version as the baseline.
 */
#include "SchemaVersion.h"

#include "SchemaSteps.h"
#include "UpgradeTexts.h"

#include "platform/db/Database.h"

namespace Schema {

bool hasVersionTable(Db::Database &database)
{
    return !database
                .queryValue(QStringLiteral("select 1 from RDB$RELATIONS "
                                           "where RDB$RELATION_NAME = 'SCHEMA_VERSION'"))
                .isNull();
}

std::optional<int> recordedVersion(Db::Database &database)
{
    if (!hasVersionTable(database))
        return std::nullopt;
    const QVariant version =
        database.queryValue(QStringLiteral("select max(VERSION) from SCHEMA_VERSION"));
    // max over a table with no rows yields null, so an empty versions table counts as no recorded
    // version.
    if (version.isNull())
        return std::nullopt;
    return version.toInt();
}

QString versionMismatch(Db::Database &database)
{
    const int version = recordedVersion(database).value_or(BaselineVersion);
    const int needed = currentVersion();
    if (version < needed)
        return Texts::databaseOlder().arg(version).arg(needed).arg(database.databaseName());
    if (version > needed)
        return Texts::databaseNewer().arg(version).arg(needed);
    return QString();
}

} // namespace Schema
