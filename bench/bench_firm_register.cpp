// Times reading the whole firm register through platform/db against the raw client API, on a
// generated database of 20 000 firms and 1 000 000 bills and payments.

#include "DemoDataGenerator.h"
#include "FetchTiming.h"
#include "RawRegisterFetch.h"
#include "RegisterStatement.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <functional>

namespace {

// A function-local static: the stream over stdout is made on the first call and shared by every
// later one.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

FetchTiming fetchThroughDb(Db::Database &database)
{
    QElapsedTimer timer;
    // The timer starts before the transaction, so its start and its commit fall inside totalMs.
    timer.start();
    FetchTiming timing;
    // The options ask Firebird for a read-only, read-committed transaction in record-version mode.
    Db::Transaction transaction(database, {QStringLiteral("read"),
                                           QStringLiteral("read_committed"),
                                           QStringLiteral("rec_version")});
    Db::Query query(database, transaction);
    query.setSql(QString::fromLatin1(kRegisterSql));
    query.setParameter(QStringLiteral("bf"), QStringLiteral("С"));
    query.execute();
    // One row buffer, sized to the column count, is reused for every row.
    QVariantList row(query.columnCount());
    while (query.next()) {
        for (int c = 0; c < row.size(); ++c) {
            row[c] = query.value(c);
            // Each value's type id is folded in as checksum·31 + id, so every value is read into a
            // QVariant. For a first row with type ids 2 and 10 the checksum goes 0, 2, 72. The
            // quint64 wraps on overflow.
            timing.checksum = timing.checksum * 31 + quint64(row[c].typeId());
        }
        // The first-row time is taken when the count reaches one, after that row's values have
        // been read.
        if (++timing.rows == 1)
            timing.firstRowMs = double(timer.nsecsElapsed()) / 1e6;
    }
    transaction.commit();
    timing.totalMs = double(timer.nsecsElapsed()) / 1e6;
    return timing;
}

// Needs at least one run, since front() is read first. The times are minima taken separately, so
// the first-row and all-rows figures may come from different runs; rows and checksum come from the
// first run. For totals of 120, 95 and 101 ms it keeps 95.
FetchTiming best(const std::vector<FetchTiming> &runs)
{
    FetchTiming result = runs.front();
    for (const FetchTiming &run : runs) {
        result.totalMs = qMin(result.totalMs, run.totalMs);
        result.firstRowMs = qMin(result.firstRowMs, run.firstRowMs);
    }
    return result;
}

QString databasePath(const QString &folder)
{
    // The folder is created if it is missing. The file name inside it is fixed, so --reuse finds
    // the database an earlier run left.
    QDir().mkpath(folder);
    return QDir(folder).absoluteFilePath(QStringLiteral("firm-register-20k.fdb"));
}

void createDatabase(const QString &path)
{
    DemoData::DemoOptions options;
    options.firms = 20000;
    options.payments = 1000000;
    QElapsedTimer timer;
    timer.start();
    // Builds the database from the template at `path` with 20 000 firms and 1 000 000 PAY rows;
    // the summary reports the counts made.
    const DemoData::DemoSummary summary =
        DemoData::DemoDataGenerator(options).create(QStringLiteral(VIRDA_TEMPLATE_DB), path, true);
    out() << QStringLiteral("created %1: %2 firms, %3 PAY rows in %4 s\n")
                 .arg(path)
                 .arg(summary.firms)
                 .arg(summary.payments)
                 .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1);
    out().flush();
}

void printRow(const QString &name, const FetchTiming &timing)
{
    // The negative width left-aligns the name in 12 columns; the times are right-aligned in 8 and
    // 9 columns with one decimal.
    out() << QStringLiteral("%1  rows %2  first row %3 ms  all rows %4 ms\n")
                 .arg(name, -12)
                 .arg(timing.rows)
                 .arg(timing.firstRowMs, 8, 'f', 1)
                 .arg(timing.totalMs, 9, 'f', 1);
}

int measure(const QString &path, int runs)
{
    Db::ConnectionSettings settings;
    settings.databaseName = path;
    settings.userName = QStringLiteral("SYSDBA");
    Db::Database database(settings);
    database.open();
    RawRegisterFetch raw(path.toUtf8());
    // The raw client binds by position, so ":bf" becomes "?", and the value "С" is passed as
    // UTF-8.
    const QByteArray sql = QByteArray(kRegisterSql).replace(":bf", "?");
    std::vector<FetchTiming> viaDb;
    std::vector<FetchTiming> viaRaw;
    for (int i = 0; i < runs; ++i) { // alternated, so that both see the same cache
        viaDb.push_back(fetchThroughDb(database));
        viaRaw.push_back(raw.run(sql, QStringLiteral("С").toUtf8()));
    }
    const FetchTiming db = best(viaDb);
    const FetchTiming direct = best(viaRaw);
    out() << QStringLiteral("firm register, best of %1 runs:\n").arg(runs);
    printRow(QStringLiteral("platform/db"), db);
    printRow(QStringLiteral("raw fbclient"), direct);
    // Ratios above 1 mean platform/db was slower: 240 ms against 200 ms prints 1.20.
    out() << QStringLiteral("platform/db / raw: all rows %1, first row %2\n")
                 .arg(db.totalMs / direct.totalMs, 0, 'f', 2)
                 .arg(db.firstRowMs / direct.firstRowMs, 0, 'f', 2);
    // The row counts are compared after the report, so a mismatch still prints its timings and
    // then exits with 1.
    if (db.rows != direct.rows) {
        out() << QStringLiteral("row counts differ\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Times the firm register through platform/db and through the raw client library."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("reuse"), QStringLiteral("Use the database made by an earlier run.")},
        {QStringLiteral("runs"), QStringLiteral("Runs of each kind (3)."), QStringLiteral("N"),
         QStringLiteral("3")},
    });
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("Where the database is (/tmp/virda-bench)."));
    parser.process(app);
    const QString folder =
        parser.positionalArguments().value(0, QStringLiteral("/tmp/virda-bench"));
    // A zero or non-numeric value reads as 0 and becomes 1, since best() needs at least one run;
    // "--runs 5" gives 5.
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
    try {
        const QString path = databasePath(folder);
        // An existing file is used only with --reuse; otherwise createDatabase is called, even
        // when the file exists.
        if (parser.isSet(QStringLiteral("reuse")) && QFileInfo::exists(path))
            out() << QStringLiteral("reusing %1\n").arg(path);
        else
            createDatabase(path);
        return measure(path, runs);
    } catch (const Db::Error &error) {
        out() << error.userText() << QLatin1Char('\n') << error.serverMessage()
              << QLatin1Char('\n');
    } catch (const std::exception &error) {
        out() << QString::fromUtf8(error.what()) << QLatin1Char('\n');
    }
    return 1;
}
