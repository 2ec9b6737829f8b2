// The firm register window on 20 000 firms and 1 000 000 bills and payments, against the raw
// client API running the same statements in the same run: how soon the first screen is
// painted, how soon the footers are complete, how much memory a fetched firm row takes
// against the text it shows, and what a move to the next firm costs with the detail panel
// open. Uses the database of bench_firm_register (made here when it is missing). Runs
// offscreen unless a display platform is chosen.

#include "BenchSettingsHome.h"
#include "BenchSupport.h"
#include "RawRegisterFetch.h"

#include "firms/TfrmFirm.h"
#include "platform/db/ConnectionSettings.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/FooterTotals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTextStream>

#include <unistd.h>

namespace {

constexpr int kRuns = 3;
constexpr int kMoves = 30;



// The resident memory of the process, in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

struct WindowRun
{
    double firstScreenMs = 1e12;
    double totalsMs = 1e12;
    double movesMs = 1e12;
    int rows = 0;
    double bytesPerRow = 0;
    double textPerRow = 0;
    QByteArray firmSql;
    QList<QByteArray> detailSql;
    QList<QByteArray> movedTo; // the firm keys the moves went to
};

// The UTF-8 size of what the rows show, field by field.
double textPerRow(const Db::DataSet &firms)
{
    qint64 bytes = 0;
    for (int row = 0; row < firms.rowCount(); ++row) {
        for (int field = 0; field < firms.fieldCount(); ++field)
            bytes += firms.displayText(row, field).toUtf8().size();
    }
    return firms.rowCount() ? double(bytes) / firms.rowCount() : 0;
}

WindowRun openWindow(Db::Database &database, bool measureMemory)
{
    WindowRun run;
    Db::Transaction transaction(database);
    const Framework::WindowContext context{&database, &transaction, {}};
    QElapsedTimer timer;
    timer.start();
    auto *firms = new Firms::TfrmFirm(context);
    firms->setAttribute(Qt::WA_DeleteOnClose, false);
    firms->resize(1400, 900);
    firms->show();
    firms->DBGridEh1->view()->viewport()->repaint();
    run.firstScreenMs = elapsedMs(timer);
    const int firstRows = firms->fdsFirm->rowCount();
    const qint64 firstScreenBytes = residentBytes();
    const Grid::FooterTotals *totals = firms->DBGridEh1->footerTotals();
    while (!totals->isComplete())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    run.totalsMs = elapsedMs(timer);
    run.rows = firms->fdsFirm->rowCount();
    if (measureMemory && run.rows > firstRows) {
        run.bytesPerRow = double(residentBytes() - firstScreenBytes) / (run.rows - firstRows);
        run.textPerRow = textPerRow(*firms->fdsFirm);
    }
    run.firmSql = rawStatement(firms->fdsFirm->effectiveSelectSql());
    for (Db::DataSet *detail : {firms->fdsPI, firms->fdsPay, firms->fdsPerson, firms->fdsPhone,
                                firms->fdsFirmCheck})
        run.detailSql.append(rawStatement(detail->effectiveSelectSql()));

    // the next firm, with the panel open: five detail statements each time
    firms->fdsFirm->setCurrentRow(0);
    firms->DBGridEh1->openDetail(0);
    QCoreApplication::processEvents();
    timer.restart();
    for (int move = 1; move <= kMoves; ++move) {
        firms->fdsFirm->next();
        QCoreApplication::processEvents();
        run.movedTo.append(firms->fdsFirm->value(QStringLiteral("ID")).toByteArray());
    }
    run.movesMs = elapsedMs(timer);
    firms->close();
    delete firms;
    transaction.commit();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    preferOffscreen();
    QApplication app(argc, argv);
    const BenchSettingsHome home;
    return runOnBenchDatabase(app.arguments(), [](Db::Database &database, const QString &path) {
        RawRegisterFetch raw(path.toUtf8());
        WindowRun best;
        double rawMs = 1e12;
        double rawMovesMs = 1e12;
        for (int i = 0; i < kRuns; ++i) { // alternated, so that both see the same cache
            const WindowRun run = openWindow(database, i == 0);
            best.firstScreenMs = qMin(best.firstScreenMs, run.firstScreenMs);
            best.totalsMs = qMin(best.totalsMs, run.totalsMs);
            best.movesMs = qMin(best.movesMs, run.movesMs);
            best.rows = run.rows;
            if (i == 0) {
                best.bytesPerRow = run.bytesPerRow;
                best.textPerRow = run.textPerRow;
            }
            rawMs = qMin(rawMs, raw.run(run.firmSql, QStringLiteral("С").toUtf8()).totalMs);
            QElapsedTimer timer;
            timer.start();
            for (const QByteArray &firm : run.movedTo) {
                for (const QByteArray &sql : run.detailSql)
                    raw.run(sql, firm);
            }
            rawMovesMs = qMin(rawMovesMs, elapsedMs(timer));
        }
        out() << QStringLiteral("firm register window, %1 firms listed, best of %2:\n")
                     .arg(best.rows)
                     .arg(kRuns);
        out() << QStringLiteral("raw full fetch of its statement   %1 ms\n").arg(rawMs, 8, 'f', 1);
        out() << QStringLiteral("first screen painted              %1 ms   ratio %2 (goal 0.2)\n")
                     .arg(best.firstScreenMs, 8, 'f', 1)
                     .arg(best.firstScreenMs / rawMs, 0, 'f', 2);
        out() << QStringLiteral("footers complete                  %1 ms   ratio %2 (goal 1.3)\n")
                     .arg(best.totalsMs, 8, 'f', 1)
                     .arg(best.totalsMs / rawMs, 0, 'f', 2);
        out() << QStringLiteral("memory per fetched firm row       %1 bytes, its text %2 bytes, "
                                "ratio %3 (goal 2)\n")
                     .arg(best.bytesPerRow, 0, 'f', 0)
                     .arg(best.textPerRow, 0, 'f', 0)
                     .arg(best.textPerRow > 0 ? best.bytesPerRow / best.textPerRow : 0, 0, 'f',
                          2);
        out() << QStringLiteral("%1 moves with the panel open      %2 ms, the five detail "
                                "statements raw %3 ms, ratio %4 (goal 1.5)\n")
                     .arg(kMoves)
                     .arg(best.movesMs, 0, 'f', 1)
                     .arg(rawMovesMs, 0, 'f', 1)
                     .arg(best.movesMs / rawMovesMs, 0, 'f', 2);
        return 0;
    });
}
