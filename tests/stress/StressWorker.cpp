/*
 * Runs one stress client: a process started with the worker switch parses its arguments, opens its
 * own connection and one read-committed transaction shared by a firm dataset and a payment
 * dataset, then performs a set number of random operations. Before each operation it stores the
 * operation's code in a session context value, so rows the fixture's log triggers note can be
 * traced to this worker and operation. A random roll picks each operation among firm and payment
 * updates, inserts, deletes and bill procedure calls. Each outcome, either the saved writes with
 * the values the user had seen or the refusal's kind and message, goes into an OpRecord that is
 * written as one JSON line.
 */
#include "StressWorker.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <functional>

namespace Stress {

namespace {

// Marks a worker's command line; workerArguments puts it first, and runWorkerIfAsked looks for it
// anywhere in the arguments and reads the six values after it.
const char workerSwitch[] = "--stress-worker";

// Gives each error kind the name the log stores in errorKind; Other, and any kind not listed,
// falls through to "other".
QString kindName(Db::ErrorKind kind)
{
    switch (kind) {
    case Db::ErrorKind::UserException: return QStringLiteral("user exception");
    case Db::ErrorKind::ForeignKey: return QStringLiteral("foreign key");
    case Db::ErrorKind::UniqueKey: return QStringLiteral("unique key");
    case Db::ErrorKind::Check: return QStringLiteral("check");
    case Db::ErrorKind::NotValid: return QStringLiteral("not valid");
    case Db::ErrorKind::LockConflict: return QStringLiteral("lock conflict");
    case Db::ErrorKind::RecordChanged: return QStringLiteral("record changed");
    case Db::ErrorKind::LostConnection: return QStringLiteral("lost connection");
    case Db::ErrorKind::Conversion: return QStringLiteral("conversion");
    case Db::ErrorKind::Settings: return QStringLiteral("settings");
    case Db::ErrorKind::LoginCancelled: return QStringLiteral("login cancelled");
    case Db::ErrorKind::NoPermission: return QStringLiteral("no permission");
    case Db::ErrorKind::Other: break;
    }
    return QStringLiteral("other");
}

// One worker process's state. Member order matters: the transaction, the datasets and the context
// query are built from m_database and m_transaction in declaration order.
class Worker
{
public:
    explicit Worker(const WorkerOptions &options);
    int run();

private:
    using Values = QList<std::pair<QString, QVariant>>;

    void openDataSets();
    void perform(OpRecord &record);
    QVariant firmValue(const QString &column, bool allowRefused);
    QVariant payValue(const QString &column, bool allowRefused);
    bool pickRow(Db::DataSet &dataSet, const std::function<bool(int id)> &allowed);
    void updateRow(OpRecord &record, Db::DataSet &dataSet, const QString &table,
                   const QStringList &columns, bool firm);
    void insertRow(OpRecord &record, Db::DataSet &dataSet, const QString &table,
                   const QStringList &columns, bool firm);
    void deleteRow(OpRecord &record, Db::DataSet &dataSet, const QString &table);
    void addBills(OpRecord &record, int firm);
    qint64 payCount(int firm);
    void refused(OpRecord &record, const Db::Error &error);
    // Draws from 0 to limit - 1 with the generator seeded from the options.
    int bounded(int limit) { return int(m_random.bounded(quint32(limit))); }
    // True with the given percentage: chance(3) holds when the draw from 0 to 99 is 0, 1 or 2.
    bool chance(int percent) { return bounded(100) < percent; }
    // what the fixture's log triggers note with each row written
    int opCode() const { return operationCode(m_options.worker, m_op); }
    // Labels written text with worker and operation, e.g. worker 2 at operation 15 gives "к2-15".
    QString tag() const { return QStringLiteral("к%1-%2").arg(m_options.worker).arg(m_op); }

