#pragma once

#include "SqlParameters.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace Db {

class Database;
class Transaction;

namespace Internal {
struct StatementHandle;
}

// The kind of a column or parameter, and the QVariant type its values travel in:
// Text/Memo QString, SmallInt/Integer int, BigInt qlonglong, Numeric Db::Decimal,
// Date QDate, Time QTime, Timestamp QDateTime, Boolean bool, Blob QByteArray,
// Float double. NULL is a null QVariant of no type.
enum class FieldKind { Text, SmallInt, Integer, BigInt, Numeric, Float, Date, Time, Timestamp,
                       Boolean, Memo, Blob, Null };

// Whole numbers, exact decimals and floating point.
bool isNumberKind(FieldKind kind);

struct ColumnInfo
{
    QString name;     // the column's own name ("ID"), or the alias where it has no name
    QString alias;    // the name in the select list ("CHVMOUNT")
    QString relation; // the table it comes from, empty for expressions
    FieldKind kind = FieldKind::Text;
    int size = 0;     // characters for text, 0 otherwise
    int scale = 0;    // fraction digits of Numeric
    bool nullable = true;
};

enum class StatementType { Select, Insert, Update, Delete, Ddl, ExecProcedure, Other };

// One statement on a connection and a transaction (both not owned; they outlive the query).
// Parameters are named (:NAME, ?NAME, :OLD_NAME, :MAS_NAME) or plain "?" (named by position
// as "1", "2", ...). Values are converted exactly to the parameter's type or refused with a
// Db::Error of kind Conversion.
class Query
{
public:
    Query(Database &database, Transaction &transaction);
    explicit Query(Transaction &transaction);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Database &database() const { return *m_database; }
    Transaction &transaction() const { return *m_transaction; }

    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    const ParsedSql &parsedSql() const { return m_parsed; }

    void prepare(); // done by execute() when needed
    bool isPrepared() const;
    StatementType statementType() const;
    // The query plan the server chose.
    QString plan() const;

    QStringList parameterNames() const { return m_parsed.uniqueNames(); }
    bool hasParameter(const QString &name) const;
    FieldKind parameterKind(const QString &name) const;
    // Sets every occurrence of the parameter; names are case-blind.
    void setParameter(const QString &name, const QVariant &value);
    // Values in order of first appearance; parameters past the list are NULL.
    void setParameters(const QVariantList &valuesInOrder);
    void clearParameters();

    // Runs the statement. A statement with a cursor is opened for next(); one without it
    // is executed at once, and its output row (EXECUTE PROCEDURE, RETURNING) is the
    // current row.
    void execute();
    // Moves to the next row; false at the end (the cursor is then closed).
    bool next();
    bool isOpen() const; // a cursor is open
    bool hasRow() const; // value() has a row to read
    void close();
    qint64 rowsAffected() const;

    int columnCount() const { return int(m_columns.size()); }
    const QList<ColumnInfo> &columns() const { return m_columns; }
    int columnIndex(const QString &name) const; // by alias, then by name; -1 if none
    QVariant value(int column) const;
    QVariant value(const QString &name) const;
    bool isNull(int column) const;

    // Releases the statement without talking to the server (the connection is gone).
    void forget();

    // A non-null binary blob column gives its Db::BlobId from value(), its content unread.
    void setBlobsDeferred(bool deferred) { m_blobsDeferred = deferred; }

private:
    void requirePrepared() const;
    void bindParameters();
    void failed(const class Error &error);
    // Drops the prepared statement and what it described of its columns, without the server.
    void releaseStatement();

    Database *m_database;       // not owned
    Transaction *m_transaction; // not owned
    QString m_sql;
    ParsedSql m_parsed;
    QList<ColumnInfo> m_columns;
    QHash<QString, QVariant> m_parameterValues; // by upper-case name
    QHash<QString, int> m_columnIndex;          // upper-case alias and name
    std::unique_ptr<Internal::StatementHandle> m_statement;
    bool m_blobsDeferred = false;
    // the connection was lost with the cursor open: rows may be missing, not at their end
    bool m_cursorLost = false;
};

} // namespace Db
