/*
 * Wraps one Firebird attachment held in a shared Internal::Connection. open(), reconnect() and
 * create() only build login data and call attach(), which fills a DPB, attaches or creates through
 * the client library, and records the login, dialect and character set before reading the
 * session's user and role. Queries and transactions are listed on the connection: close() rolls
 * back active transactions and detaches, while markConnectionLost() makes them all forget and
 * releases the attachment without server contact. queryValue(), execute() and columnDescriptions()
 * all end in runInInternalTransaction(), which starts, commits or rolls back the one internal
 * transaction for each statement.
 */
#include "Database.h"

#include "DbLogging.h"
#include "DbTexts.h"
#include "FbInternal.h"
#include "Query.h"
#include "Transaction.h"

namespace Db {

using namespace Firebird;

namespace {

// Qt's name of a Firebird connection character set whose text is not UTF-8.
QByteArray codecName(const QString &lcCtype)
{
    // Names are compared trimmed and upper-cased, so " win1251" becomes "windows-1251", "DOS866"
    // becomes "IBM866" and "ISO8859_5" becomes "ISO-8859-5"; any other name is passed on
    // upper-cased as it is.
    const QString name = lcCtype.trimmed().toUpper();
    if (name.startsWith(QLatin1String("WIN")))
        return "windows-" + name.mid(3).toLatin1();
    if (name == QLatin1String("KOI8R"))
        return "KOI8-R";
    if (name == QLatin1String("KOI8U"))
        return "KOI8-U";
    if (name.startsWith(QLatin1String("DOS")))
        return "IBM" + name.mid(3).toLatin1();
    if (name.startsWith(QLatin1String("ISO8859_")))
        return "ISO-8859-" + name.mid(8).toLatin1();
    return name.toLatin1();
}

// An empty lc_ctype also counts as UTF-8; attach() sends no lc_ctype at all in that case.
bool isUtf8Connection(const QString &lcCtype)
{
    const QString name = lcCtype.trimmed().toUpper();
    // NONE hands the stored bytes over as they are, and the database keeps UTF-8
    return name.isEmpty() || name == QLatin1String("UTF8") || name == QLatin1String("UTF-8")
           || name == QLatin1String("NONE") || name == QLatin1String("UNICODE_FSS");
}

} // namespace

Database::Database(const ConnectionSettings &settings)
    : m_settings(settings)
    , m_connection(std::make_unique<Internal::Connection>())
{
}

// A destructor must not let close() throw out of it, so a failure is logged and the attachment is
// dropped through markConnectionLost() instead.
Database::~Database()
{
    try {
        close();
    } catch (const std::exception &error) {
        qCWarning(dbLog, "a database that goes did not close: %s", error.what());
        markConnectionLost();
    }
    // close() returns early when not connected, so this loop is what reaches queries still listed
    // after a loss.
    for (Query *query : std::as_const(m_connection->queries))
        query->forget();
}

Internal::Connection &Database::connection() const
{
    return *m_connection;
}

bool Database::isConnected() const
{
    return m_connection->attachment != nullptr;
}

void Database::open()
{
    // A second open() on a live connection neither prompts nor reattaches.
    if (isConnected())
        return;
    LoginData login{m_settings.databaseName, m_settings.userName, m_settings.password,
                    m_settings.roleName};
    // The prompt may edit the login copy; the settings stay untouched, so the values entered serve
    // this attempt only. The prompt is asked only when it is both enabled and set, and a refusal
    // throws before the server is contacted.
    if (m_loginPromptEnabled && m_loginPrompt && !m_loginPrompt(login))
        throw Error(ErrorKind::LoginCancelled, Texts::loginCancelled());
    attach(login, false, 0);
}

void Database::reconnect()
{
    // Uses the login stored by the last successful attach(), not the settings.
    // markConnectionLost() keeps that login, but close() clears the stored password.
    if (isConnected())
        return;
    attach({m_settings.databaseName, m_loginUserName, m_loginPassword, m_loginRole}, false, 0);
}

void Database::create(int pageSize)
{
    // An open connection is closed first so the new file gets its own attachment; no login prompt
    // is used here.
    if (isConnected())
        close();
    LoginData login{m_settings.databaseName, m_settings.userName, m_settings.password,
                    m_settings.roleName};
    attach(login, true, pageSize);
}

void Database::attach(const LoginData &login, bool create, int pageSize)
{
    // The dialect is read before anything is loaded, so an invalid setting fails before the
    // library or server is touched.
    const int dialect = m_settings.dialect();
    Internal::ClientLibrary &client = Internal::ClientLibrary::load(m_settings.clientLibrary);
    Internal::Status status(client);
    try {
        const Internal::XpbBuilder dpb(
            client.util->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0));
        // Empty user, password, role and lc_ctype are left out of the DPB; the dialect is always
        // sent.
        if (!login.userName.isEmpty())
            dpb->insertString(&status, isc_dpb_user_name, login.userName.toUtf8().constData());
        if (!login.password.isEmpty())
            dpb->insertString(&status, isc_dpb_password, login.password.toUtf8().constData());
        if (!m_settings.lcCtype.isEmpty())
            dpb->insertString(&status, isc_dpb_lc_ctype, m_settings.lcCtype.toUtf8().constData());
        if (!login.roleName.isEmpty())
            dpb->insertString(&status, isc_dpb_sql_role_name, login.roleName.toUtf8().constData());
        dpb->insertInt(&status, isc_dpb_sql_dialect, dialect);
        const QByteArray name = login.databaseName.toUtf8();
        // Only creation sends the page size and sets the new database's default character set to
        // UTF8.
        if (create) {
            dpb->insertInt(&status, isc_dpb_page_size, pageSize);
            dpb->insertString(&status, isc_dpb_set_db_charset, "UTF8");
            m_connection->attachment = client.provider->createDatabase(
                &status, name.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
        } else {
            m_connection->attachment = client.provider->attachDatabase(
                &status, name.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
        }
    } catch (const FbException &e) {
        // The rethrown error keeps the server message, SQL code and GDS codes; only its kind
        // changes.
        Error error = Internal::makeError(client, e.getStatus());
        // failing to reach the server is not losing a connection that was there
        if (error.kind() == ErrorKind::LostConnection)
            throw Error(ErrorKind::Other, error.serverMessage(), error.serverMessage(),
                        error.sqlCode(), error.gdsCodes());
        throw error;
    }
    // Reached only after the server accepted the attachment, so a failed attempt leaves the stored
    // login and session data as they were.
    m_connection->client = &client;
    m_connection->dialect = dialect;
    m_loginUserName = login.userName;
    m_loginPassword = login.password;
    m_loginRole = login.roleName;
    m_connection->utf8 = isUtf8Connection(m_settings.lcCtype);
    m_connection->charsetName = codecName(m_settings.lcCtype);
    // The internal transaction is only constructed here; runInInternalTransaction() starts it on
    // first use.
    m_internalTransaction = std::make_unique<Transaction>(*this, Transaction::defaultParameters());
    readSessionInfo();
}

void Database::readSessionInfo()
{
    // A separate read-only, read-committed transaction, committed at once, so the session read
    // leaves the internal transaction alone.
    Transaction transaction(*this, {QStringLiteral("read"), QStringLiteral("read_committed"),
                                    QStringLiteral("rec_version")});
    Query query(*this, transaction);
    query.setSql(QStringLiteral("select current_user, current_role from rdb$database"));
    query.execute();
    if (query.next()) {
        // Padded names are trimmed; with no row the fields keep what they held, which is empty
        // after close().
        m_currentUser = query.value(0).toString().trimmed();
        m_currentRole = query.value(1).toString().trimmed();
    }
    query.close();
    transaction.commit();
}

void Database::close()
{
    // Queries forget the connection before any transaction ends, so none touches a cursor in a
    // transaction that is already gone.
    if (!isConnected())
        return;
    for (Query *query : std::as_const(m_connection->queries))
        query->forget();
    // A transaction whose rollback fails is told to forget instead, so closing goes on with the
    // rest.
    for (Transaction *transaction : std::as_const(m_connection->transactions)) {
        if (!transaction->isActive())
            continue;
        try {
            transaction->rollback();
        } catch (const Error &error) {
            qCWarning(dbLog, "a transaction did not roll back on closing: %s", error.what());
            transaction->forget();
        }
    }
    // The internal transaction is destroyed before the detach, while the attachment is still
    // valid.
    m_internalTransaction.reset();
    Internal::Status status(*m_connection->client);
    // On a failed detach, markConnectionLost() releases the attachment and sets it to null, and it
    // may call the lost handler.
    try {
        m_connection->attachment->detach(&status);
        m_connection->attachment = nullptr;
    } catch (const FbException &) {
        qCWarning(dbLog, "the connection could not be detached; it is taken as lost");
        markConnectionLost();
    }
    // The login user name and role stay for loginUserName(); only the password is cleared.
    m_currentUser.clear();
    m_currentRole.clear();
    m_loginPassword.clear();
}

void Database::markConnectionLost()
{
    // Taken before anything is cleared, so the handler fires once per loss: a second call finds no
    // attachment and stays silent.
    const bool wasConnected = isConnected();
    for (Query *query : std::as_const(m_connection->queries))
        query->forget();
    for (Transaction *transaction : std::as_const(m_connection->transactions))
        transaction->forget();
    // release() drops the local attachment object without sending a detach to the server.
    if (m_connection->attachment)
        m_connection->attachment->release();
    m_connection->attachment = nullptr;
    if (wasConnected && m_lostHandler)
        m_lostHandler();
}

quintptr Database::nativeHandle() const
{
    // Returns 0 when not connected or when the loaded client library has no handle function.
    if (!isConnected() || !m_connection->client->getDatabaseHandle)
        return 0;
    // In the legacy status vector, vector[1] holds the error code; a nonzero code yields 0 instead
    // of a handle.
    ISC_STATUS vector[20] = {};
    isc_db_handle handle = 0;
    m_connection->client->getDatabaseHandle(vector, &handle, m_connection->attachment);
    return vector[1] == 0 ? quintptr(handle) : 0;
}

void Database::runInInternalTransaction(const QString &sql, const QVariantList &params,
                                        const std::function<void(Query &query)> &read)
{
    // The one internal transaction is reused for every call; it is started only when inactive and
    // is committed after each statement.
    if (!isConnected())
        throw Error(ErrorKind::Other, Texts::notConnected());
    Transaction &transaction = *m_internalTransaction;
    if (!transaction.isActive())
        transaction.start();
    try {
        Query query(*this, transaction);
        query.setSql(sql);
        query.setParameters(params);
        query.execute();
        // read() sees the rows before the close and commit, since the cursor is valid only inside
        // the transaction.
        read(query);
        query.close();
        transaction.commit();
    } catch (...) {
        // Any exception, including one thrown by read(), rolls back whatever is still active and
        // is then rethrown unchanged; a rollback that fails makes the transaction forget instead.
        if (transaction.isActive()) {
            try {
                transaction.rollback();
            } catch (const Error &error) {
                qCWarning(dbLog, "an internal transaction did not roll back: %s", error.what());
                transaction.forget();
            }
        }
        throw;
    }
}

QVariant Database::queryValue(const QString &sql, int column, const QVariantList &params)
{
    QVariant result;
    runInInternalTransaction(sql, params, [&](Query &query) {
        // A statement without output columns, such as an UPDATE, yields false rather than NULL.
        if (query.columnCount() == 0) {
            result = false;
            return;
        }
        // The column is checked before any fetch, so a bad index throws even when there are no
        // rows: column 2 of a two-column result raises noColumn with 2.
        if (column < 0 || column >= query.columnCount())
            throw Error(ErrorKind::Other, Texts::noColumn().arg(column));
        // An open cursor gives its first row through next(); otherwise a row the statement already
        // returned is read through hasRow(). With no row the result stays an invalid QVariant.
        if (query.isOpen() ? query.next() : query.hasRow())
            result = query.value(column);
    });
    return result;
}

// A selectable procedure's output parameters are described as a table's columns are.
const QHash<QString, QString> &Database::columnDescriptions(const QString &relation)
{
    // Trimmed and upper-cased, so " orders" and "ORDERS" share one cache entry.
    const QString table = relation.trimmed().toUpper();
    if (const auto known = m_columnDescriptions.constFind(table);
        known != m_columnDescriptions.constEnd())
        return *known;
    QHash<QString, QString> descriptions;
    // Both halves of the union bind the same name: table columns with a description, and procedure
    // output parameters (type 1) with one. Names are trimmed in SQL because catalogue names are
    // padded.
    runInInternalTransaction(
        QStringLiteral("select trim(rdb$field_name), rdb$description from rdb$relation_fields "
                       "where rdb$relation_name = ? and rdb$description is not null "
                       "union all "
                       "select trim(rdb$parameter_name), rdb$description "
                       "from rdb$procedure_parameters where rdb$procedure_name = ? "
                       "and rdb$parameter_type = 1 and rdb$description is not null"),
        {table, table}, [&](Query &query) {
            while (query.next())
                descriptions.insert(query.value(0).toString(), query.value(1).toString().trimmed());
        });
    // Cached even when empty, so a table without descriptions is not read again; a failed read
    // throws before this line and leaves nothing cached.
    return *m_columnDescriptions.insert(table, descriptions);
}

bool Database::execute(const QString &sql, const QVariantList &params) noexcept
{
    // The value queryValue() returns is discarded; only success or failure counts. lastError() is
    // cleared only on success.
    try {
        queryValue(sql, 0, params);
        m_lastError.clear();
        return true;
    } catch (const Error &error) {
        m_lastError = error.userText();
    } catch (const std::exception &error) {
        m_lastError = QString::fromUtf8(error.what());
    } catch (...) {
        // Anything that is not a std::exception leaves "?" as the error text.
        m_lastError = QStringLiteral("?");
    }
    return false;
}

} // namespace Db
