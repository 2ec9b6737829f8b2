/*
 * Wraps one server statement. setSql turns named parameters into "?" marks through ParsedSql.
 * prepare has the attachment compile that text on the transaction, then records the input and
 * output layouts, the column list and a name index. execute binds the stored values by each mark's
 * name, then either opens a cursor for next() or runs the statement once. value() and isNull()
 * read the current row from the output buffer, and client exceptions become Db::Error, with
 * failed() telling the database when the connection is gone. forget() drops the statement without
 * the server and remembers an open cursor.
 */
#include "Query.h"

#include "Blob.h"
#include "Database.h"
#include "DbLogging.h"
#include "DbTexts.h"
#include "FbInternal.h"
#include "Transaction.h"

#include <cstring>

namespace Db {

using namespace Firebird;

// The query puts itself on its connection's list of queries; the destructor takes it off again.
Query::Query(Database &database, Transaction &transaction)
    : m_database(&database)
    , m_transaction(&transaction)
    , m_statement(std::make_unique<Internal::StatementHandle>())
{
    database.connection().queries.append(this);
}

Query::Query(Transaction &transaction)
    : Query(transaction.database(), transaction)
{
}

Query::~Query()
{
    // close() rethrows client errors through failed(), so a failure here is only logged, because
    // an exception must not leave a destructor.
    try {
        close();
    } catch (const std::exception &error) {
        qCWarning(dbLog, "the cursor of a query that goes did not close: %s", error.what());
    }
    m_statement->releaseAll();
    m_database->connection().queries.removeOne(this);
}

void Query::setSql(const QString &sql)
{
    // The same non-empty text keeps the prepared statement and its columns; an empty text always
    // resets, so setSql("") clears a prepared query even when m_sql is already empty.
    if (sql == m_sql && !sql.isEmpty())
        return;
    releaseStatement();
    m_sql = sql;
    m_parsed = ParsedSql::parse(sql);
}

bool Query::isPrepared() const
{
    return m_statement->statement != nullptr;
}

void Query::failed(const Error &error)
{
    if (error.kind() == ErrorKind::LostConnection)
        m_database->markConnectionLost();
    throw error;
}

void Query::prepare()
{
    // Prepares once per text: setSql and forget release the statement, and that is what makes the
    // next call prepare again.
    if (isPrepared())
        return;
    Internal::Connection &connection = m_database->connection();
    if (!connection.attachment)
        throw Error(ErrorKind::Other, Texts::notConnected());
    if (m_parsed.sql.trimmed().isEmpty())
        throw Error(ErrorKind::Other, Texts::noStatement());
    if (!m_transaction->isActive())
        m_transaction->start();
    Internal::Status status(*connection.client);
    Internal::StatementHandle &handle = *m_statement;
    try {
        const QByteArray text = m_parsed.sql.toUtf8();
        handle.statement.reset(connection.attachment->prepare(
            &status, m_transaction->handle().transaction, 0, text.constData(),
            unsigned(connection.dialect), IStatement::PREPARE_PREFETCH_METADATA));
        handle.type = handle.statement->getType(&status);
        handle.flags = handle.statement->getFlags(&status);
        handle.input.describe(status, handle.statement->getInputMetadata(&status));
        handle.output.describe(status, handle.statement->getOutputMetadata(&status));
        // One ColumnInfo per output field, indexed by its upper-cased name; for two columns of the
        // same name QHash::insert leaves the later index, and the alias loop after this one runs
        // backwards so that, for a repeated alias, the first column's index is the one left.
        for (unsigned i = 0; i < unsigned(handle.output.fields.size()); ++i) {
            const ColumnInfo info = Internal::columnInfo(handle.output.fields[int(i)],
                                                         handle.output.metadata.get(), status,
                                                         i);
            m_columns.append(info);
            m_columnIndex.insert(info.name.toUpper(), int(i));
        }
        // aliases win over column names: "select a.x as y" is found as Y first
        for (int i = int(m_columns.size()) - 1; i >= 0; --i)
            m_columnIndex.insert(m_columns[i].alias.toUpper(), i);
    } catch (const FbException &e) {
        // Releasing on failure clears the columns appended so far and leaves the query unprepared,
        // so a later call starts from scratch.
        releaseStatement();
        failed(Internal::makeError(*connection.client, e.getStatus()));
    }
    // bindParameters reads one name from positions per input field, so the counts must match:
    // "select * from t where a = :A and b = ?" has positions A and 1, and the server must describe
    // two inputs.
    if (handle.input.fields.size() != m_parsed.positions.size()) {
        const auto expected = handle.input.fields.size();
        releaseStatement();
        throw Error(ErrorKind::Other,
                    Texts::parameterCount().arg(expected).arg(m_parsed.positions.size()));
    }
}

// Lets const readers such as statementType, plan and columnIndex prepare lazily.
void Query::requirePrepared() const
{
    if (!isPrepared())
        const_cast<Query *>(this)->prepare();
}

StatementType Query::statementType() const
{
    requirePrepared();
    switch (m_statement->type) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
        return StatementType::Select;
    case isc_info_sql_stmt_insert:
        return StatementType::Insert;
    case isc_info_sql_stmt_update:
        return StatementType::Update;
    case isc_info_sql_stmt_delete:
        return StatementType::Delete;
    case isc_info_sql_stmt_ddl:
        return StatementType::Ddl;
    case isc_info_sql_stmt_exec_procedure:
        return StatementType::ExecProcedure;
    default:
        return StatementType::Other;
    }
}

