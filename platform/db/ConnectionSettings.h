#pragma once

#include <QHash>
#include <QString>

namespace Db {

// How to reach the database: the stored defaults and the values of the alias that replace
// them one by one. A database name without a server part is a file opened by the embedded
// engine.
struct ConnectionSettings
{
    QString databaseName = QStringLiteral("localhost/3052:p");
    QString userName = QStringLiteral("sysdba");
    QString password;
    QString lcCtype = QStringLiteral("UTF8");
    QString roleName;
    // kept as text: the alias may hold anything, and a bad value is reported at connect
    QString sqlDialect = QStringLiteral("3");
    QString clientLibrary = defaultClientLibrary();

    static QString defaultClientLibrary();

    // Values of the alias section ("Database Name", "user_name", "lc_ctype",
    // "sql_role_name", "SQL_DIALECT", "CLIENT_LIB"); each present one replaces the setting.
    void applyAlias(const QHash<QString, QString> &aliasValues);

    // The server part of the database name ("localhost/3052"), empty for a local file.
    QString serverPart() const;
    // The database file part ("p", "/data/virda.fdb").
    QString filePart() const;
    // The dialect as a number; throws Db::Error (Settings) when it is not 1 or 3.
    int dialect() const;
};

} // namespace Db
