// The data grid over 100 000 payment rows: opening, scrolling a page, scrolling to the end,
// a local sort by title and one keystroke in the filter row. Runs offscreen unless a display
// platform is chosen; the database is a fresh copy of the register template. "--demo" shows
// the grid with every panel on instead (run it on a display to look at it).

#include "platform/db/ConnectionSettings.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/DataSetModel.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int kRows = 100000;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void report(const char *what, const QElapsedTimer &timer)
{
    out() << QString::fromLatin1(what).leftJustified(34)
          << QString::number(timer.nsecsElapsed() / 1e6, 'f', 1) << " ms\n";
    out().flush();
}

void fillPayments(Db::Database &database)
{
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
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}

void processEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    const bool demo = argc > 1 && qstrcmp(argv[1], "--demo") == 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !demo)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.fdb"));
    if (!QFile::copy(QString::fromUtf8(VIRDA_TEMPLATE_DB), path)) {
        out() << "cannot copy the template database\n";
        return 1;
    }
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
    transaction.start();
    Db::DataSet pays(database, transaction);
    pays.setSelectSql(QStringLiteral(
        "select id, firm_id, paydate, kind, cost, descr from pay order by id"));
    Grid::DBGrid grid;
    Grid::Column kind(QStringLiteral("KIND"), QStringLiteral("Платёж|Вид"));
    kind.pickList = {QStringLiteral("Членские"), QStringLiteral("Вступительный"),
                     QStringLiteral("ВВ"), QStringLiteral("ОДО")};
    kind.keyList = {QStringLiteral("членские"), QStringLiteral("вст"), QStringLiteral("ВВ"),
                    QStringLiteral("ОДО")};
    Grid::Column id(QStringLiteral("ID"), QStringLiteral("Номер"));
    id.footer = Grid::FooterKind::Count;
    Grid::Column cost(QStringLiteral("COST"), QStringLiteral("Платёж|Сумма - сумма платежа"), 130);
    cost.footer = Grid::FooterKind::Sum;
    grid.setColumns({id, {QStringLiteral("PAYDATE"), QStringLiteral("Платёж|Дата")}, kind, cost,
                     {QStringLiteral("DESCR"), QStringLiteral("Описание"), 200}});
    grid.setFilterRowVisible(true);
    grid.resize(1200, 800);
    if (app.arguments().contains(QStringLiteral("--demo"))) {
        pays.open();
        grid.setDataSet(&pays);
        return showDemo(app, grid, pays, 20);
    }

    timer.restart();
    pays.open();
    grid.setDataSet(&pays);
    grid.show();
    processEvents();
    report("open and show (first page)", timer);

    QScrollBar *bar = grid.view()->verticalScrollBar();
    timer.restart();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    grid.view()->viewport()->repaint();
    report("scroll one page", timer);

    timer.restart();
    pays.fetchAll();
    processEvents();
    report("fetch all 100 000 rows", timer);

    timer.restart();
    bar->setValue(bar->maximum() / 2);
    grid.view()->viewport()->repaint();
    report("jump to the middle and paint", timer);

    timer.restart();
    grid.sortByColumn(grid.columnIndex(QStringLiteral("COST")));
    grid.view()->viewport()->repaint();
    report("local sort by money", timer);

    timer.restart();
    grid.sortByColumn(grid.columnIndex(QStringLiteral("DESCR")));
    grid.view()->viewport()->repaint();
    report("local sort by text", timer);

    timer.restart();
    grid.setFilterText(grid.columnIndex(QStringLiteral("DESCR")), QStringLiteral("7"));
    grid.view()->viewport()->repaint();
    report("filter row keystroke (text)", timer);
    out() << "  rows left: " << pays.rowCount() << "\n";

    timer.restart();
    grid.setFilterText(grid.columnIndex(QStringLiteral("COST")), QStringLiteral(">50000"));
    grid.view()->viewport()->repaint();
    report("filter row keystroke (money)", timer);
    out() << "  rows left: " << pays.rowCount() << "\n";

    timer.restart();
    grid.clearFilter();
    grid.view()->viewport()->repaint();
    report("clear the filter", timer);
    return 0;
}