QString Query::plan() const
{
    requirePrepared();
    Internal::Connection &connection = m_database->connection();
    Internal::Status status(*connection.client);
    try {
        return QString::fromUtf8(m_statement->statement->getPlan(&status, false)).trimmed();
    } catch (const FbException &e) {
        throw Internal::makeError(*connection.client, e.getStatus());
    }
}

bool Query::hasParameter(const QString &name) const
{
    return m_parsed.positions.contains(name.toUpper());
}

FieldKind Query::parameterKind(const QString &name) const
{
    requirePrepared();
    const qsizetype position = m_parsed.positions.indexOf(name.toUpper());
    if (position < 0)
        throw Error(ErrorKind::Other, Texts::unknownParameter().arg(name));
    return Internal::fieldKind(m_statement->input.fields[position]);
}

void Query::setParameter(const QString &name, const QVariant &value)
{
    const QString key = name.toUpper();
    // Names are checked against the parsed text, so an unknown name fails here, without preparing,
    // rather than at execute().
    if (!m_parsed.positions.contains(key))
        throw Error(ErrorKind::Other, Texts::unknownParameter().arg(name));
    m_parameterValues.insert(key, value);
}

void Query::setParameters(const QVariantList &valuesInOrder)
{
    // Values pair with names in order of first appearance: for "where a = :X or b = :Y or c = :X"
    // the list {1, 2} gives X = 1 and Y = 2.
    const QStringList names = m_parsed.uniqueNames();
    if (valuesInOrder.size() > names.size())
        throw Error(ErrorKind::Other,
                    Texts::parameterCount().arg(names.size()).arg(valuesInOrder.size()));
    // a short list leaves the rest NULL, not what an earlier run set
    m_parameterValues.clear();
    for (qsizetype i = 0; i < valuesInOrder.size(); ++i)
        m_parameterValues.insert(names[i], valuesInOrder[i]);
}

void Query::clearParameters()
{
    m_parameterValues.clear();
}

void Query::bindParameters()
{
    Internal::Connection &connection = m_database->connection();
    Internal::Message &input = m_statement->input;
    // Each input field is the "?" mark at the same position, so a name used twice has its value
    // written into both fields; a name with no value passes a QVariant of no type.
    for (qsizetype i = 0; i < input.fields.size(); ++i) {
        const QString &name = m_parsed.positions[i];
        Internal::writeValue(connection, m_transaction->handle().transaction, input.fields[i],
                             input.data(), m_parameterValues.value(name), name);
    }
}

void Query::execute()
{
    // Closing first drops the cursor of an earlier run and clears hasRow and the lost-cursor mark.
    close();
    prepare();
    // prepare() returns at once for a prepared statement without looking at the transaction, so it
    // is started here as well.
    if (!m_transaction->isActive())
        m_transaction->start();
    Internal::Connection &connection = m_database->connection();
    Internal::Status status(*connection.client);
    Internal::StatementHandle &handle = *m_statement;
    ITransaction *transaction = m_transaction->handle().transaction;
    try {
        bindParameters();
        if (handle.flags & IStatement::FLAG_HAS_CURSOR) {
            handle.cursor.reset(handle.statement->openCursor(
                &status, transaction, handle.input.metadata.get(), handle.input.data(),
                handle.output.metadata.get(), 0));
        } else {
            handle.statement->execute(&status, transaction, handle.input.metadata.get(),
                                      handle.input.data(), handle.output.metadata.get(),
                                      handle.output.data());
            // Without a cursor the output buffer is filled by execute itself; it counts as the
            // current row only when the statement has output fields, as with EXECUTE PROCEDURE or
            // RETURNING.
            handle.hasRow = !handle.output.fields.isEmpty();
        }
    } catch (const FbException &e) {
        failed(Internal::makeError(*connection.client, e.getStatus()));
    }
}

