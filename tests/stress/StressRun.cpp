/*
 * Runs one stress test: a controller builds a fixture in a test database, starts the worker
 * program several times at once, and then checks what the workers report against what the database
 * holds. run opens the connection and builds the fixture, installing the log triggers only at the
 * end. It then snapshots FIRM and PAY, starts the workers and waits for them, reads their JSON
 * logs and the trigger stamp table, and hands both to check. check matches each saved write to a
 * stamped row, replays the writes in stamp order over the snapshot, and compares the replay with
 * the tables read at the end. Every problem is appended as text to RunResult::faults, and the
 * counters in RunResult are filled along the way.
 */
#include "StressRun.h"

#include "StressLog.h"
#include "StressWorker.h"
#include "TestDatabase.h"
#include "TestServer.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace Stress {

namespace {

// Every row an operation writes to FIRM or PAY is noted with a stamp taken after the row is
// written. The row stays locked until its transaction commits, so a later successful write
// of the same row takes a greater stamp: per row, the stamps follow the commit order.
const char *const logDdl[] = {
    "create generator GEN_STRESS_STAMP",
    "create table STRESS_LOG (STAMP bigint not null, TBL varchar(10) not null, "
    "ID integer not null, ACTION varchar(6) not null, ATT bigint, OP integer)",
    "create trigger STRESS_FIRM_LOG for FIRM active after insert or update or delete "
    "position 20 as begin insert into STRESS_LOG values (gen_id(GEN_STRESS_STAMP, 1), 'FIRM', "
    "iif(deleting, old.ID, new.ID), iif(inserting, 'insert', iif(updating, 'update', 'delete')), "
    "current_connection, rdb$get_context('USER_SESSION', 'STRESS_OP')); end",
    "create trigger STRESS_PAY_LOG for PAY active after insert or update or delete "
    "position 20 as begin insert into STRESS_LOG values (gen_id(GEN_STRESS_STAMP, 1), 'PAY', "
    "iif(deleting, old.ID, new.ID), iif(inserting, 'insert', iif(updating, 'update', 'delete')), "
    "current_connection, rdb$get_context('USER_SESSION', 'STRESS_OP')); end",
    // a refusal of the server's own checks, beside the foreign and unique keys
    "alter table FIRM add constraint STRESS_EMP_COUNT check (EMP_HI_COUNT >= 0)",
};

// These are the dictionary rows the fixture builds on: the P_I rows below use their kind, decision
// and protocol values, and chv holds dues only for class 1, odo 1.
const char *const dictionaryRows[] = {
    "insert into OPF (SHORT_NAME, NAME) values ('АО', 'Акционерное общество')",
    "insert into OPF (SHORT_NAME, NAME) values ('ИП', 'Индивидуальный предприниматель')",
    "insert into pkind (ID, NAME) values (1, 'Совет')",
    "insert into DECISION (ID, NAME, EFFECT) values (1, 'Принять в члены', 1)",
    "insert into DECISION (ID, NAME, EFFECT) values (2, 'Исключить', 2)",
    "insert into PROTOCOL (ID, DATE_, BUSINESS, KIND) values (1, '2020-01-15', 'С', 1)",
    "insert into PROTOCOL (ID, DATE_, BUSINESS, KIND) values (2, '2022-03-01', 'С', 1)",
    "insert into chv (vv, odo, virda, amount) values (1, 1, 'С', 5000)",
};

using Row = QVariantMap;                      // column -> canonical value
using Table = QMap<int, Row>;                 // id -> row
using Tables = QMap<QString, Table>;          // FIRM, PAY

// Logged is one row of STRESS_LOG; readStampLog keys it by its OP code.
struct Logged
{
    QString table;
    int id = 0;
    QString action;
    qint64 stamp = 0;
};

// Holds the state of one whole run; results go through m_result, which refers to the caller's
// RunResult.
class Controller
{
public:
    Controller(const RunOptions &options, RunResult &result)
        : m_options(options)
        , m_result(result)
    {
    }
    void run();

private:
    // fault only records text and never stops the run; each caller decides whether to return.
    void fault(const QString &text) { m_result.faults.append(text); }
    void exec(const QString &sql);
    int newFirm(const QString &name);
    void member(int firm, int vv, bool left);
    void prepareFixture();
    Tables readTables();
    bool runWorkers();
    QList<QList<OpRecord>> readLogs();
    QMultiHash<int, Logged> readStampLog();
    void check(const QList<QList<OpRecord>> &logs, const QMultiHash<int, Logged> &stamps);

