// The dataset engine on a large register: opening and fetching the whole firm register
// through DataSet against the raw client API, memory per fetched row, local sorting of
// 100 000 account rows, and reopen-and-locate. Uses the database of bench_firm_register
// (made here when it is missing).

#include "BenchSupport.h"
#include "FetchTiming.h"
#include "RawRegisterFetch.h"
#include "RegisterStatement.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <malloc.h>

namespace {


// Bytes the heap has handed out.
qint64 heapInUse()
{
    // mallinfo2 comes from glibc, and uordblks is the space held by chunks that are now allocated.
    // Two readings taken around a step therefore give its net heap growth, and blocks freed in
    // between are not counted.
    return qint64(mallinfo2().uordblks);
}


// Holds one DataSet pass over the register: the time to open it with its first rows, the time to
// fetch them all, and how many rows it held.
struct RegisterRun
{
    double firstRowMs = 0;
    double totalMs = 0;
    int rows = 0;
};

RegisterRun fetchThroughDataSet(Db::Database &database, Db::Transaction &transaction)
{
    // The timer starts before the DataSet is built, so both times include its construction, and
    // totalMs also includes the open.
    QElapsedTimer timer;
    timer.start();
    Db::DataSet firms(database, transaction);
    firms.setSelectSql(QString::fromLatin1(kRegisterSql));
    firms.setParameter(QStringLiteral("bf"), QStringLiteral("С"));
    firms.open();
    RegisterRun run;
    run.firstRowMs = elapsedMs(timer);
    firms.fetchAll();
    run.totalMs = elapsedMs(timer);
    run.rows = firms.rowCount();
    return run;
}

void compareWithRaw(Db::Database &database, const QString &path, int runs)
{
    Db::Transaction transaction(database);
    RawRegisterFetch raw(path.toUtf8());
    // The raw client binds by position, so the named ":bf" becomes "?". The same letter "С" is
    // then passed to it as UTF-8 bytes.
    const QByteArray sql = QByteArray(kRegisterSql).replace(":bf", "?");
    // Both times start at 1e12 so that the first run's figures win every qMin; the row count is
    // taken from the last run.
    RegisterRun bestDataSet{1e12, 1e12, 0};
    FetchTiming bestRaw;
    bestRaw.totalMs = bestRaw.firstRowMs = 1e12;
    // Each pass runs the DataSet first and the raw fetch second, so each meets the cache the other
    // left.
    for (int i = 0; i < runs; ++i) {
        const RegisterRun run = fetchThroughDataSet(database, transaction);
        bestDataSet.totalMs = qMin(bestDataSet.totalMs, run.totalMs);
        bestDataSet.firstRowMs = qMin(bestDataSet.firstRowMs, run.firstRowMs);
        bestDataSet.rows = run.rows;
        const FetchTiming direct = raw.run(sql, QStringLiteral("С").toUtf8());
        bestRaw.totalMs = qMin(bestRaw.totalMs, direct.totalMs);
        bestRaw.firstRowMs = qMin(bestRaw.firstRowMs, direct.firstRowMs);
        bestRaw.rows = direct.rows;
    }
    // A ratio above 1 means the DataSet was slower: 150 ms against 100 ms prints 1.50.
    out() << QStringLiteral("firm register, best of %1: DataSet open %2 ms, all %3 rows %4 ms; "
                            "raw first row %5 ms, all rows %6 ms; ratio all rows %7\n")
                 .arg(runs)
                 .arg(bestDataSet.firstRowMs, 0, 'f', 1)
                 .arg(bestDataSet.rows)
                 .arg(bestDataSet.totalMs, 0, 'f', 1)
                 .arg(bestRaw.firstRowMs, 0, 'f', 1)
                 .arg(bestRaw.totalMs, 0, 'f', 1)
                 .arg(bestDataSet.totalMs / bestRaw.totalMs, 0, 'f', 2);
    transaction.commit();
}

void memoryPerRow(Db::Database &database)
{
    Db::Transaction transaction(database);
    // The reading is taken before the DataSet exists. Its own allocations and those of every
    // fetched row therefore fall into the difference.
    const qint64 before = heapInUse();
    Db::DataSet firms(database, transaction);
    firms.setSelectSql(QString::fromLatin1(kRegisterSql));
    firms.setParameter(QStringLiteral("bf"), QStringLiteral("С"));
    firms.open();
    firms.fetchAll();
    const qint64 after = heapInUse();
    // qMax(1, …) keeps an empty register from dividing by zero; 12 000 000 bytes over 20 000 rows
    // prints 600.
    out() << QStringLiteral("memory: %1 firm rows of %2 fields, %3 bytes a row\n")
                 .arg(firms.rowCount())
                 .arg(firms.fieldCount())
                 .arg((after - before) / qMax(1, firms.rowCount()));
    firms.close();
    transaction.commit();
}

void localSort(Db::Database &database)
{
    Db::Transaction transaction(database);
    Db::DataSet pays(database, transaction);
    // The "first 100000" caps the rows, and the join puts the firm's short name, a text key,
    // beside the money column.
    pays.setSelectSql(QStringLiteral(
        "select first 100000 p.id, p.paydate, p.kind, p.cost, f.shortname from pay p "
        "join firm f on f.id = p.firm_id"));
    pays.open();
    pays.fetchAll();
    // Fields are looked up by upper-case names, the form in which Firebird reports unquoted
    // identifiers.
    const int name = pays.fieldIndex(QStringLiteral("SHORTNAME"));
    const int cost = pays.fieldIndex(QStringLiteral("COST"));
    QElapsedTimer timer;
    // Only the sorts are timed. Each starts from the order the one before left, and the last
    // orders by name first and by cost second.
    timer.start();
    pays.sortLocal({{name, true}});
    const double byText = elapsedMs(timer);
    timer.restart();
    pays.sortLocal({{cost, false}});
    const double byMoney = elapsedMs(timer);
    timer.restart();
    pays.sortLocal({{name, true}, {cost, false}});
    const double byBoth = elapsedMs(timer);
    out() << QStringLiteral("local sort of %1 rows: by text %2 ms, by money %3 ms, "
                            "by text then money %4 ms\n")
                 .arg(pays.rowCount())
                 .arg(byText, 0, 'f', 1)
                 .arg(byMoney, 0, 'f', 1)
                 .arg(byBoth, 0, 'f', 1);
    transaction.commit();
}

void reopenLocate(Db::Database &database, const QString &path)
{
    Db::Transaction transaction(database);
    Db::DataSet firms(database, transaction);
    firms.setSelectSql(QString::fromLatin1(kRegisterSql));
    firms.setParameter(QStringLiteral("bf"), QStringLiteral("С"));
    firms.setKeyFields(QStringLiteral("ID"));
    firms.open();
    firms.fetchAll();
    // Makes the next to last row current, so the register needs at least two rows; its ID is what
    // the reopen must find again.
    firms.setCurrentRow(firms.rowCount() - 2);
    const QVariant id = firms.value(QStringLiteral("ID"));
    QElapsedTimer timer;
    timer.start();
    firms.reopen();
    const double reopened = elapsedMs(timer);
    firms.locate({QStringLiteral("ID")}, {id});
    // The timer is not restarted after the reopen, so the locate time is the elapsed total less
    // the reopen time.
    out() << QStringLiteral("reopen %1 ms, locate %2 ms\n").arg(reopened, 0, 'f', 1).arg(elapsedMs(timer) - reopened, 0, 'f', 1);
    // Leaving the row and coming back makes the next to last row current again before
    // reopenLocate, whatever locate left current.
    firms.setCurrentRow(0);
    firms.setCurrentRow(firms.rowCount() - 2);
    timer.restart();
    firms.reopenLocate();
    const double ours = elapsedMs(timer);
    // the floor: the key column alone read to its end, then one page of whole rows
    RawRegisterFetch raw(path.toUtf8());
    const QByteArray sql = QByteArray(kRegisterSql).replace(":bf", "?");
    // The floor first reads the ID column of the same statement, wrapped as a derived table, to
    // its end.
    const FetchTiming keys =
        raw.run("select ID from (" + sql + ")", QStringLiteral("С").toUtf8());
    // The rows clause cuts the second raw fetch to the DataSet's page size, giving the one page of
    // whole rows.
    const FetchTiming page = raw.run(sql + " rows " + QByteArray::number(firms.pageSize()),
                                     QStringLiteral("С").toUtf8());
    const double floor = keys.totalMs + page.totalMs;
    // "found" is printed when the current ID after reopenLocate equals the one remembered before
    // it.
    out() << QStringLiteral("reopen and locate the next to last firm: %1 ms (%2); floor %3 ms "
                            "(raw key column %4 ms + raw first page %5 ms); ratio %6\n")
                 .arg(ours, 0, 'f', 1)
                 .arg(firms.value(QStringLiteral("ID")) == id ? QStringLiteral("found")
                                                              : QStringLiteral("LOST"))
                 .arg(floor, 0, 'f', 1)
                 .arg(keys.totalMs, 0, 'f', 1)
                 .arg(page.totalMs, 0, 'f', 1)
                 .arg(ours / floor, 0, 'f', 2);
    transaction.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runOnBenchDatabase(app.arguments(), [](Db::Database &database, const QString &path) {
        // The four steps run in turn on one connection; only the raw comparison repeats, three
        // times.
        compareWithRaw(database, path, 3);
        memoryPerRow(database);
        localSort(database);
        reopenLocate(database, path);
        return 0;
    });
}
