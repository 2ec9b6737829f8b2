/*
 * Fingerprints the user tables of a Firebird database so two databases can be compared table by
 * table. Table and column lists come from the system tables. digestOf selects every row over the
 * given columns, hashes each row's typed text values, then hashes the sorted row hashes. Each
 * public function does all its reads in one transaction that it starts with the read and
 * concurrency options and then commits. tableColumns and the two-argument tableDigests work as a
 * pair: columns taken from one database are digested in another over exactly those columns.
 */
#include "TableDigests.h"

#include "platform/db/Blob.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <algorithm>
#include <vector>

namespace {

QStringList userTables(Db::Database &database, Db::Transaction &transaction)
{
    Db::Query query(database, transaction);
    // A null system flag counts as a user table, and a non-null view BLR marks a view. trim strips
    // the blanks that pad the fixed-width name columns, so the names can be quoted and compared as
    // they are.
    query.setSql(QStringLiteral(
        "select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
        "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null "
        "order by RDB$RELATION_NAME"));
    query.execute();
    QStringList tables;
    while (query.next())
        tables.append(query.value(0).toString());
    return tables;
}

QStringList columnsOf(Db::Database &database, Db::Transaction &transaction, const QString &table)
{
    Db::Query query(database, transaction);
    query.setSql(QStringLiteral(
        "select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ? "
        "order by RDB$FIELD_POSITION"));
    query.setParameters({table});
    query.execute();
    QStringList columns;
    while (query.next())
        columns.append(query.value(0).toString());
    return columns;
}

QString quoted(const QString &name)
{
    // Embedded quotes are doubled, so a"b becomes "a""b"; quoting also keeps the exact case the
    // system tables report.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""))
           + QLatin1Char('"');
}

// The value as text with its type, so that NULL, an empty text and the text "0" differ.
QByteArray textOf(const QVariant &value)
{
    // An invalid and a null variant both give N, so a NULL never collides with an empty text,
    // which gives a bare V.
    if (!value.isValid() || value.isNull())
        return QByteArrayLiteral("N");
    // Decimal is matched by its meta type before the switch, because a type registered at run time
    // has no constant id to use as a case label.
    if (value.metaType() == QMetaType::fromType<Db::Decimal>())
        return "D" + value.value<Db::Decimal>().toString().toUtf8();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return "T" + value.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
    case QMetaType::QTime:
        return "t" + value.toTime().toString(Qt::ISODateWithMs).toUtf8();
    case QMetaType::QDate:
        return "d" + value.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::Double:
        // Seventeen significant digits are enough to tell any two different doubles apart in text.
        return "F" + QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return "B" + value.toByteArray();
    default:
        return "V" + value.toString().toUtf8();
    }
}

TableDigest digestOf(Db::Database &database, Db::Transaction &transaction, const QString &table,
                     const QStringList &columns)
{
    QStringList select;
    for (const QString &column : columns)
        select.append(quoted(column));
    Db::Query query(database, transaction);
    query.setSql(QStringLiteral("select %1 from %2").arg(select.join(QLatin1Char(',')),
                                                          quoted(table)));
    query.execute();
    std::vector<QByteArray> rows;
    while (query.next()) {
        QCryptographicHash row(QCryptographicHash::Sha1);
        for (int column = 0; column < query.columnCount(); ++column) {
            const QByteArray text = textOf(query.value(column));
            // Each value is preceded by its length and a colon, so neighbouring values cannot run
            // together: the values ab and c hash as 3:Vab2:Vc, while a and bc hash as 2:Va3:Vbc.
            row.addData(QByteArray::number(text.size()) + ':');
            row.addData(text);
        }
        rows.push_back(row.result());
    }
    // Sorting the row hashes removes any dependence on the order the server returns rows in;
    // duplicate rows stay, so they still count twice.
    std::sort(rows.begin(), rows.end());
    QCryptographicHash all(QCryptographicHash::Sha1);
    for (const QByteArray &row : rows)
        all.addData(row);
    return {table, qint64(rows.size()), all.result().toHex()};
}

} // namespace

QList<TableDigest> tableDigests(Db::Database &database)
{
    Db::Transaction transaction(database, {QStringLiteral("read"),
                                           QStringLiteral("concurrency")});
    transaction.start();
    QList<TableDigest> digests;
    for (const QString &table : userTables(database, transaction))
        digests.append(digestOf(database, transaction, table,
                                columnsOf(database, transaction, table)));
    transaction.commit();
    return digests;
}

QMap<QString, QStringList> tableColumns(Db::Database &database)
{
    Db::Transaction transaction(database, {QStringLiteral("read"),
                                           QStringLiteral("concurrency")});
    transaction.start();
    QMap<QString, QStringList> columns;
    for (const QString &table : userTables(database, transaction))
        columns.insert(table, columnsOf(database, transaction, table));
    transaction.commit();
    return columns;
}

QList<TableDigest> tableDigests(Db::Database &database, const QMap<QString, QStringList> &columns)
{
    Db::Transaction transaction(database, {QStringLiteral("read"),
                                           QStringLiteral("concurrency")});
    transaction.start();
    QList<TableDigest> digests;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        digests.append(digestOf(database, transaction, it.key(), it.value()));
    transaction.commit();
    return digests;
}