    RunOptions m_options;
    RunResult &m_result;
    TestServer m_server;
    TestDatabase m_test;
    QTemporaryDir m_folder;
    std::unique_ptr<Db::Database> m_db;
    Fixture m_fixture;
    // These are FIRM and PAY as they stood after the fixture and before any worker started; the
    // replay starts from them.
    Tables m_before;
};

void Controller::exec(const QString &sql)
{
    // A failed statement is recorded with the server's last error and building goes on; run then
    // sees the fault and stops.
    if (!m_db->execute(sql))
        fault(QStringLiteral("fixture: %1: %2").arg(sql, m_db->lastError()));
}

int Controller::newFirm(const QString &name)
{
    // The static counter is shared by all calls, so each new firm gets a distinct INN and an OGRN
    // equal to INN times 1000; the first call uses 5000000001 and 5000000001000.
    static qlonglong taxNumber = 5000000000LL;
    ++taxNumber;
    // The ID comes from GEN_FIRM_ID through "returning ID" and is read as column 0.
    return m_db->queryValue(
        QStringLiteral("insert into FIRM (ID, OPF, NAME, INN, OGRN, CITY) "
                       "values (gen_id(GEN_FIRM_ID, 1), 'ООО', ?, ?, ?, 'Казань') returning ID"),
        0, {name, taxNumber, taxNumber * 1000}).toInt();
}

// A member since its admission with dues class `vv` (1 has dues defined); `left` adds its
// expulsion later.
void Controller::member(int firm, int vv, bool left)
{
    // Admission record with decision 1, using the dues class vv for both VV and ODO.
    m_db->queryValue(QStringLiteral(
        "insert into P_I (ID, DATE_, BUSINESS, KIND, FIRM_ID, DECISION_ID, VV, ODO) "
        "values (1, '2020-01-15', 'С', 1, ?, 1, ?, ?)"), 0, {firm, vv, vv});
    // Expulsion record with decision 2, on the date of the second protocol.
    if (left)
        m_db->queryValue(QStringLiteral(
            "insert into P_I (ID, DATE_, BUSINESS, KIND, FIRM_ID, DECISION_ID) "
            "values (2, '2022-03-01', 'С', 1, ?, 2)"), 0, {firm});
}

// Builds the rows listed in Fixture: two hot firms with three payments each, one member firm per
// worker, a member that left, a member in dues class 7, which chv has no row for, an id that is
// not created, and six further firms that the fixture does not name.
void Controller::prepareFixture()
{
    for (const char *sql : dictionaryRows)
        exec(QString::fromUtf8(sql));
    for (int i = 0; i < 2; ++i)
        m_fixture.hotFirms.append(newFirm(QStringLiteral("Общая фирма %1").arg(i + 1)));
    for (int i = 0; i < m_options.workers; ++i) {
        const int firm = newFirm(QStringLiteral("Фирма клиента %1").arg(i + 1));
        member(firm, 1, false);
        m_fixture.billFirms.append(firm);
    }
    m_fixture.leftFirm = newFirm(QStringLiteral("Выбывшая фирма"));
    member(m_fixture.leftFirm, 1, true);
    m_fixture.noDuesFirm = newFirm(QStringLiteral("Фирма без взносов"));
    member(m_fixture.noDuesFirm, 7, false);
    // No firm is created with this id; it is assumed to be absent from FIRM.
    m_fixture.missingFirm = 999999;
    for (int i = 0; i < 6; ++i)
        newFirm(QStringLiteral("Фирма «Ёлка-%1»").arg(i + 1));
    for (const int hot : std::as_const(m_fixture.hotFirms)) {
        for (int i = 0; i < 3; ++i)
            m_db->queryValue(QStringLiteral(
                "insert into PAY (FIRM_ID, PAYDATE, KIND, COST, DESCR) "
                "values (?, '2026-02-10', 'ВВ', 1500.25, 'Взнос по счёту')"), 0, {hot});
    }
    // The triggers and the check constraint come last, so none of the fixture's own writes reaches
    // STRESS_LOG.
    for (const char *sql : logDdl)
        exec(QString::fromUtf8(sql));
}

// Reads every FIRM and PAY row, keyed by id, as canonical text in the same columns the workers
// log, so the result compares directly with the replay.
Tables Controller::readTables()
{
    Tables tables;
    Db::Transaction transaction(*m_db);
    transaction.start();
    for (const auto &[table, columns] : {std::pair{QStringLiteral("FIRM"), firmColumns},
                                          std::pair{QStringLiteral("PAY"), payColumns}}) {
        Db::Query query(*m_db, transaction);
        // ID is selected first so that value(0) is the key; the other columns are read by name.
        query.setSql(QStringLiteral("select ID, %1 from %2").arg(columns.join(QLatin1Char(',')),
                                                                   table));
        query.execute();
        while (query.next()) {
            Row row;
            for (const QString &column : columns)
                row.insert(column, canonical(query.value(column)));
            tables[table].insert(query.value(0).toInt(), row);
        }
    }
    transaction.commit();
    return tables;
}

bool Controller::runWorkers()
{
    QFile fixture(m_folder.filePath(QStringLiteral("fixture.json")));
    if (!fixture.open(QIODevice::WriteOnly))
        return false;
    // The fixture goes to one JSON file in the temporary folder, and every worker is given its
    // name.
    fixture.write(QJsonDocument(m_fixture.toJson()).toJson());
    fixture.close();
    std::vector<std::unique_ptr<QProcess>> processes;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password reaches the workers through the environment, not through the arguments built by
    // workerArguments.
    environment.insert(QStringLiteral("VIRDA_STRESS_PASSWORD"), m_server.password());
    for (int worker = 0; worker < m_options.workers; ++worker) {
        WorkerOptions options;
        options.databaseName = m_server.databaseName(m_test.path());
        options.worker = worker;
        // Seeds differ per worker but follow from the run's seed: seed 5 gives worker 3 the seed
        // 5003.
        options.seed = m_options.seed * 1000 + quint32(worker);
        options.operations = m_options.operations;
        options.fixtureFile = fixture.fileName();
        options.logFile = m_folder.filePath(QStringLiteral("worker%1.log").arg(worker));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        // The workers' standard error goes straight to the controller's.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(m_options.program, workerArguments(options));
        // Every worker is started before any is waited for, so they run at the same time.
        processes.push_back(std::move(process));
    }
    bool ok = true;
    for (size_t worker = 0; worker < processes.size(); ++worker) {
        QProcess &process = *processes[worker];
        // Each wait lasts up to 30 minutes (1 800 000 ms). A timeout, a crash or a nonzero exit
        // code is a fault, and that process is killed.
        if (!process.waitForFinished(30 * 60 * 1000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            fault(QStringLiteral("worker %1 ended badly (exit code %2, %3)")
                      .arg(worker).arg(process.exitCode()).arg(process.errorString()));
            process.kill();
            ok = false;
        }
    }
    // false makes run return before any log is read.
    return ok;
}

QList<QList<OpRecord>> Controller::readLogs()
{
    QList<QList<OpRecord>> logs;
    // Logs are listed in worker order, so an index into the result is the worker number that check
    // passes to operationCode.
    for (int worker = 0; worker < m_options.workers; ++worker) {
        QFile file(m_folder.filePath(QStringLiteral("worker%1.log").arg(worker)));
        QList<OpRecord> records;
        if (file.open(QIODevice::ReadOnly)) {
            while (!file.atEnd()) {
                // Each line holds one JSON object; blank lines are skipped, and a line that does
                // not parse yields a record of defaults.
                const QByteArray line = file.readLine().trimmed();
                if (!line.isEmpty())
                    records.append(OpRecord::fromJson(QJsonDocument::fromJson(line).object()));
            }
        }
        // A missing log file reads as zero records, which this count check reports.
        if (records.size() != m_options.operations)
            fault(QStringLiteral("worker %1 reported %2 operations of %3")
                      .arg(worker).arg(records.size()).arg(m_options.operations));
        logs.append(records);
    }
    return logs;
}

QMultiHash<int, Logged> Controller::readStampLog()
{
    QMultiHash<int, Logged> stamps;
    Db::Transaction transaction(*m_db);
    transaction.start();
    Db::Query query(*m_db, transaction);
    query.setSql(QStringLiteral("select OP, TBL, ID, ACTION, STAMP from STRESS_LOG"));
    query.execute();
    while (query.next()) {
        // Rows whose OP is NULL, because the session context was not set, are keyed -1.
        // operationCode gives -1 for no nonnegative worker and operation, so check reports these
        // rows as writes by no operation.
        stamps.insert(query.isNull(0) ? -1 : query.value(0).toInt(),
                      {query.value(1).toString(), query.value(2).toInt(),
                       query.value(3).toString(), query.value(4).toLongLong()});
    }
    transaction.commit();
    return stamps;
}

// Event is a reported write together with the stamp of the logged row it was matched to, ready for
// the replay.
struct Event
{
    qint64 stamp;
    Write write;
    QString by; // "worker 2, operation 17"
};

void Controller::check(const QList<QList<OpRecord>> &logs, const QMultiHash<int, Logged> &stamps)
{
    // A refusal message passes only if it holds at least one Cyrillic letter.
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    QList<Event> events;
    QSet<int> known;
    for (int worker = 0; worker < logs.size(); ++worker) {
        for (const OpRecord &op : logs[worker]) {
            // For example, worker 2, operation 17 gives code 200017, the OP value its rows carry
            // in STRESS_LOG.
            const int code = operationCode(worker, op.number);
            known.insert(code);
            const QString by = QStringLiteral("worker %1, operation %2 (%3)")
                                   .arg(worker).arg(op.number).arg(op.type);
            // taken is a working list: matched rows are erased from it, so whatever remains
            // afterwards was written by the operation but not reported.
            QList<Logged> taken = stamps.values(code);
            ++m_result.operations;
            if (!op.saved) {
                ++m_result.refused;
                ++m_result.errorsByKind[op.errorKind];
                // Only these two kinds count as conflicts; every refusal is still counted under
                // its own kind in errorsByKind.
                if (op.errorKind == QLatin1String("lock conflict")
                    || op.errorKind == QLatin1String("record changed"))
                    ++m_result.conflicts;
                // A refused operation must leave no stamped row, and the worker must itself have
                // seen no change.
                if (!taken.isEmpty() || !op.changedNothing)
                    fault(QStringLiteral("%1 was refused but changed the database").arg(by));
                if (!op.message.contains(cyrillic))
                    fault(QStringLiteral("%1 was refused without a clear message: \"%2\"")
                              .arg(by, op.message));
                if (!op.keptTyped)
                    fault(QStringLiteral("%1 was refused and lost what was typed").arg(by));
                if (op.errorKind == QLatin1String("other"))
                    fault(QStringLiteral("%1 was refused for no reason of the data: %2")
                              .arg(by, op.message));
                continue;
            }
            ++m_result.saved;
            if (op.type == QLatin1String("bills"))
                m_result.bills += int(op.writes.size());
            for (const Write &write : op.writes) {
                // A write matches the first logged row with the same table, id and action; erasing
                // that row lets two reports of the same row and action use two distinct logged
                // rows.
                const auto found = std::find_if(taken.begin(), taken.end(), [&](const Logged &l) {
                    return l.table == write.table && l.id == write.id && l.action == write.action;
                });
                if (found == taken.end()) {
                    // A write shown as saved with no logged row counts as lost.
                    ++m_result.lost;
                    fault(QStringLiteral("%1 was shown saved, but the database has no %2 of %3 %4")
                              .arg(by, write.action, write.table).arg(write.id));
                    continue;
                }
                events.append({found->stamp, write, by});
                taken.erase(found);
            }
            for (const Logged &extra : std::as_const(taken))
                fault(QStringLiteral("%1 wrote %2 of %3 %4 it did not report")
                          .arg(by, extra.action, extra.table).arg(extra.id));
        }
    }
    // Finds stamped rows whose code belongs to no reported operation, including the NULL OP rows
    // keyed -1.
    for (auto it = stamps.cbegin(); it != stamps.cend(); ++it) {
        if (!known.contains(it.key()))
            fault(QStringLiteral("%1 of %2 %3 by no operation")
                      .arg(it.value().action, it.value().table).arg(it.value().id));
    }

    // the replay in commit order
    std::sort(events.begin(), events.end(),
              [](const Event &a, const Event &b) { return a.stamp < b.stamp; });
    // The replay starts from the snapshot taken before the workers ran; the stamps come from one
    // generator, so the sorted order has no ties.
    Tables expected = m_before;
    QHash<QString, QString> lastWriter; // "PAY/12/COST" -> who wrote it last
    for (const Event &event : std::as_const(events)) {
        Table &table = expected[event.write.table];
        const int id = event.write.id;
        if (event.write.action == QLatin1String("delete")) {
            // Deleting an id that the replay no longer holds is a fault; otherwise the row is
            // simply dropped.
            if (!table.remove(id))
                fault(QStringLiteral("%1 deleted a row that was not there").arg(event.by));
            continue;
        }
        // An insert of an id already present, or any other action on an id not present, is
        // reported as out of order, but the write is still applied.
        if ((event.write.action == QLatin1String("insert")) == table.contains(id))
            fault(QStringLiteral("%1: %2 of %3 %4 out of order")
                      .arg(event.by, event.write.action, event.write.table).arg(id));
        // operator[] creates an empty row when the id is absent, so an out-of-order update still
        // goes on.
        Row &row = table[id];
        for (auto it = event.write.seen.cbegin(); it != event.write.seen.cend(); ++it) {
            const QVariant before = row.value(it.key());
            // Comparing isNull as well means a NULL cell and empty text never pass as the same
            // value.
            if (before == it.value() && before.isNull() == it.value().isNull())
                continue;
            // The worker's screen showed something other than what the replay says was committed
            // before this write, so the write replaced a value the worker had not seen.
            ++m_result.overwrittenUnseen;
            fault(QStringLiteral("%1 wrote %2 of %3 %4 over \"%5\" it had not seen (it saw \"%6\")")
                      .arg(event.by, it.key(), event.write.table).arg(id)
                      .arg(before.toString(), it.value().toString()));
        }
        // The written values then replace the row's cells, and lastWriter remembers who wrote each
        // cell last, for the report below.
        for (auto it = event.write.values.cbegin(); it != event.write.values.cend(); ++it) {
            row.insert(it.key(), it.value());
            lastWriter.insert(QStringLiteral("%1/%2/%3").arg(event.write.table).arg(id)
                                  .arg(it.key()), event.by);
        }
    }
    // Only the tables and rows the replay holds are compared cell by cell; the second loop then
    // catches extra rows.
    const Tables actual = readTables();
    for (auto table = expected.cbegin(); table != expected.cend(); ++table) {
        const Table &rows = actual.value(table.key());
        for (auto row = table->cbegin(); row != table->cend(); ++row) {
            // A row that is in the replay but not in the database is reported as missing.
            if (!rows.contains(row.key())) {
                fault(QStringLiteral("%1 %2 is missing").arg(table.key()).arg(row.key()));
                continue;
            }
            for (auto cell = row->cbegin(); cell != row->cend(); ++cell) {
                const QVariant held = rows[row.key()].value(cell.key());
                if (held == cell.value() && held.isNull() == cell.value().isNull())
                    continue;
                const QString key = QStringLiteral("%1/%2/%3").arg(table.key()).arg(row.key())
                                        .arg(cell.key());
                // A mismatch on a cell that some worker wrote counts as lost; a mismatch on an
                // untouched cell is only a fault.
                if (lastWriter.contains(key))
                    ++m_result.lost;
                fault(QStringLiteral("%1 holds \"%2\", the replay \"%3\" (last written by %4)")
                          .arg(key, held.toString(), cell.value().toString(),
                               lastWriter.value(key, QStringLiteral("nobody"))));
            }
        }
        // Rows the database holds beyond the replay were made by no saved operation.
        for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
            if (!table->contains(row.key()))
                fault(QStringLiteral("%1 %2 is there, no saved operation made it")
                          .arg(table.key()).arg(row.key()));
        }
    }
}

void Controller::run()
{
    QElapsedTimer timer;
    timer.start();
    // Nothing runs without a server, a database and a temporary folder; this return leaves seconds
    // unset.
    if (!m_server.isValid() || !m_test.isValid() || !m_folder.isValid()) {
        fault(QStringLiteral("no server or database: %1").arg(m_server.error()));
        return;
    }
    Db::ConnectionSettings settings = m_test.settings();
    settings.databaseName = m_server.databaseName(m_test.path());
    settings.password = m_server.password();
    m_db = std::make_unique<Db::Database>(settings);
    try {
        m_db->open();
        prepareFixture();
        // Any fixture fault stops the run before the snapshot, so the checks never run on a
        // partial fixture.
        if (!m_result.faults.isEmpty())
            return;
        m_before = readTables();
        if (!runWorkers())
            return;
        const QList<QList<OpRecord>> logs = readLogs();
        // The stamp log is read only after every worker has exited and its log has been read.
        check(logs, readStampLog());
    } catch (const Db::Error &error) {
        // Any Db::Error thrown in the steps above ends the run with a single fault carrying both
        // texts.
        fault(QStringLiteral("controller: %1 (%2)").arg(error.userText(), error.serverMessage()));
    }
    // seconds is set only when run reaches this line, which includes after a caught error; the
    // returns inside the try skip it.
    m_result.seconds = double(timer.elapsed()) / 1000.0;
}

} // namespace

QString RunResult::summary() const
{
    QStringList kinds;
    for (auto it = errorsByKind.cbegin(); it != errorsByKind.cend(); ++it)
        kinds.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
    // QString::arg fills the lowest-numbered marker that is left, so after the nine calls for %1
    // to %9, the tenth call fills %10 with bills and the eleventh fills %11 with
    // overwrittenUnseen.
    return QStringLiteral("operations %1, saved %2 (bills made %10), refused %3, conflicts %4\n"
                          "errors by kind: %5\nlost %6, overwritten unseen %11, faults %7, "
                          "time %8 s, %9 operations/s")
        .arg(operations).arg(saved).arg(refused).arg(conflicts)
        .arg(kinds.isEmpty() ? QStringLiteral("none") : kinds.join(QStringLiteral(", ")))
        .arg(lost).arg(faults.size()).arg(seconds, 0, 'f', 1)
        .arg(seconds > 0 ? operations / seconds : 0.0, 0, 'f', 0)
        .arg(bills)
        .arg(overwrittenUnseen);
}

RunResult run(const RunOptions &options)
{
    RunResult result;
    // A temporary Controller fills result through its reference and is destroyed before result is
    // returned.
    Controller(options, result).run();
    return result;
}

} // namespace Stress