    WorkerOptions m_options;
    Fixture m_fixture;
    QRandomGenerator m_random;
    // The current operation, counted from 1 by run; opCode and tag read it, so both change once
    // per loop step.
    int m_op = 0;
    Db::Database m_database;
    // One transaction for every dataset and query of the worker; addBills commits and rolls back
    // with retaining, so it stays open until run commits it at the end.
    Db::Transaction m_transaction;
    Db::DataSet m_firms;
    Db::DataSet m_pays;
    // Sets the session context value the log triggers read; run binds and executes it again before
    // every operation.
    Db::Query m_context;
};

Worker::Worker(const WorkerOptions &options)
    : m_options(options)
    , m_random(options.seed)
    , m_transaction(m_database)
    , m_firms(m_database, m_transaction)
    , m_pays(m_database, m_transaction)
    , m_context(m_database, m_transaction)
{
    // A missing or unreadable fixture file leaves m_fixture default-constructed.
    QFile fixture(options.fixtureFile);
    if (fixture.open(QIODevice::ReadOnly))
        m_fixture = Fixture::fromJson(QJsonDocument::fromJson(fixture.readAll()).object());
    m_database.settings().databaseName = options.databaseName;
    m_database.settings().userName = QStringLiteral("SYSDBA");
    m_database.settings().password = options.password;
}

void Worker::openDataSets()
{
    m_firms.setSelectSql(QStringLiteral(
        "select ID, OPF, NAME, INN, OGRN, CITY, EMP_HI_COUNT, CONTROL_DATE, AFFILANT, COMMENT "
        "from FIRM order by ID"));
    m_firms.setUpdateTable(QStringLiteral("FIRM"));
    m_firms.setKeyFields(QStringLiteral("ID"));
    // New firm rows get their ID from GEN_FIRM_ID when they are appended, which lets insertRow
    // read the ID before posting.
    m_firms.setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_FIRM_ID"),
                         Db::GeneratorTiming::OnNewRecord);
    // The payment dataset holds only the payments of this worker's own bill firm and of the hot
    // firms, so payment edits run into other workers' edits of the same rows.
    QStringList payFirms = {QString::number(m_fixture.billFirms.value(m_options.worker))};
    for (const int hot : std::as_const(m_fixture.hotFirms))
        payFirms.append(QString::number(hot));
    m_pays.setSelectSql(QStringLiteral("select ID, FIRM_ID, PAYDATE, KIND, COST, DESCR from PAY "
                                       "where FIRM_ID in (%1) order by ID")
                            .arg(payFirms.join(QLatin1Char(','))));
    m_pays.setUpdateTable(QStringLiteral("PAY"));
    m_pays.setKeyFields(QStringLiteral("ID"));
    m_pays.setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_PAY_ID"),
                        Db::GeneratorTiming::OnNewRecord);
    // Both datasets are fetched in full, so pickRow's random index can reach every row.
    for (Db::DataSet *dataSet : {&m_firms, &m_pays}) {
        dataSet->setUpdateChangedFieldsOnly(true);
        dataSet->setAutoCommit(true);
        dataSet->setRequiredFromMetadata(true);
        dataSet->open();
        dataSet->fetchAll();
    }
}

// Runs every operation and logs it. Returns 2 when the log cannot be created and 0 after the final
// commit; database errors thrown here reach runWorkerIfAsked.
int Worker::run()
{
    QFile log(m_options.logFile);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    m_database.open();
    m_transaction.start();
    m_context.setSql(QStringLiteral(
        "select rdb$set_context('USER_SESSION', 'STRESS_OP', ?OP) from rdb$database"));
    openDataSets();
    for (m_op = 1; m_op <= m_options.operations; ++m_op) {
        // Every tenth operation reloads both datasets, so rows other workers inserted, changed or
        // deleted come into view; between reloads the worker works on what it last fetched.
        if (m_op % 10 == 0) {
            m_firms.reopen();
            m_pays.reopen();
            m_firms.fetchAll();
            m_pays.fetchAll();
        }
        // Binds this operation's code before any write, so every row the triggers log during
        // perform carries it; addBills later selects its own bills by this code.
        m_context.setParameter(QStringLiteral("OP"), opCode());
        m_context.execute();
        m_context.next(); // the function runs when the row is fetched
        m_context.close();
        // A fresh record for each operation; perform fills it, and it is logged whether saved or
        // refused.
        OpRecord record;
        record.number = m_op;
        perform(record);
        // One compact JSON line per operation, in operation order.
        log.write(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact) + '\n');
    }
    log.close();
    // Commits whatever the shared transaction still holds after the last operation.
    m_transaction.commit();
    m_database.close();
    return 0;
}

