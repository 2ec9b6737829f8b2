/*
 * Splits a database name into its server and file parts, merges alias values over the defaults,
 * names the platform's client library and checks the dialect. serverPart and filePart both use
 * serverSeparator, so they agree: when a separator is found, server part, separator and file part
 * give back the whole name, and otherwise the whole name is the file.
 */
#include "ConnectionSettings.h"

#include "DbTexts.h"
#include "Error.h"

namespace Db {

namespace {

// "C:\db.fdb" and "C:/db.fdb" name a file on a drive, not a server "C"
bool isDriveLetterPrefix(const QString &name, qsizetype colon)
{
    // "C:" alone also counts as a drive; "a:db" does not, so it is read as server "a" with file
    // "db".
    return colon == 1 && name.at(0).isLetter()
           && (name.size() == 2 || name.at(2) == QLatin1Char('\\')
               || name.at(2) == QLatin1Char('/'));
}

qsizetype serverSeparator(const QString &name)
{
    if (name.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive)) {
        const qsizetype slash = name.indexOf(QLatin1Char('/'), 7);
        return slash;
    }
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // A leading colon or no colon means no server; "localhost/3052:p" has its colon at 14, giving
    // server "localhost/3052" and file "p".
    if (colon <= 0 || isDriveLetterPrefix(name, colon))
        return -1;
    return colon;
}

} // namespace

QString ConnectionSettings::defaultClientLibrary()
{
#ifdef Q_OS_WIN
    return QStringLiteral("fbclient.dll");
#else
    return QStringLiteral("libfbclient.so.2");
#endif
}

void ConnectionSettings::applyAlias(const QHash<QString, QString> &aliasValues)
{
    // Alias keys are looked up exactly as written, case included; a key present with an empty
    // value still replaces the setting.
    const struct {
        const char *name;
        QString ConnectionSettings::*setting;
    } fields[] = {
        {"Database Name", &ConnectionSettings::databaseName},
        {"user_name", &ConnectionSettings::userName},
        {"lc_ctype", &ConnectionSettings::lcCtype},
        {"sql_role_name", &ConnectionSettings::roleName},
        {"SQL_DIALECT", &ConnectionSettings::sqlDialect},
        {"CLIENT_LIB", &ConnectionSettings::clientLibrary},
    };
    for (const auto &field : fields) {
        const auto it = aliasValues.constFind(QLatin1String(field.name));
        if (it != aliasValues.constEnd())
            this->*field.setting = *it;
    }
}

QString ConnectionSettings::serverPart() const
{
    const qsizetype separator = serverSeparator(databaseName);
    return separator < 0 ? QString() : databaseName.left(separator);
}

QString ConnectionSettings::filePart() const
{
    const qsizetype separator = serverSeparator(databaseName);
    return separator < 0 ? databaseName : databaseName.mid(separator + 1);
}

int ConnectionSettings::dialect() const
{
    bool ok = false;
    // Trimmed, so " 3 " passes; empty text fails toInt, and 2 parses but is refused, both with a
    // Settings error.
    const int value = sqlDialect.trimmed().toInt(&ok);
    if (!ok || (value != 1 && value != 3))
        throw Error(ErrorKind::Settings, Texts::badDialect().arg(sqlDialect));
    return value;
}

} // namespace Db
