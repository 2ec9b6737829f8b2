#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Db {
class Database;
}

// What a table holds, to compare two databases table by table: its row count and a digest of
// every column of every row (each row's values as text, the rows' digests taken in sorted
// order, so the order the server reads them in does not matter).
struct TableDigest
{
    QString table;
    qint64 rows = 0;
    QByteArray digest;

    friend bool operator==(const TableDigest &, const TableDigest &) = default;
};

// Every table of the database's own (not the system's, not views), found from the system
// tables, sorted by name. Throws Db::Error.
QList<TableDigest> tableDigests(Db::Database &database);

// The columns of every table of the database's own, in their order, by table name.
QMap<QString, QStringList> tableColumns(Db::Database &database);

// The digests of these tables over these columns only: a database that gained columns is
// compared with what it held before on what it held before. Throws Db::Error.
QList<TableDigest> tableDigests(Db::Database &database, const QMap<QString, QStringList> &columns);