// Chooses the operation from one roll of 0 to 99. 0–19 update a hot firm, 20–29 edit CITY and
// COMMENT of the first hot firm, and 30–41 update any firm. 42–53 insert a firm and 54–59 delete a
// non-hot firm. 60–71 insert, 72–83 update and 84–88 delete a payment. 89–96 add bills to the
// worker's own bill firm, and 97–99 add bills to one of three fixture firms.
void Worker::perform(OpRecord &record)
{
    const int roll = bounded(100);
    // hotFirm is drawn on every call, whichever branch runs.
    const int hotFirm = m_fixture.hotFirms.value(bounded(int(m_fixture.hotFirms.size())));
    const auto isHot = [this](int id) { return m_fixture.hotFirms.contains(id); };
    if (roll < 20) {
        record.type = QStringLiteral("firm update, shared row");
        if (m_firms.locate({QStringLiteral("ID")}, {hotFirm}))
            updateRow(record, m_firms, QStringLiteral("FIRM"), firmColumns, true);
    } else if (roll < 30) {
        // every worker edits the same fields of the same row
        record.type = QStringLiteral("firm update, same fields");
        if (m_firms.locate({QStringLiteral("ID")}, {m_fixture.hotFirms.value(0)}))
            updateRow(record, m_firms, QStringLiteral("FIRM"),
                      {QStringLiteral("CITY"), QStringLiteral("COMMENT")}, true);
    } else if (roll < 42) {
        record.type = QStringLiteral("firm update");
        if (pickRow(m_firms, [](int) { return true; }))
            updateRow(record, m_firms, QStringLiteral("FIRM"), firmColumns, true);
    } else if (roll < 54) {
        record.type = QStringLiteral("firm insert");
        insertRow(record, m_firms, QStringLiteral("FIRM"), firmColumns, true);
    } else if (roll < 60) {
        record.type = QStringLiteral("firm delete");
        // Hot firms are never deleted, so the shared rows last for the whole run.
        if (pickRow(m_firms, [&](int id) { return !isHot(id); }))
            deleteRow(record, m_firms, QStringLiteral("FIRM"));
    } else if (roll < 72) {
        record.type = QStringLiteral("payment insert");
        insertRow(record, m_pays, QStringLiteral("PAY"), payColumns, false);
    } else if (roll < 84) {
        record.type = QStringLiteral("payment update");
        if (pickRow(m_pays, [](int) { return true; }))
            updateRow(record, m_pays, QStringLiteral("PAY"), payColumns, false);
    } else if (roll < 89) {
        record.type = QStringLiteral("payment delete");
        if (pickRow(m_pays, [](int) { return true; }))
            deleteRow(record, m_pays, QStringLiteral("PAY"));
    } else if (roll < 97) {
        record.type = QStringLiteral("bills");
        addBills(record, m_fixture.billFirms.value(m_options.worker));
    } else {
        record.type = QStringLiteral("bills refused");
        const int refusedFirms[] = {m_fixture.leftFirm, m_fixture.noDuesFirm,
                                    m_fixture.missingFirm};
        addBills(record, refusedFirms[bounded(3)]);
    }
    // When locate or pickRow found no row, nothing was written and no error was set, so the
    // operation counts as saved with no writes.
    if (record.type.isEmpty() || (!record.saved && record.errorKind.isEmpty()))
        record.saved = true; // nothing to work on: an empty operation
}

// Tries up to ten random rows and makes the first allowed one current. Returns false on an empty
// dataset or when all ten draws are disallowed, e.g. on a firm dataset holding only hot firms.
bool Worker::pickRow(Db::DataSet &dataSet, const std::function<bool(int id)> &allowed)
{
    for (int attempt = 0; attempt < 10 && dataSet.rowCount() > 0; ++attempt) {
        const int row = bounded(dataSet.rowCount());
        if (allowed(dataSet.value(row, dataSet.fieldIndex(QStringLiteral("ID"))).toInt())) {
            dataSet.setCurrentRow(row);
            return true;
        }
    }
    return false;
}

