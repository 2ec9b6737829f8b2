#pragma once

#include <QString>
#include <QStringList>

namespace Db {

// A statement with its named parameters turned into "?" marks. Names are found outside
// string literals, quoted identifiers and comments: ":NAME" and "?NAME" (letters, digits,
// "_" and "$"), upper-cased; a bare "?" gets its ordinal as name ("1", "2", ...).
struct ParsedSql
{
    QString sql;            // the text the server prepares
    QStringList positions;  // the parameter name of each "?" mark, in order

    QStringList uniqueNames() const; // in order of first appearance
    static ParsedSql parse(const QString &sql);
};

// The prefixes by which a dataset tells where a parameter's value comes from.
inline constexpr char OldPrefix[] = "OLD_";
inline constexpr char MasterPrefix[] = "MAS_";

} // namespace Db