bool Query::next()
{
    Internal::StatementHandle &handle = *m_statement;
    // A row left by a cursorless execute is dropped here too; after forget() with a cursor open,
    // the missing rows are reported as a lost connection instead of an end.
    if (!handle.cursor) {
        handle.hasRow = false;
        if (m_cursorLost)
            throw Error(ErrorKind::LostConnection, Texts::notConnected());
        return false;
    }
    Internal::Connection &connection = m_database->connection();
    Internal::Status status(*connection.client);
    try {
        // Any result other than RESULT_OK is taken as the end of the rows, which closes the cursor
        // below.
        if (handle.cursor->fetchNext(&status, handle.output.data()) == IStatus::RESULT_OK) {
            handle.hasRow = true;
            return true;
        }
    } catch (const FbException &e) {
        handle.hasRow = false;
        failed(Internal::makeError(*connection.client, e.getStatus()));
    }
    close();
    return false;
}

bool Query::isOpen() const
{
    return m_statement->cursor != nullptr;
}

bool Query::hasRow() const
{
    return m_statement->hasRow;
}

void Query::close()
{
    Internal::StatementHandle &handle = *m_statement;
    handle.hasRow = false;
    m_cursorLost = false;
    if (!handle.cursor)
        return;
    // Moved out first, so the handle holds no cursor whether the close below succeeds or throws.
    Internal::Released<IResultSet> cursor = std::move(handle.cursor);
    Internal::Connection &connection = m_database->connection();
    if (!connection.attachment)
        return;
    Internal::Status status(*connection.client);
    try {
        cursor->close(&status);
        (void)cursor.release(); // a successful close has released it
    } catch (const FbException &e) {
        failed(Internal::makeError(*connection.client, e.getStatus()));
    }
}

qint64 Query::rowsAffected() const
{
    if (!isPrepared())
        return 0;
    Internal::Connection &connection = m_database->connection();
    Internal::Status status(*connection.client);
    try {
        return qint64(m_statement->statement->getAffectedRecords(&status));
    } catch (const FbException &e) {
        throw Internal::makeError(*connection.client, e.getStatus());
    }
}

int Query::columnIndex(const QString &name) const
{
    requirePrepared();
    return m_columnIndex.value(name.toUpper(), -1);
}

QVariant Query::value(int column) const
{
    const Internal::StatementHandle &handle = *m_statement;
    if (!handle.hasRow)
        throw Error(ErrorKind::Other, Texts::noCurrentRow());
    if (column < 0 || column >= m_columns.size())
        throw Error(ErrorKind::Other, Texts::noColumn().arg(column));
    const Internal::MessageField &field = handle.output.fields[column];
    // With blobs deferred, a non-null blob whose subtype is not 1 (text) yields its id from the
    // output buffer and no content is read; text blobs and NULLs are read as usual.
    if (m_blobsDeferred && field.type == SQL_BLOB && field.subType != 1 && !isNull(column)) {
        ISC_QUAD quad;
        std::memcpy(&quad, handle.output.data() + field.offset, sizeof quad);
        return QVariant::fromValue(BlobId{quint32(quad.gds_quad_high), quint32(quad.gds_quad_low)});
    }
    Internal::Connection &connection = m_database->connection();
    try {
        return Internal::readValue(connection, m_transaction->handle().transaction, field,
                                   handle.output.data());
    } catch (const FbException &e) {
        const Error error = Internal::makeError(*connection.client, e.getStatus());
        // failed() always throws, so the return below is never reached.
        const_cast<Query *>(this)->failed(error);
        return QVariant();
    }
}

QVariant Query::value(const QString &name) const
{
    const int column = columnIndex(name);
    if (column < 0)
        throw Error(ErrorKind::Other, Texts::noColumn().arg(name));
    return value(column);
}

bool Query::isNull(int column) const
{
    // With no row or a column out of range the answer is NULL, where value() would throw.
    if (!m_statement->hasRow || column < 0 || column >= m_columns.size())
        return true;
    const Internal::MessageField &field = m_statement->output.fields[column];
    // The field's null indicator is a short in the output buffer; any non-zero value means NULL.
    return *reinterpret_cast<const short *>(m_statement->output.data() + field.nullOffset) != 0;
}

void Query::forget()
{
    // Remembered so that next() throws LostConnection instead of ending the rows quietly.
    if (m_statement->cursor)
        m_cursorLost = true;
    releaseStatement(); // prepared again on a new connection, it describes its columns afresh
}

void Query::releaseStatement()
{
    // prepare() appends to m_columns, so without this clear a second prepare would list every
    // column twice.
    m_statement->releaseAll();
    m_columns.clear();
    m_columnIndex.clear();
}

} // namespace Db