// Makes a value for one firm column. When allowRefused is set, a single 3% draw per call turns
// OPF, NAME or EMP_HI_COUNT into a value the schema turns down; other columns are drawn as usual.
QVariant Worker::firmValue(const QString &column, bool allowRefused)
{
    static const QStringList words = {QStringLiteral("Стройсервис"), QStringLiteral("Монолит"),
                                      QStringLiteral("Ёлка"), QStringLiteral("Щит и кровля"),
                                      QStringLiteral("Гидроспецстрой")};
    static const QStringList cities = {QStringLiteral("Москва"), QStringLiteral("Тверь"),
                                       QStringLiteral("Нижний Новгород"), QStringLiteral("Орёл")};
    static const QStringList forms = {QStringLiteral("ООО"), QStringLiteral("АО"),
                                      QStringLiteral("ИП")};
    const bool refuse = allowRefused && chance(3);
    if (column == QLatin1String("OPF"))
        return refuse ? QStringLiteral("ЖЖЖ") : forms.value(bounded(3)); // no such form
    if (column == QLatin1String("NAME"))
        return refuse ? QVariant() // required
                      : QVariant(QStringLiteral("%1 «%2»").arg(words.value(bounded(5)), tag()));
    // INN and OGRN are random numbers in a fixed range, with no check digit worked out.
    if (column == QLatin1String("INN"))
        return qlonglong(7700000000LL + m_random.bounded(99999999));
    if (column == QLatin1String("OGRN"))
        return qlonglong(1027700000000LL + m_random.bounded(99999999));
    if (column == QLatin1String("CITY"))
        return chance(10) ? QVariant() : QVariant(cities.value(bounded(4)));
    // Refused counts run from -1 to -50: bounded(50) gives 0 to 49, which is negated and lowered
    // by one.
    if (column == QLatin1String("EMP_HI_COUNT"))
        return refuse ? -bounded(50) - 1 : bounded(500); // the fixture's check wants >= 0
    if (column == QLatin1String("CONTROL_DATE"))
        return chance(10) ? QVariant() : QVariant(QDate(2000, 1, 1).addDays(bounded(11000)));
    if (column == QLatin1String("AFFILANT"))
        return chance(50);
    if (column == QLatin1String("COMMENT"))
        return chance(10) ? QVariant()
                          : QVariant(QStringLiteral("Примечание %1:\nпроверка «ёжика»").arg(tag()));
    return QVariant();
}

// Makes a value for one payment column; only FIRM_ID can be made to fail, with a 4% chance of the
// fixture's missing firm.
QVariant Worker::payValue(const QString &column, bool allowRefused)
{
    static const QStringList kinds = {QStringLiteral("членские"), QStringLiteral("вст"),
                                      QStringLiteral("ВВ")};
    if (column == QLatin1String("FIRM_ID")) {
        if (allowRefused && chance(4))
            return m_fixture.missingFirm;
        const int own = m_fixture.billFirms.value(m_options.worker);
        // Otherwise, half the time it is the worker's own bill firm and the rest a random hot
        // firm, which are the firms the payment dataset selects.
        return chance(50) ? own : m_fixture.hotFirms.value(bounded(int(m_fixture.hotFirms.size())));
    }
    if (column == QLatin1String("PAYDATE"))
        return QDate(QDate::currentDate().year(), 1, 1).addDays(bounded(360));
    if (column == QLatin1String("KIND"))
        return kinds.value(bounded(3));
    if (column == QLatin1String("COST"))
        return QVariant::fromValue(Db::Decimal(qint64(m_random.bounded(1, 1000000000)), 2));
    if (column == QLatin1String("DESCR"))
        return QStringLiteral("Платёж %1 по счёту №%2").arg(tag()).arg(bounded(1000));
    return QVariant();
}

