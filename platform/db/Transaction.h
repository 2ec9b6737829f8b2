#pragma once

#include <QStringList>

#include <memory>

namespace Db {

class Database;

namespace Internal {
struct TransactionHandle;
}

// A transaction on one connection, described by its parameter words ("write", "nowait",
// "rec_version", "read_committed", ...). The destructor rolls back an active transaction
// and never throws; commit and rollback are explicit and report their errors.
class Transaction
{
public:
    // "write", "nowait", "rec_version", "read_committed": the program's shared transaction.
    static QStringList defaultParameters();

    explicit Transaction(Database &database, const QStringList &parameters = defaultParameters());
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    Database &database() const { return *m_database; }
    const QStringList &parameters() const { return m_parameters; }

    void start();
    bool isActive() const;
    void commit();
    // Commits and keeps the transaction (and its open cursors) going.
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    // Drops the handle without talking to the server (the connection is gone).
    void forget();

    Internal::TransactionHandle &handle() const; // for Query only

private:
    void closeCursors(); // a transaction's end closes the cursors opened in it

    Database *m_database; // not owned; the database outlives its transactions
    QStringList m_parameters;
    std::unique_ptr<Internal::TransactionHandle> m_handle;
};

} // namespace Db
