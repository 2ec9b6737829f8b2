// The firm register in a grid with its footer visible, against the raw client API reading the
// same statement to its end: how soon the first rows are painted, how soon every total is
// there, and how many passes over all rows a move of the cursor costs. Uses the database of
// bench_firm_register (made here when it is missing). Runs offscreen unless a display platform
// is chosen.

#include "BenchSupport.h"
#include "FetchTiming.h"
#include "RawRegisterFetch.h"
#include "RegisterStatement.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/FooterTotals.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTableView>
#include <QTextStream>

namespace {

constexpr int kRuns = 3;
constexpr int kCursorMoves = 200;



struct GridRun
{
    double firstPaintMs = 1e12;
    double totalsMs = 1e12;
    int rows = 0;
    int passesPerMoves = 0; // over kCursorMoves moves
    QString balance;
};

// The firm grid's footers: the row count under the name, sums under the account columns.
QList<Grid::Column> registerColumns()
{
    Grid::Column name(QStringLiteral("NAME"), QStringLiteral("Название"));
    name.footer = Grid::FooterKind::Count;
    QList<Grid::Column> columns{name, {QStringLiteral("SHORTNAME"), QStringLiteral("Кратко")},
                                {QStringLiteral("INN"), QStringLiteral("ИНН")}};
    for (const char *field : {"VV", "PAID_VV", "ODO", "PAID_ODO", "BILL_CHV", "PAID_CHV",
                              "BALANS_CHV", "INSURE_SUM"}) {
        Grid::Column sum(QString::fromLatin1(field), QString::fromLatin1(field));
        sum.footer = Grid::FooterKind::Sum;
        columns.append(sum);
    }
    return columns;
}

GridRun openInGrid(Db::Database &database)
{
    GridRun run;
    Db::Transaction transaction(database);
    Db::DataSet firms(database, transaction);
    firms.setSelectSql(QString::fromLatin1(kRegisterSql));
    firms.setParameter(QStringLiteral("bf"), QStringLiteral("С"));
    Grid::DBGrid grid;
    grid.setColumns(registerColumns());
    grid.setFooterVisible(true);
    grid.resize(1400, 800);
    QElapsedTimer timer;
    timer.start();
    firms.open();
    grid.setDataSet(&firms);
    grid.show();
    grid.view()->viewport()->repaint();
    run.firstPaintMs = elapsedMs(timer);
    const Grid::FooterTotals *totals = grid.footerTotals();
    while (!totals->isComplete())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    run.totalsMs = elapsedMs(timer);
    run.rows = firms.rowCount();
    run.balance = grid.footerText(grid.columnIndex(QStringLiteral("BALANS_CHV")));

    const int passes = totals->fullPasses();
    for (int move = 0; move < kCursorMoves; ++move) {
        firms.setCurrentRow((move * 97) % firms.rowCount());
        QCoreApplication::processEvents();
    }
    run.passesPerMoves = totals->fullPasses() - passes;
    grid.setDataSet(nullptr);
    firms.close();
    transaction.commit();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    preferOffscreen();
    QApplication app(argc, argv);
    return runOnBenchDatabase(app.arguments(), [](Db::Database &database, const QString &path) {
        RawRegisterFetch raw(path.toUtf8());
        const QByteArray sql = QByteArray(kRegisterSql).replace(":bf", "?");
        GridRun best;
        double rawMs = 1e12;
        for (int i = 0; i < kRuns; ++i) { // alternated, so that both see the same cache
            const GridRun run = openInGrid(database);
            best.firstPaintMs = qMin(best.firstPaintMs, run.firstPaintMs);
            best.totalsMs = qMin(best.totalsMs, run.totalsMs);
            best.rows = run.rows;
            best.passesPerMoves = qMax(best.passesPerMoves, run.passesPerMoves);
            best.balance = run.balance;
            rawMs = qMin(rawMs, raw.run(sql, QStringLiteral("С").toUtf8()).totalMs);
        }
        out() << QStringLiteral("firm register in a grid with footers, %1 rows, best of %2:\n")
                     .arg(best.rows)
                     .arg(kRuns);
        out() << QStringLiteral("raw full fetch                 %1 ms\n").arg(rawMs, 8, 'f', 1);
        out() << QStringLiteral("first rows painted             %1 ms   ratio %2 (goal 0.2)\n")
                     .arg(best.firstPaintMs, 8, 'f', 1)
                     .arg(best.firstPaintMs / rawMs, 0, 'f', 2);
        out() << QStringLiteral("totals complete                %1 ms   ratio %2 (goal 1.3)\n")
                     .arg(best.totalsMs, 8, 'f', 1)
                     .arg(best.totalsMs / rawMs, 0, 'f', 2);
        out() << QStringLiteral("full passes in %1 cursor moves  %2\n")
                     .arg(kCursorMoves)
                     .arg(best.passesPerMoves);
        out() << QStringLiteral("balance total                  %1\n").arg(best.balance);
        return 0;
    });
}
