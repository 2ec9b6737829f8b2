#pragma once

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QVariantList>

#include <memory>

namespace Db {
class Database;
}

namespace DemoData {

// Writes many rows through statements prepared once, in one transaction committed every so
// many rows. Not owned: the database, which outlives the loader.
class BulkLoader
{
public:
    BulkLoader(Db::Database &database, int commitEvery);

    // A statement prepared on the loader's transaction, to be run by insert() many times.
    std::unique_ptr<Db::Query> createStatement(const QString &sql);
    // Runs the statement with the values of its parameters in order.
    void insert(Db::Query &statement, const QVariantList &values);
    // Commits what is written so far.
    void commit();

    qint64 rowCount() const { return m_rows; }

private:
    Db::Database &m_database; // not owned; outlives the loader
    Db::Transaction m_transaction;
    int m_commitEvery;
    int m_pending = 0;
    qint64 m_rows = 0;
};

} // namespace DemoData