// Sets one to three random columns of the current row, then posts. typed keeps only the last value
// set for each column, so a column drawn twice counts once, with its final value.
void Worker::updateRow(OpRecord &record, Db::DataSet &dataSet, const QString &table,
                       const QStringList &columns, bool firm)
{
    const int id = dataSet.value(QStringLiteral("ID")).toInt();
    Values typed;
    const int count = 1 + bounded(3);
    for (int i = 0; i < count; ++i) {
        const QString column = columns.value(bounded(int(columns.size())));
        if (!firm && column == QLatin1String("FIRM_ID"))
            continue; // a payment stays with its firm: other workers' rows are not ours to move
        const QVariant value = firm ? firmValue(column, true) : payValue(column, true);
        dataSet.setValue(column, value);
        typed.removeIf([&column](const auto &entry) { return entry.first == column; });
        typed.append({column, value});
    }
    // Only columns whose canonical new value differs from the dataset's old value enter the write.
    // seen keeps that old value so the run can tell whether the update wrote over a change the
    // user never saw.
    Write write{table, id, QStringLiteral("update"), {}, {}};
    for (const auto &[column, value] : std::as_const(typed)) {
        const QVariant seen = canonical(dataSet.oldValue(dataSet.fieldIndex(column)));
        if (canonical(value) != seen) {
            write.values.insert(column, canonical(value));
            write.seen.insert(column, seen);
        }
    }
    // No column was set (a payment for which every draw was FIRM_ID), so nothing is posted.
    if (typed.isEmpty()) {
        dataSet.cancel();
        return;
    }
    try {
        dataSet.post();
        record.saved = true;
        // A saved post that changed no value still counts as saved but logs no write.
        if (!write.values.isEmpty())
            record.writes.append(write);
    } catch (const Db::Error &error) {
        // After a refusal, keptTyped turns false when the dataset left edit mode or no longer
        // holds a value the user typed.
        for (const auto &[column, value] : std::as_const(typed)) {
            if (!dataSet.isEditing() || canonical(dataSet.value(column)) != canonical(value))
                record.keptTyped = false;
        }
        refused(record, error);
        dataSet.cancel();
        // A row changed by another user is read again, so the next edit of it starts from the
        // database's current values.
        if (error.kind() == Db::ErrorKind::RecordChanged)
            dataSet.refreshRecord();
    }
}

// Appends a row, sets every column of the table and posts. In 3% of firm inserts ID is set to the
// first hot firm's ID, a key that is already taken.
void Worker::insertRow(OpRecord &record, Db::DataSet &dataSet, const QString &table,
                       const QStringList &columns, bool firm)
{
    dataSet.append();
    Values typed;
    if (firm && chance(3)) // a taken key
        typed.append({QStringLiteral("ID"), m_fixture.hotFirms.value(0)});
    for (const QString &column : columns)
        typed.append({column, firm ? firmValue(column, true) : payValue(column, true)});
    for (const auto &[column, value] : std::as_const(typed))
        dataSet.setValue(column, value);
    // The ID, whether from the generator at append or the taken key, is read before posting so the
    // write can name its row.
    const int id = dataSet.value(QStringLiteral("ID")).toInt();
    Write write{table, id, QStringLiteral("insert"), {}, {}};
    // ID is left out of the written values, since the write already names it as the row.
    for (const auto &[column, value] : std::as_const(typed)) {
        if (column != QLatin1String("ID"))
            write.values.insert(column, canonical(value));
    }
    try {
        dataSet.post();
        record.saved = true;
        record.writes.append(write);
    } catch (const Db::Error &error) {
        for (const auto &[column, value] : std::as_const(typed)) {
            // A refused insert keeps keptTyped only while the dataset is still inserting and holds
            // every typed value.
            if (dataSet.state() != Db::DataSetState::Insert
                || canonical(dataSet.value(column)) != canonical(value))
                record.keptTyped = false;
        }
        refused(record, error);
        dataSet.cancel();
    }
}

// Deletes the current row; on success the write carries only the table and the ID.
void Worker::deleteRow(OpRecord &record, Db::DataSet &dataSet, const QString &table)
{
    const int id = dataSet.value(QStringLiteral("ID")).toInt();
    // The row count and ID taken before the delete let a refusal check that the row is still in
    // place.
    const int rows = dataSet.rowCount();
    try {
        dataSet.deleteRecord();
        record.saved = true;
        record.writes.append({table, id, QStringLiteral("delete"), {}, {}});
    } catch (const Db::Error &error) {
        // the row stays where it was
        record.keptTyped = dataSet.rowCount() == rows
                           && dataSet.value(QStringLiteral("ID")).toInt() == id;
        refused(record, error);
        // After RecordChanged the whole dataset is reloaded, not just one record.
        if (error.kind() == Db::ErrorKind::RecordChanged)
            dataSet.reopen();
    }
}

