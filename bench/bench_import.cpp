// A payment import of 100 000 movements into a register of 20 000 firms, with its log lines,
// against the floor: the same rows written by one prepared insert in one transaction
// through platform/db's statement, bound values and nothing else. The database is made
// beside the benchmark register (a copy of the template with the firms) when missing.

#include "BenchSupport.h"

#include "firms/PaymentImport.h"
#include "platform/accounting/PaymentReader.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QFile>

#include <vector>

namespace {

// The firm count; the movements' INNs run over kFirms + 100 values, so the last 100 of every 20
// 100 rows name an INN that no firm holds, which is 400 of the 100 000 rows.
constexpr int kFirms = 20000;
constexpr int kMovements = 100000;
constexpr int kRuns = 3;
constexpr int kYear = 2024;

// Serves the prepared list to the import as its source of movements, in list order; the year
// argument of read is ignored.
class ListedMovements : public Accounting::PaymentReader
{
public:
    std::vector<Accounting::Movement> movements;
    // Hands each movement to take in turn and stops at the first one take refuses, so the import
    // can end the reading early.
    void read(int, const Take &take) override
    {
        for (const Accounting::Movement &movement : movements) {
            if (!take(movement))
                return;
        }
    }
    QString sourceName() const override { return QStringLiteral("список"); }
};

QString ensureImportDatabase(const QString &folder)
{
    // Firm ids run 1..kFirms with INN 7700000000 + id, which are the INNs that movements() aims
    // at; every row goes into one transaction, so nothing is kept unless commit is reached.
    return ensureOwnDatabase(folder, QStringLiteral("import-20k.fdb"), [](const QString &path) {
        const std::unique_ptr<Db::Database> database = openBenchDatabase(path);
        Db::Transaction transaction(*database);
        Db::Query insert(*database, transaction);
        insert.setSql(QStringLiteral("insert into firm (id, opf, name, shortname, inn, ogrn) "
                                     "values (?, 'ООО', ?, ?, ?, ?)"));
        for (int firm = 1; firm <= kFirms; ++firm) {
            const QString name = QStringLiteral("Фирма %1").arg(firm);
            insert.setParameters({firm, name, name, 7700000000LL + firm, 1027700000000LL + firm});
            insert.execute();
        }
        transaction.commit();
    });
}

// Builds the same 100 000 rows on every call; row 5, for example, gets 2024-06-06 10:00, amount
// 100005, INN 7700000006 and identity …-000000000001/2.
std::vector<Accounting::Movement> movements()
{
    std::vector<Accounting::Movement> made;
    made.reserve(kMovements);
    const QString texts[] = {QStringLiteral("Членские взносы за %1 месяц ООО 'Фирма'"),
                             QStringLiteral("Взнос в компенсационный фонд ОДО, счет %1"),
                             QStringLiteral("Взнос в КФ ВВ по счету %1")};
    for (int row = 0; row < kMovements; ++row) {
        Accounting::Movement movement;
        // The day stays within 1..28, so every month of the year has it.
        movement.moment = QDateTime(QDate(kYear, 1 + row % 12, 1 + row % 28), QTime(10, 0));
        movement.amount = 100000 + row;
        movement.debitAccount = QStringLiteral("51");
        movement.creditAccount = QStringLiteral("76.09");
        // Row 20000 gives 7700000000 + 1 + 20000 = 7700020001, above the last firm's 7700020000,
        // so it matches no firm; row 20100 wraps to firm 1 again.
        movement.inn = QString::number(7700000000LL + 1 + row % (kFirms + 100)); // some match none
        // Cycles through the three payment texts, each numbered with its row.
        movement.text = texts[row % 3].arg(row);
        // a recorder's key and line number, as 1C 8 names a movement
        movement.identity = QStringLiteral("5f3c2a10-0000-11ee-8000-%1/%2")
                                .arg(row / 4, 12, 10, QLatin1Char('0'))
                                .arg(1 + row % 4);
        made.push_back(movement);
    }
    return made;
}

// The floor gives each row a firm by position rather than by INN; it times only the prepared
// inserts and their single commit.
double floorMs(Db::Database &database, const std::vector<Accounting::Movement> &rows)
{
    QElapsedTimer timer;
    timer.start();
    Db::Transaction transaction(database);
    Db::Query insert(database, transaction);
    insert.setSql(QStringLiteral("insert into pay (firm_id, paydate, descr, cost, kind, bf, y, "
                                 "source, import_key) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Prepared once, so each execute in the loop only binds new values.
    insert.prepare();
    int index = 0;
    for (const Accounting::Movement &movement : rows) {
        // Firms cycle by row: row 0 goes to firm 1, row 19999 to firm 20000 and row 20000 to firm
        // 1 again.
        insert.setParameters({1 + index++ % kFirms, movement.moment.date(), movement.text.toLower(),
                              QVariant::fromValue(Db::Decimal(movement.amount, 2)),
                              QStringLiteral("членские"), QVariant(), kYear,
                              QStringLiteral("floor"),
                              QStringLiteral("1С 8 ") + movement.identity});
        insert.execute();
    }
    transaction.commit();
    // Read before the delete, so that clearing the floor rows stays out of the timing.
    const double ms = elapsedMs(timer);
    // Only rows tagged 'floor' are removed, so the floor leaves the pay table as it found it.
    database.queryValue(QStringLiteral("delete from pay where source = 'floor'"));
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        // With no argument, the benchmark folder is /tmp/virda-bench.
        const QString folder = app.arguments().value(1, QStringLiteral("/tmp/virda-bench"));
        const QString path = ensureImportDatabase(folder);
        const std::unique_ptr<Db::Database> database = openBenchDatabase(path);
        ListedMovements source;
        source.movements = movements();
        // Each best time starts far above any real timing, so the first qMin always takes a real
        // measurement.
        double firstMs = 1e12;
        double againMs = 1e12;
        double rawMs = 1e12;
        Firms::ImportResult result;
        // Each call builds a fresh PaymentImport and overwrites result, so the counts printed come
        // from the last call, the re-import of the unchanged year.
        const auto timed = [&](double &best) {
            QElapsedTimer timer;
            timer.start();
            result = Firms::PaymentImport(*database, Firms::PaymentSource::Accounting8, kYear)
                         .run(source);
            best = qMin(best, elapsedMs(timer));
        };
        for (int run = 0; run < kRuns; ++run) {
            // an empty year first, then the same year read again unchanged
            database->queryValue(QStringLiteral("delete from pay where source is not null"));
            database->queryValue(QStringLiteral("delete from pay_unmatched"));
            timed(firstMs);
            // Runs on the rows the previous call stored, so it measures reading the same year
            // again.
            timed(againMs);
            // Measured in the same run as the imports; floorMs removes its own rows.
            rawMs = qMin(rawMs, floorMs(*database, source.movements));
        }
        out() << QStringLiteral("payment import of %1 movements (%2 stored, %3 for review, %4 log "
                                "lines), best of %5:\n")
                     .arg(kMovements)
                     .arg(result.stored)
                     .arg(result.unmatched)
                     .arg(result.log.size())
                     .arg(kRuns);
        out() << QStringLiteral("prepared inserts in one transaction %1 ms\n").arg(rawMs, 8, 'f', 1);
        // The ratio is import time over floor time; 650 ms against 500 ms gives 1.30, exactly the
        // goal.
        out() << QStringLiteral("import into an empty year           %1 ms   ratio %2 (goal 1.3)\n")
                     .arg(firstMs, 8, 'f', 1)
                     .arg(firstMs / rawMs, 0, 'f', 2);
        out() << QStringLiteral("the same year imported again        %1 ms   ratio %2 (goal 1.3)\n")
                     .arg(againMs, 8, 'f', 1)
                     .arg(againMs / rawMs, 0, 'f', 2);
        // Zero only when every run finished; any error is printed and main returns 1.
        return 0;
    } catch (const Db::Error &error) {
        out() << error.userText() << QLatin1Char('\n');
    } catch (const std::exception &error) {
        out() << QString::fromUtf8(error.what()) << QLatin1Char('\n');
    }
    return 1;
}
