/*
 * Turns parameter words into Firebird transaction-parameter tags, checks them when a Transaction
 * is made and records the transaction in its connection's list until the destructor removes it.
 * start builds the parameter buffer from the words and starts the transaction on the attachment.
 * Every ending goes through endTransaction, which turns a client exception into an Error and marks
 * the database as lost when the connection is gone. commit and rollback first close the cursors of
 * queries run in this transaction, while the retaining forms leave them open.
 */
#include "Transaction.h"

#include "Database.h"
#include "DbLogging.h"
#include "DbTexts.h"
#include "FbInternal.h"

namespace Db {

using namespace Firebird;

namespace {

int tpbTag(const QString &word)
{
    // Case and an "isc_tpb_" prefix are ignored, so "ISC_TPB_NOWAIT" and "nowait" give the same
    // tag.
    QString name = word.trimmed().toLower();
    if (name.startsWith(QLatin1String("isc_tpb_")))
        name = name.mid(8);
    static const QHash<QString, int> tags = {
        {QStringLiteral("write"), isc_tpb_write},
        {QStringLiteral("read"), isc_tpb_read},
        {QStringLiteral("nowait"), isc_tpb_nowait},
        {QStringLiteral("wait"), isc_tpb_wait},
        {QStringLiteral("rec_version"), isc_tpb_rec_version},
        {QStringLiteral("no_rec_version"), isc_tpb_no_rec_version},
        {QStringLiteral("read_committed"), isc_tpb_read_committed},
        {QStringLiteral("concurrency"), isc_tpb_concurrency},
        {QStringLiteral("consistency"), isc_tpb_consistency},
        {QStringLiteral("autocommit"), isc_tpb_autocommit},
        {QStringLiteral("no_auto_undo"), isc_tpb_no_auto_undo},
    };
    // An unknown word gives -1, which the constructor rejects, so start never inserts it.
    return tags.value(name, -1);
}

} // namespace

QStringList Transaction::defaultParameters()
{
    return {QStringLiteral("write"), QStringLiteral("nowait"), QStringLiteral("rec_version"),
            QStringLiteral("read_committed")};
}

Transaction::Transaction(Database &database, const QStringList &parameters)
    : m_database(&database)
    , m_parameters(parameters)
    , m_handle(std::make_unique<Internal::TransactionHandle>())
{
    // An unknown word fails here, when the transaction is made, rather than later at start.
    for (const QString &word : parameters) {
        if (tpbTag(word) < 0)
            throw Error(ErrorKind::Settings, Texts::unknownTransactionParameter().arg(word));
    }
    database.connection().transactions.append(this);
}

Transaction::~Transaction()
{
    if (isActive()) {
        try {
            rollback();
        } catch (const std::exception &error) {
            // A destructor must not throw, so a failed rollback is only logged.
            qCWarning(dbLog, "a transaction that goes did not roll back: %s", error.what());
            // Drops the handle locally, so the transaction is no longer active even though the
            // server never confirmed the rollback.
            forget();
        }
    }
    m_database->connection().transactions.removeOne(this);
}

Internal::TransactionHandle &Transaction::handle() const
{
    return *m_handle;
}

bool Transaction::isActive() const
{
    return m_handle->transaction != nullptr;
}

void Transaction::start()
{
    // Starting an already active transaction does nothing.
    if (isActive())
        return;
    Internal::Connection &connection = m_database->connection();
    // Without an attachment there is no connection to start on.
    if (!connection.attachment)
        throw Error(ErrorKind::Other, Texts::notConnected());
    Internal::Status status(*connection.client);
    try {
        const Internal::XpbBuilder tpb(
            connection.client->util->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0));
        // The tags go into the buffer in the order of the words.
        for (const QString &word : std::as_const(m_parameters))
            tpb->insertTag(&status, tpbTag(word));
        m_handle->transaction = connection.attachment->startTransaction(
            &status, tpb->getBufferLength(&status), tpb->getBuffer(&status));
    } catch (const FbException &e) {
        const Error error = Internal::makeError(*connection.client, e.getStatus());
        // A lost connection is recorded before the error is rethrown, so the database knows its
        // state.
        if (error.kind() == ErrorKind::LostConnection)
            m_database->markConnectionLost();
        throw error;
    }
}

namespace {

enum class Ending { Commit, CommitRetaining, Rollback, RollbackRetaining };

} // namespace

static void endTransaction(Database &database, Internal::TransactionHandle &handle, Ending ending)
{
    // Ending an inactive transaction is an error, not a no-op.
    if (!handle.transaction)
        throw Error(ErrorKind::Other, Texts::transactionNotActive());
    Internal::Connection &connection = database.connection();
    Internal::Status status(*connection.client);
    try {
        switch (ending) {
        case Ending::Commit:
            handle.transaction->commit(&status);
            handle.transaction = nullptr; // released by a successful commit
            break;
        case Ending::CommitRetaining:
            // The retaining forms keep the handle set, so isActive stays true afterwards.
            handle.transaction->commitRetaining(&status);
            break;
        case Ending::Rollback:
            handle.transaction->rollback(&status);
            handle.transaction = nullptr;
            break;
        case Ending::RollbackRetaining:
            handle.transaction->rollbackRetaining(&status);
            break;
        }
    } catch (const FbException &e) {
        const Error error = Internal::makeError(*connection.client, e.getStatus());
        if (error.kind() == ErrorKind::LostConnection)
            database.markConnectionLost();
        throw error;
    }
}

void Transaction::commit()
{
    // Cursors are closed before the commit, since the commit ends them; commitRetaining keeps them
    // open.
    closeCursors();
    endTransaction(*m_database, *m_handle, Ending::Commit);
}

void Transaction::commitRetaining()
{
    endTransaction(*m_database, *m_handle, Ending::CommitRetaining);
}

void Transaction::rollback()
{
    closeCursors();
    endTransaction(*m_database, *m_handle, Ending::Rollback);
}

void Transaction::rollbackRetaining()
{
    endTransaction(*m_database, *m_handle, Ending::RollbackRetaining);
}

void Transaction::closeCursors()
{
    // Goes through every query of the connection and picks those bound to this transaction.
    for (Query *query : std::as_const(m_database->connection().queries)) {
        if (&query->transaction() == this)
            query->close();
    }
}

void Transaction::forget()
{
    // Queries forget their own state first, so nothing tries to use the handle after it is
    // released.
    for (Query *query : std::as_const(m_database->connection().queries)) {
        if (&query->transaction() == this)
            query->forget();
    }
    // Only releases the local interface; no rollback request goes to the server.
    if (m_handle->transaction)
        m_handle->transaction->release();
    m_handle->transaction = nullptr;
}

} // namespace Db
