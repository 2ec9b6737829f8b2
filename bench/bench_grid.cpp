// The data grid over 100 000 payment rows: opening, scrolling a page, scrolling to the end,
// then local sorts by money and by text, keystrokes in the filter row and clearing the filter,
// each timed side by side with a bare C++ loop doing the same work on the same values (best
// of BENCH_GRID_RUNS runs, 3 by default, in CPU time of the thread; the ratio printed). Runs
// offscreen unless a display platform is chosen; the database is a fresh copy of the register
// template. "--demo" shows the grid with every panel on instead (run it on a display).

#include "platform/db/ConnectionSettings.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/DataSetModel.h"

#include <QApplication>
#include <QCollator>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <numeric>
#include <vector>

namespace {

// This is the number of payments fillPayments makes. It must be a multiple of 100, because the
// statement builds it as hundreds times 100.
constexpr int kRows = 100000;

// A function-local static: the stream over stdout is made on the first call and shared by every
// later one.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Prints the label padded to 34 columns and the timer's wall-clock time in ms with one decimal.
// The flush puts each line out as soon as its step ends.
void report(const char *what, const QElapsedTimer &timer)
{
    out() << QString::fromLatin1(what).leftJustified(34)
          << QString::number(timer.nsecsElapsed() / 1e6, 'f', 1) << " ms\n";
    out().flush();
}

// Fills the template copy with one firm and kRows payments in two statements. The recursive range
// r runs from 0 to kRows/100−1, that is 0 to 999. s crosses it with its first 100 values as i =
// a·100 + b, giving 0 to 99 999: a=3, b=42 gives i=342 and payment id 343. The kind cycles by i
// mod 4, and the cost is a remainder divided by 100.0, so i=1 gives 1047.29.
void fillPayments(Db::Database &database)
{
    // One firm with id 1, which every generated payment points at.
    database.queryValue(QStringLiteral(
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(1, 'ООО', 'Альфа строй', 'Альфа', 7701000001, 1027700000001)"));
    // no PSQL variables here: the client takes ":name" for a parameter
    database.queryValue(QStringLiteral(
        "insert into pay (id, firm_id, paydate, kind, cost, descr) "
        "with recursive r (n) as (select 0 from rdb$database union all "
        "select n + 1 from r where n < %1), "
        "s (i) as (select a.n * %2 + b.n from r a cross join r b where b.n < %2) "
        "select i + 1, 1, dateadd(mod(i * 7919, 3650) day to date '2015-01-01'), "
        "case mod(i, 4) when 0 then 'членские' when 1 then 'вст' when 2 then 'ВВ' "
        "else 'ОДО' end, mod(i * 104729, 10000000) / 100.0, 'Платёж номер ' || i from s")
                            .arg(kRows / 100 - 1)
                            .arg(100));
}

// With "--demo": the grid with every panel on, for a look at it, shown for `seconds`.
int showDemo(QApplication &app, Grid::DBGrid &grid, Db::DataSet &pays, int seconds)
{
    // Turns every panel on, then applies a sort, a filter, a search, an open detail and a
    // selection of column 3 in rows 4 to 7, so each feature shows at once.
    grid.setWindowTitle(QStringLiteral("Платежи"));
    grid.setFooterVisible(true);
    grid.setSearchPanelVisible(true);
    grid.setExtraPanelVisible(true);
    grid.setDetailPanelEnabled(true);
    grid.setFrozenColumnCount(1);
    auto *tabs = new QTabWidget;
    tabs->addTab(new QLabel(QStringLiteral("  Подробности платежа")), QStringLiteral("Платёж"));
    tabs->addTab(new QLabel(QStringLiteral("  Фирма")), QStringLiteral("Фирма"));
    grid.setDetailWidget(tabs);
    // The providers are called per title and per cell: column 3 gets a bold title, and a blue
    // background where its value's units exceed 9 000 000.
    grid.setTitleFontProvider([](int column, QFont &font) { font.setBold(column == 3); });
    grid.setCellStyleProvider([](const Grid::CellContext &cell, Grid::CellStyle &style) {
        if (cell.column == 3 && cell.value.value<Db::Decimal>().units() > 9000000)
            style.background = QColor(0xC4, 0xE4, 0xFF);
    });
    grid.resize(1500, 900);
    grid.show();
    grid.sortByColumn(3);
    grid.sortByColumn(1, true);
    grid.setFilterText(4, QStringLiteral("номер 1"));
    grid.setSearchText(QStringLiteral("номер 12"));
    pays.setCurrentRow(2);
    grid.openDetail(2);
    grid.view()->selectionModel()->select(
        QItemSelection(grid.model()->index(4, 3), grid.model()->index(7, 3)),
        QItemSelectionModel::Select);
    // The event loop runs until the timer quits it after `seconds`; its return value becomes the
    // exit code.
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}

void processEvents()
{
    // The second pass picks up events posted while the first was being handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}


int runCount()
{
    // Unset, zero, negative or non-numeric values give the default of 3; BENCH_GRID_RUNS=5 gives
    // 5.
    const int runs = qEnvironmentVariableIntValue("BENCH_GRID_RUNS");
    return runs > 0 ? runs : 3;
}

// CPU time of this thread: other programs on a busy machine do not count.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds are joined into milliseconds: 2 s and 500 000 000 ns give 2500 ms.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One operation of the grid against the bare loop doing its work: the best run of each.
struct SideBySide
{
    const char *what;
    // Both times start at 1e12 so that the first run sets them through qMin.
    double gridMs = 1e12;
    double bareMs = 1e12;
};

void reportSideBySide(const SideBySide &row)
{
    out() << QString::fromLatin1(row.what).leftJustified(34)
          << QStringLiteral("grid %1 ms   bare loop %2 ms   ratio %3\n")
                 .arg(row.gridMs, 7, 'f', 2)
                 .arg(row.bareMs, 7, 'f', 2)
                 .arg(row.gridMs / qMax(row.bareMs, 1e-3), 5, 'f', 1);
    out().flush();
}

// The same values as plain C++ containers: what a hand-written loop would work on.
struct BareValues
{
    std::vector<qint64> costUnits; // cents
    std::vector<QString> descriptions;
};

// Reads every row the dataset holds, so it sees all 100 000 only after fetchAll. A cost that
// cannot be rescaled to two places falls back to a default Decimal.
BareValues bareValues(const Db::DataSet &pays)
{
    BareValues values;
    const int cost = pays.fieldIndex(QStringLiteral("COST"));
    const int descr = pays.fieldIndex(QStringLiteral("DESCR"));
    for (int row = 0; row < pays.rowCount(); ++row) {
        values.costUnits.push_back(
            pays.value(row, cost).value<Db::Decimal>().rescaled(2).value_or(Db::Decimal()).units());
        values.descriptions.push_back(pays.value(row, descr).toString());
    }
    return values;
}

std::vector<int> bareSortByMoney(const BareValues &values)
{
    // Pairs compare by cents, then by row index, so equal amounts keep their row order. Cents of
    // 500, 200 and 500 in rows 0, 1 and 2 give the order 1, 0, 2.
    std::vector<std::pair<qint64, int>> keyed(values.costUnits.size());
    for (size_t i = 0; i < keyed.size(); ++i)
        keyed[i] = {values.costUnits[i], int(i)};
    std::sort(keyed.begin(), keyed.end());
    std::vector<int> order(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].second;
    return order;
}

std::vector<int> bareSortByText(const BareValues &values)
{
    // Russian collation, case-insensitive, with numeric mode so that runs of digits compare as
    // numbers: "номер 9" sorts before "номер 10".
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // One sort key per text is built up front, so each comparison works on keys and not on the
    // strings.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(values.descriptions.size());
    for (const QString &text : values.descriptions)
        keys.push_back(collator.sortKey(text));
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&keys](int a, int b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        // Equal keys fall back to the row index, which gives one fixed order.
        return c != 0 ? c < 0 : a < b;
    });
    return order;
}

// Keeps the rows of `order`, in that order, whose description holds the digit 7 and whose cost
// exceeds `moreThanCents`. A value of -1 lets every nonnegative cost through, and 5 000 000 cents
// matches the grid's ">50000".
std::vector<int> bareFilter(const BareValues &values, const std::vector<int> &order,
                            qint64 moreThanCents)
{
    std::vector<int> shown;
    shown.reserve(order.size());
    const QString digit = QStringLiteral("7");
    for (const int row : order) {
        if (values.descriptions[size_t(row)].contains(digit, Qt::CaseInsensitive)
            && values.costUnits[size_t(row)] > moreThanCents)
            shown.push_back(row);
    }
    return shown;
}

// Sorts and filters through the grid, each beside the loop doing the same on the same values.
void compareWithBareLoops(Grid::DBGrid &grid, Db::DataSet &pays)
{
    // The values are copied once, outside the timed work, from the fully fetched dataset.
    const BareValues values = bareValues(pays);
    const int costColumn = grid.columnIndex(QStringLiteral("COST"));
    const int descrColumn = grid.columnIndex(QStringLiteral("DESCR"));
    SideBySide byMoney{"local sort by money"};
    SideBySide byText{"local sort by text"};
    SideBySide keystroke{"filter row keystroke (text)"};
    SideBySide secondKeystroke{"filter row keystroke (money)"};
    SideBySide clear{"clear the filter"};
    double paintMs = 1e12;
    // Each bare result is added to this checksum, which is printed at the end, so every loop's
    // result is used.
    size_t checksum = 0;
    int textLeft = 0;
    int moneyLeft = 0;
    // Runs the grid step and then the bare step, timing each in thread CPU time and keeping the
    // best so far.
    auto measure = [](SideBySide &row, const std::function<void()> &grid,
                      const std::function<void()> &bare) {
        double start = threadCpuMs();
        grid();
        row.gridMs = qMin(row.gridMs, threadCpuMs() - start);
        start = threadCpuMs();
        bare();
        row.bareMs = qMin(row.bareMs, threadCpuMs() - start);
    };
    // Each grid step ends in a synchronous repaint, so its time includes painting the visible
    // rows.
    auto repaint = [&grid] { grid.view()->viewport()->repaint(); };
    for (int run = 0, runs = runCount(); run < runs; ++run) {
        std::vector<int> sorted;
        // The order matters: the text sort fills `sorted`, which both filter loops and the clear
        // loop read, so it must run before them.
        measure(byMoney, [&] { grid.sortByColumn(costColumn); repaint(); },
                [&] { checksum += size_t(bareSortByMoney(values).front()); });
        measure(byText, [&] { grid.sortByColumn(descrColumn); repaint(); },
                [&] { sorted = bareSortByText(values); });
        measure(keystroke,
                [&] { grid.setFilterText(descrColumn, QStringLiteral("7")); repaint(); },
                [&] { checksum += bareFilter(values, sorted, -1).size(); });
        // The dataset's row count is read right after each filter and printed at the end.
        textLeft = pays.rowCount();
        // The grid's text filter is not cleared before the money filter is set, so the bare money
        // step applies both the digit test and the amount test.
        measure(secondKeystroke,
                [&] { grid.setFilterText(costColumn, QStringLiteral(">50000")); repaint(); },
                [&] { checksum += bareFilter(values, sorted, 5000000).size(); });
        moneyLeft = pays.rowCount();
        // Clearing is matched by copying the sorted order of all rows.
        measure(clear, [&] { grid.clearFilter(); repaint(); },
                [&] { checksum += std::vector<int>(sorted).size(); });
        // A repaint alone is timed as well, so its share of each grid time can be read off.
        const double start = threadCpuMs();
        repaint();
        paintMs = qMin(paintMs, threadCpuMs() - start);
        processEvents();
    }
    for (const SideBySide &row : {byMoney, byText, keystroke, secondKeystroke, clear})
        reportSideBySide(row);
    out() << QStringLiteral("  each grid time holds a repaint of the screen: %1 ms\n")
                 .arg(paintMs, 0, 'f', 2);
    out() << "  rows left after the keystrokes: " << textLeft << ", " << moneyLeft
          << " (checksum " << checksum % 1000 << ")\n";
}

} // namespace

int main(int argc, char *argv[])
{
    // Only the first argument is checked for --demo here. Offscreen is forced only when no
    // platform is set and no demo runs.
    const bool demo = argc > 1 && qstrcmp(argv[1], "--demo") == 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !demo)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.fdb"));
    // Each run works on a fresh copy of the template, in a temporary folder that is removed when
    // `dir` is destroyed.
    if (!QFile::copy(QString::fromUtf8(VIRDA_TEMPLATE_DB), path)) {
        out() << "cannot copy the template database\n";
        return 1;
    }
    // The copy is made readable and writable by its owner, whatever permissions it took from the
    // template.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Db::ConnectionSettings settings;
    settings.databaseName = path;
    settings.userName = QStringLiteral("SYSDBA");
    Db::Database database(settings);
    database.open();
    QElapsedTimer timer;
    timer.start();
    fillPayments(database);
    report("fill 100 000 payments", timer);

