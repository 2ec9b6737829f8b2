// Exports of 100 000 grid rows (payments with their firm) to CSV and XLS, from opening the
// dataset to the file written, against the floor: the raw client API reading the same
// statement to its end plus writing the exported text, line by line, into a file. Uses the
// database of bench_firm_register (made here when it is missing). Runs offscreen unless a
// display platform is chosen.

#include "BenchSupport.h"
#include "RawRegisterFetch.h"

#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/ExportFormat.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

namespace {

constexpr int kRuns = 3;

const char kPaymentsSql[] =
    "select first 100000 p.id, p.paydate, p.kind, p.cost, f.shortname, f.inn "
    "from pay p join firm f on f.id = p.firm_id order by p.id";

double exportThroughGrid(Db::Database &database, const QString &fileName,
                         Grid::ExportFormat format)
{
    QElapsedTimer timer;
    timer.start();
    Db::Transaction transaction(database);
    Db::DataSet pays(database, transaction);
    pays.setSelectSql(QString::fromLatin1(kPaymentsSql));
    Grid::DBGrid grid;
    grid.setDataSet(&pays);
    pays.open();
    grid.exportToFile(fileName, format);
    const double ms = elapsedMs(timer);
    pays.close();
    transaction.commit();
    return ms;
}

// The text the export made, written again as plain lines.
double writePlain(const QString &exported, const QString &fileName)
{
    QFile source(exported);
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the export");
    QList<QByteArray> lines = source.readAll().split('\n');
    QElapsedTimer timer;
    timer.start();
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write");
    for (const QByteArray &line : std::as_const(lines)) {
        file.write(line);
        file.write("\n");
    }
    file.close();
    return elapsedMs(timer);
}

} // namespace

int main(int argc, char *argv[])
{
    preferOffscreen();
    QApplication app(argc, argv);
    return runOnBenchDatabase(app.arguments(), [](Db::Database &database, const QString &path) {
        QTemporaryDir work;
        RawRegisterFetch raw(path.toUtf8());
        double fetch = 1e12;
        qint64 rows = 0;
        for (int i = 0; i < kRuns; ++i) {
            const FetchTiming timing = raw.run(QByteArray(kPaymentsSql), QByteArray());
            fetch = qMin(fetch, timing.totalMs);
            rows = timing.rows;
        }
        const QString csv = work.filePath(QStringLiteral("pays.csv"));
        double plain = 1e12;
        struct Format
        {
            const char *name;
            Grid::ExportFormat format;
            QString file;
        };
        for (const Format &format : {Format{"CSV", Grid::ExportFormat::Csv, csv},
                                     Format{"XLS", Grid::ExportFormat::Xls,
                                            work.filePath(QStringLiteral("pays.xls"))}}) {
            double ours = 1e12;
            for (int i = 0; i < kRuns; ++i) {
                malloc_trim(0);
                ours = qMin(ours, exportThroughGrid(database, format.file, format.format));
            }
            if (plain > 1e11) {
                for (int i = 0; i < kRuns; ++i)
                    plain = qMin(plain, writePlain(csv, work.filePath(QStringLiteral("plain.txt"))));
            }
            const double floor = fetch + plain;
            out() << QStringLiteral("%1 export of %2 rows, best of %3: ours %4 ms; floor %5 ms "
                                    "(raw fetch %6 ms + plain write %7 ms); ratio %8\n")
                         .arg(QString::fromLatin1(format.name))
                         .arg(rows)
                         .arg(kRuns)
                         .arg(ours, 0, 'f', 0)
                         .arg(floor, 0, 'f', 0)
                         .arg(fetch, 0, 'f', 0)
                         .arg(plain, 0, 'f', 0)
                         .arg(ours / floor, 0, 'f', 2);
            out().flush();
        }
        return 0;
    });
}