// Counts a firm's payments inside the shared transaction, so the count includes this worker's
// uncommitted rows.
qint64 Worker::payCount(int firm)
{
    Db::Query count(m_database, m_transaction);
    count.setSql(QStringLiteral("select count(*) from PAY where FIRM_ID = ?"));
    count.setParameters({firm});
    count.execute();
    count.next();
    const qint64 rows = count.value(0).toLongLong();
    count.close();
    return rows;
}

// As the firm window runs it: the procedure in the shared transaction, committed at once,
// rolled back when refused.
void Worker::addBills(OpRecord &record, int firm)
{
    // The count before the call lets a refused call show that it left the firm's payments as they
    // were.
    const qint64 before = payCount(firm);
    Db::Query call(m_database, m_transaction);
    call.setSql(QStringLiteral("EXECUTE PROCEDURE ADD_BILLS (?FIRM_ID, ?SHIFT)"));
    call.setParameter(QStringLiteral("FIRM_ID"), firm);
    // SHIFT is drawn on each call, from 0 to -12.
    call.setParameter(QStringLiteral("SHIFT"), -bounded(13));
    try {
        call.execute();
        Db::Query bills(m_database, m_transaction);
        // Reads back the bills the procedure made: PAY rows the log triggers noted for this
        // connection with this operation's code, which run set before perform.
        bills.setSql(QStringLiteral(
            "select p.ID, p.FIRM_ID, p.PAYDATE, p.KIND, p.COST, p.DESCR from PAY p "
            "join STRESS_LOG l on l.TBL = 'PAY' and l.ID = p.ID "
            "where l.ATT = current_connection and l.OP = ?"));
        bills.setParameters({opCode()});
        bills.execute();
        while (bills.next()) {
            Write write{QStringLiteral("PAY"), bills.value(0).toInt(), QStringLiteral("insert"), {}, {}};
            for (const QString &column : payColumns)
                write.values.insert(column, canonical(bills.value(column)));
            record.writes.append(write);
        }
        // Commits the bills while keeping the transaction open for the datasets; the record is
        // marked saved only after the commit succeeds.
        m_transaction.commitRetaining();
        record.saved = true;
    } catch (const Db::Error &error) {
        // Undoes whatever part of the procedure ran, then counts again: changedNothing is true
        // when the count matches the one taken before the call.
        m_transaction.rollbackRetaining();
        refused(record, error);
        record.changedNothing = payCount(firm) == before;
    }
    // Saved bills reload the payment dataset so that its rows include them.
    if (record.saved && !record.writes.isEmpty())
        m_pays.reopen();
}

// Turns a record into a refusal: clears saved and any writes gathered before the error, and stores
// the error's kind name and user text.
void Worker::refused(OpRecord &record, const Db::Error &error)
{
    record.saved = false;
    record.writes.clear();
    record.errorKind = kindName(error.kind());
    record.message = error.userText();
}

} // namespace

// Builds a worker's command line in the order runWorkerIfAsked reads it. The password is not part
// of it; the worker reads the password from the environment.
QStringList workerArguments(const WorkerOptions &options)
{
    return {QString::fromLatin1(workerSwitch), options.databaseName,
            QString::number(options.worker), QString::number(options.seed),
            QString::number(options.operations), options.fixtureFile, options.logFile};
}

int runWorkerIfAsked(const QStringList &arguments)
{
    const int at = int(arguments.indexOf(QString::fromLatin1(workerSwitch)));
    // The switch needs six values after it; returns -1 when the switch is missing or fewer values
    // follow.
    if (at < 0 || arguments.size() < at + 7)
        return -1;
    WorkerOptions options;
    options.databaseName = arguments.value(at + 1);
    options.worker = arguments.value(at + 2).toInt();
    options.seed = arguments.value(at + 3).toUInt();
    options.operations = arguments.value(at + 4).toInt();
    options.fixtureFile = arguments.value(at + 5);
    options.logFile = arguments.value(at + 6);
    options.password = qEnvironmentVariable("VIRDA_STRESS_PASSWORD");
    try {
        // A Db::Error escaping the worker is reported and turned into exit code 3, which is
        // distinct from 2 for a log that could not be opened.
        return Worker(options).run();
    } catch (const Db::Error &error) {
        qCritical("stress worker %d: %s (%s)", options.worker, error.what(),
                  qPrintable(error.serverMessage()));
        return 3;
    }
}

} // namespace Stress
