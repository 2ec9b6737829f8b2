/*
 * Builds a demo register database: it copies an empty template file, fills it through one
 * BulkLoader with the writers in a fixed order, then counts the tables into a DemoSummary. The
 * plan and the seeded generator are made once, and each writer gets a fork of the generator on its
 * own stream. Change-log triggers are switched off for the load and back on after the final
 * commit. The key generators are then moved past the loaded ids and the index statistics
 * recomputed. A failure inside create removes the half-made file and rethrows.
 */
#include "DemoDataGenerator.h"

#include "AccountWriter.h"
#include "BulkLoader.h"
#include "DictionaryWriter.h"
#include "FirmWriter.h"
#include "InspectionWriter.h"
#include "MembershipWriter.h"
#include "DemoPlanner.h"
#include "PeopleWriter.h"
#include "ReportWriter.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace DemoData {

namespace {

std::runtime_error fileError(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

qint64 count(Db::Database &database, const QString &sql)
{
    return database.queryValue(sql).toLongLong();
}

// The first column of every row of a statement, as text.
QStringList names(Db::Transaction &transaction, const QString &sql)
{
    QStringList result;
    Db::Query list(transaction);
    list.setSql(sql);
    list.execute();
    while (list.next())
        result << list.value(0).toString();
    return result;
}

void run(Db::Database &database, const QString &sql)
{
    // execute reports failure by its return value, so the failure is turned into a Db::Error
    // carrying the connection's last error text.
    if (!database.execute(sql))
        throw Db::Error(Db::ErrorKind::Other, database.lastError());
}

} // namespace

DemoSummary DemoDataGenerator::create(const QString &templatePath, const QString &path,
                                      bool overwrite) const
{
    copyTemplate(templatePath, path, overwrite);
    Db::ConnectionSettings settings;
    settings.databaseName = QFileInfo(path).absoluteFilePath();
    settings.userName = QStringLiteral("SYSDBA");
    Db::Database database(settings);
    try {
        database.open();
        fill(database);
        DemoSummary result = summary(database);
        result.path = settings.databaseName;
        database.close();
        return result;
    } catch (...) {
        // catch (...) takes both Db::Error and std::runtime_error from fill or summary, and the
        // same exception is rethrown once the file is gone.
        discard(database, path); // a half-filled database would only mislead
        throw;
    }
}

void DemoDataGenerator::discard(Db::Database &database, const QString &path)
{
    try {
        // If close throws, the connection is marked lost instead, so the file is still removed and
        // the caller sees the first exception, not this one.
        database.close();
    } catch (const Db::Error &) {
        database.markConnectionLost();
    }
    QFile::remove(path);
}

void DemoDataGenerator::copyTemplate(const QString &templatePath, const QString &path,
                                     bool overwrite)
{
    if (!QFileInfo::exists(templatePath))
        throw fileError(QStringLiteral("template database %1 not found").arg(templatePath));
    // An existing target is removed first because QFile::copy does not overwrite an existing file.
    if (QFileInfo::exists(path)) {
        if (!overwrite)
            throw fileError(QStringLiteral("%1 exists; use --force to replace it").arg(path));
        if (!QFile::remove(path))
            throw fileError(QStringLiteral("cannot remove %1").arg(path));
    }
    if (!QFile::copy(templatePath, path))
        throw fileError(QStringLiteral("cannot copy %1 to %2").arg(templatePath, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void DemoDataGenerator::fill(Db::Database &database) const
{
    report(QStringLiteral("planning"));
    // The planner and the writers' generator both start from the same seed. Each writer gets its
    // own fork by Stream, so a writer drawing more or fewer numbers leaves the other writers' data
    // unchanged.
    const DemoPlan plan = DemoPlanner(m_options).plan();
    const DemoRandom random(m_options.seed);
    // made-up data is no one's change: the log starts empty
    setChangeLogActive(database, false);
    // The loader opens its write transaction here, after the triggers are altered, so the whole
    // load runs with them inactive.
    BulkLoader loader(database, m_options.commitEvery);
    report(QStringLiteral("dictionaries"));
    DictionaryWriter::write(loader);
    report(QStringLiteral("firms"));
    FirmWriter(plan, random.fork(CardStream)).write(loader);
    report(QStringLiteral("persons and telephones"));
    PeopleWriter(plan, random.fork(PeopleStream)).write(loader);
    report(QStringLiteral("protocols"));
    MembershipWriter(plan).write(loader);
    report(QStringLiteral("orders and inspections"));
    InspectionWriter(plan, random.fork(ActStream)).write(loader);
    report(QStringLiteral("accounts"));
    AccountWriter(plan, random.fork(AccountStream), m_options.payments).write(loader);
    report(QStringLiteral("report templates"));
    ReportWriter::write(loader);
    // Commits the rows still below the commit interval before the triggers are switched back on.
    loader.commit();
    setChangeLogActive(database, true);
    // Firm ids run from 1 to the firm count, as DemoPlanner numbers them, so setting the generator
    // to the count makes the next id the program takes a free one.
    setGenerators(database, int(plan.firms.size()), int(plan.orders.size()));
    report(QStringLiteral("index statistics"));
    recomputeStatistics(database);
}

void DemoDataGenerator::setChangeLogActive(Db::Database &database, bool active)
{
    QStringList triggers;
    {
        Db::Transaction transaction(database);
        // Only user triggers named after their table plus _LOG are picked up, and trim strips the
        // padding that the system tables keep in names.
        triggers = names(transaction, QStringLiteral(
            "select trim(rdb$trigger_name) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0"
            " and trim(rdb$trigger_name) = trim(rdb$relation_name) || '_LOG'"));
        // The names are read in a transaction of their own, committed before the alter statements
        // run.
        transaction.commit();
    }
    for (const QString &trigger : std::as_const(triggers)) {
        run(database, QStringLiteral("alter trigger %1 %2")
                          .arg(trigger, active ? QStringLiteral("active") : QStringLiteral("inactive")));
    }
}

// The keys written here were given by the loader; the program takes the next ones from the
// generators.
void DemoDataGenerator::setGenerators(Db::Database &database, int lastFirm, int lastOrder)
{
    for (const auto &[name, value] : {std::pair(QStringLiteral("GEN_FIRM_ID"), lastFirm),
                                      std::pair(QStringLiteral("GEN_ORD_ID"), lastOrder)})
        run(database, QStringLiteral("set generator %1 to %2").arg(name).arg(value));
}

void DemoDataGenerator::recomputeStatistics(Db::Database &database)
{
    Db::Transaction transaction(database);
    const QStringList indexes = names(transaction, QStringLiteral(
        "select trim(i.rdb$index_name) from rdb$indices i"
        " join rdb$relations r on r.rdb$relation_name = i.rdb$relation_name"
        " where coalesce(r.rdb$system_flag, 0) = 0 order by 1"));
    // One query is reused for every index by resetting its SQL, and all of them run in the single
    // transaction committed at the end.
    Db::Query recompute(database, transaction);
    for (const QString &index : std::as_const(indexes)) {
        // Doubling any double quote keeps the delimited identifier valid for an index name that
        // contains one.
        const QString quoted = QString(index).replace(QLatin1Char('"'), QLatin1String("\"\""));
        recompute.setSql(QStringLiteral("set statistics index \"%1\"").arg(quoted));
        recompute.execute();
    }
    transaction.commit();
}

DemoSummary DemoDataGenerator::summary(Db::Database &database)
{
    DemoSummary result;
    result.path = database.databaseName();
    result.firms = count(database, QStringLiteral("select count(*) from FIRM"));
    countMembers(database, result);
    result.protocols = count(database, QStringLiteral("select count(*) from PROTOCOL"));
    result.decisions = count(database, QStringLiteral("select count(*) from P_I"));
    result.payments = count(database, QStringLiteral("select count(*) from PAY"));
    result.persons = count(database, QStringLiteral("select count(*) from PERSON"));
    result.phones = count(database, QStringLiteral("select count(*) from PHONE"));
    result.orders = count(database, QStringLiteral("select count(*) from ORD"));
    result.checks = count(database, QStringLiteral("select count(*) from FIRMCHECK"));
    result.findings = count(database, QStringLiteral("select count(*) from CHECKNP"));
    return result;
}

void DemoDataGenerator::countMembers(Db::Database &database, DemoSummary &result)
{
    Db::Transaction transaction(database, {QStringLiteral("read"),
                                           QStringLiteral("read_committed")});
    Db::Query query(database, transaction);
    // Rows whose RN is not positive, and firms for which member yields no row, drop out through
    // the where clause, so only firms with a register number are counted by state.
    query.setSql(QStringLiteral(
        "select count(iif(m.STATE = 'действующий', 1, null)),"
        " count(iif(m.STATE = 'выбывший', 1, null))"
        " from FIRM f left join member(f.ID) m on 1 = 1 where m.RN > 0"));
    query.execute();
    if (query.next()) {
        result.activeMembers = query.value(0).toLongLong();
        result.departedMembers = query.value(1).toLongLong();
    }
    query.close();
    transaction.commit();
}

void DemoDataGenerator::report(const QString &stage) const
{
    // Without a progress callback the stages pass silently.
    if (m_progress)
        m_progress(stage);
}

} // namespace DemoData