    Db::Transaction transaction(database);
    // The transaction is started explicitly before the dataset is opened on it.
    transaction.start();
    Db::DataSet pays(database, transaction);
    pays.setSelectSql(QStringLiteral(
        "select id, firm_id, paydate, kind, cost, descr from pay order by id"));
    Grid::DBGrid grid;
    // The pick list and the key list are given in the same order, so each shown name stands at the
    // index of its stored kind, for example "Вступительный" with "вст".
    Grid::Column kind(QStringLiteral("KIND"), QStringLiteral("Платёж|Вид"));
    kind.pickList = {QStringLiteral("Членские"), QStringLiteral("Вступительный"),
                     QStringLiteral("ВВ"), QStringLiteral("ОДО")};
    kind.keyList = {QStringLiteral("членские"), QStringLiteral("вст"), QStringLiteral("ВВ"),
                    QStringLiteral("ОДО")};
    Grid::Column id(QStringLiteral("ID"), QStringLiteral("Номер"));
    // ID gets a count footer and COST a sum footer.
    id.footer = Grid::FooterKind::Count;
    Grid::Column cost(QStringLiteral("COST"), QStringLiteral("Платёж|Сумма - сумма платежа"), 130);
    cost.footer = Grid::FooterKind::Sum;
    grid.setColumns({id, {QStringLiteral("PAYDATE"), QStringLiteral("Платёж|Дата")}, kind, cost,
                     {QStringLiteral("DESCR"), QStringLiteral("Описание"), 200}});
    grid.setFilterRowVisible(true);
    grid.resize(1200, 800);
    // The demo opens the dataset, shows the grid without timing and returns from there, skipping
    // every measurement.
    if (app.arguments().contains(QStringLiteral("--demo"))) {
        pays.open();
        grid.setDataSet(&pays);
        return showDemo(app, grid, pays, 20);
    }

    timer.restart();
    // Opening is timed together with attaching the grid, showing it and two passes of events, up
    // to the first page on screen.
    pays.open();
    grid.setDataSet(&pays);
    grid.show();
    processEvents();
    report("open and show (first page)", timer);

    QScrollBar *bar = grid.view()->verticalScrollBar();
    timer.restart();
    // One page step of the scroll bar, followed by a synchronous repaint.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    grid.view()->viewport()->repaint();
    report("scroll one page", timer);

    timer.restart();
    // All rows are fetched here, so the jump and the comparisons below work on the whole 100 000.
    pays.fetchAll();
    processEvents();
    report("fetch all 100 000 rows", timer);

    timer.restart();
    bar->setValue(bar->maximum() / 2);
    grid.view()->viewport()->repaint();
    report("jump to the middle and paint", timer);

    compareWithBareLoops(grid, pays);
    return 0;
}
