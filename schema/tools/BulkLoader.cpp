/*
 * Loads rows through statements prepared on one write transaction opened by the constructor,
 * committing each time the pending count reaches the interval; the caller commits once more at the
 * end for the rest.
 */
#include "BulkLoader.h"

#include "platform/db/Database.h"

namespace DemoData {

namespace {

// no undo log: a failed load is thrown away as a whole
QStringList loadParameters()
{
    return {QStringLiteral("write"), QStringLiteral("nowait"), QStringLiteral("concurrency"),
            QStringLiteral("no_auto_undo")};
}

} // namespace

BulkLoader::BulkLoader(Db::Database &database, int commitEvery)
    : m_database(database)
    , m_transaction(database, loadParameters())
    , m_commitEvery(qMax(1, commitEvery))
{
}

std::unique_ptr<Db::Query> BulkLoader::createStatement(const QString &sql)
{
    auto statement = std::make_unique<Db::Query>(m_database, m_transaction);
    statement->setSql(sql);
    statement->prepare();
    return statement;
}

void BulkLoader::insert(Db::Query &statement, const QVariantList &values)
{
    statement.setParameters(values);
    statement.execute();
    ++m_rows;
    if (++m_pending >= m_commitEvery)
        commit();
}

void BulkLoader::commit()
{
    if (m_transaction.isActive())
        m_transaction.commit();
    m_pending = 0;
}

} // namespace DemoData
