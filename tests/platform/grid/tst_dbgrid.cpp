/*
 * Tests the data grid against a small payment register in a test database. Before each test, init
 * inserts five payments for two firms, opens a dataset over them in id order, and builds a
 * six-column grid with a two-level title, a pick list and Sum and Count footers. cleanup removes
 * everything grid first, so each test starts from the same rows. Helpers list the dataset's ids in
 * their current order, read the texts a row shows, click a title, and make the one kind of row
 * change that a data-driven row names. The export test reads its files back with small readers for
 * tab text, CSV, HTML and RTF; the XLS test uses the python reader.
 */
#include "EventWatch.h"
#include "TestDatabase.h"
#include "XlsReader.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/GroupModel.h"
#include "platform/grid/DataSetModel.h"
#include "platform/grid/FooterTotals.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

using namespace Grid;

// The grid over a real payment register: model, editing, sorting, filtering, search, footer,
// layout, detail panel and every export format read back.
class tst_DBGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void modelShowsTheDataSet();
    void refusedValueStaysInEditState();
    void multiLevelTitles();
    void sortByTitleClicks();
    void currentRowShownWithoutFocus();
    void filterRow_data();
    void filterRow();
    void filterFollowsChanges_data();
    void filterFollowsChanges();
    void searchPanel();
    void searchByKeyboard();
    void printTurnsAndSplitsWideGrids();
    void downArrowPastThePanel();
    void footerSumsExactly();
    void footerWaitsForEveryRow();
    void footerFollowsChanges_data();
    void footerFollowsChanges();
    void columnLayoutRoundTrip();
    void frozenColumnsStayInPlace();
    void detailPanelAsksFirst();
    void detailPanelSpansTheView_data();
    void detailPanelSpansTheView();
    void closingWithTheDetailOpen_data();
    void closingWithTheDetailOpen();
    void rowsHaveFixedHeight();
    void exportsReadBack_data();
    void exportsReadBack();
    void xlsReadByAnotherReader();
    void groupsByColumns();
    void groupsFollowChanges();

private:
    // Maps a field name to the grid's column index. Tests use it after columns were moved and
    // compare it with visibleColumnOrder and the header's logical indexes, so it names a column
    // whatever its place on screen.
    int col(const QString &field) const { return m_grid->columnIndex(field); }
    QList<int> ids() const;
    QStringList shownRow(int row) const;
    void clickTitle(int column, Qt::KeyboardModifiers modifiers = {});
    void changeRow(const QString &change, int id, const QString &cost);

    // Owned in the order init builds them; cleanup resets them in reverse, so the grid goes before
    // the dataset it shows and the dataset before its transaction and database.
    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<Db::Database> m_database;
    std::unique_ptr<Db::Transaction> m_transaction;
    std::unique_ptr<Db::DataSet> m_pays;
    std::unique_ptr<DBGrid> m_grid;
};

void tst_DBGrid::init()
{
    // A fresh test database per test; a failing QVERIFY in init makes QtTest skip the test body.
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    m_database = m_test->connect();
    // Five payments: ids 1, 2 and 5 belong to firm 1 and ids 3 and 4 to firm 2. Id 5 is dated
    // 2023-12-31, so date order differs from id order. The costs -5000, 5000.50, 100.25, 0.01 and
    // 1234.56 sum exactly to 1335.32. Id 1's description holds a semicolon, double quotes and a
    // line break for the export readers.
    const char *setup[] = {
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(1, 'ООО', 'Альфа строй', 'Альфа', 7701000001, 1027700000001)",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(2, 'ООО', 'Бета', 'Бета', 7701000002, 1027700000002)",
        "insert into pay (id, firm_id, paydate, kind, cost, descr) values "
        "(1, 1, '2024-01-01', 'членские', -5000, 'возврат; ошибка \"банка\"\nвторая строка')",
        "insert into pay (id, firm_id, paydate, kind, cost) values "
        "(2, 1, '2024-01-15', 'членские', 5000.50)",
        "insert into pay (id, firm_id, paydate, kind, cost) values "
        "(3, 2, '2024-02-10', 'вст', 100.25)",
        "insert into pay (id, firm_id, paydate, kind, cost) values "
        "(4, 2, '2024-03-05', 'ВВ', 0.01)",
        "insert into pay (id, firm_id, paydate, kind, cost) values "
        "(5, 1, '2023-12-31', 'ОДО', 1234.56)",
    };
    // The rows are written through the connection before the dataset's transaction is started and
    // the dataset is opened.
    for (const char *sql : setup)
        m_database->queryValue(QString::fromUtf8(sql));
    m_transaction = std::make_unique<Db::Transaction>(*m_database);
    m_transaction->start();
    m_pays = std::make_unique<Db::DataSet>(*m_database, *m_transaction);
    // Id order is the order each test starts from, and the order that comes back when local
    // sorting is turned off.
    m_pays->setSelectSql("select id, firm_id, paydate, kind, cost, descr from pay order by id");
    m_pays->setUpdateTable("PAY");
    m_pays->setKeyFields("ID");
    m_pays->setAutoCommit(true);
    m_pays->open();

    m_grid = std::make_unique<DBGrid>();
    // '|' splits a title into levels and ' - ' splits off a tooltip: 'Платёж|Дата - дата
    // поступления' gives the levels Платёж and Дата and the tooltip 'дата поступления'.
    Column kind{"KIND", "Платёж|Вид"};
    // pickList and keyList are parallel: a stored key is shown as the text at the same position,
    // so 'вст' shows as 'Вступительный взнос', and choosing a text stores its key.
    kind.pickList = QStringList{"Членские взносы", "Вступительный взнос", "Взнос ВВ", "Взнос ОДО"};
    kind.keyList = QStringList{"членские", "вст", "ВВ", "ОДО"};
    Column cost{"COST", "Платёж|Сумма"};
    // The COST sum and the ID count feed the footer, the selection aggregate and the group totals
    // tested below.
    cost.footer = FooterKind::Sum;
    Column id{"ID", "Номер"};
    id.footer = FooterKind::Count;
    m_grid->setColumns({id, {"FIRM_ID", "Фирма"}, {"PAYDATE", "Платёж|Дата - дата поступления"},
                        kind, cost, {"DESCR", "Описание"}});
    m_grid->setDataSet(m_pays.get());
    m_grid->resize(900, 400);
}

void tst_DBGrid::cleanup()
{
    // The grid goes first because it refers to the dataset, and the dataset uses the transaction
    // and the database.
    m_grid.reset();
    m_pays.reset();
    m_transaction.reset();
    m_database.reset();
    m_test.reset();
}

QList<int> tst_DBGrid::ids() const
{
    // Ids in the dataset's current row order, which sorting and filtering change.
    QList<int> list;
    for (int row = 0; row < m_pays->rowCount(); ++row)
        list.append(m_pays->value(row, m_pays->fieldIndex("ID")).toInt());
    return list;
}

QStringList tst_DBGrid::shownRow(int row) const
{
    // The texts the model shows for a row, in on-screen column order with hidden columns left out;
    // exportsReadBack compares each exported row with it.
    QStringList cells;
    for (const int column : m_grid->visibleColumnOrder())
        cells.append(m_grid->model()->cellText(row, column));
    return cells;
}

void tst_DBGrid::clickTitle(int column, Qt::KeyboardModifiers modifiers)
{
    QHeaderView *header = m_grid->view()->horizontalHeader();
    // Aims at the middle of the section as the header viewport lays it out, so the click finds the
    // right title after columns were moved.
    const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                       header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, point);
}

// One change of the payment `id` through the dataset (a new row takes `id`), or in the
// database and then read again; `cost` is its new amount.
void tst_DBGrid::changeRow(const QString &change, int id, const QString &cost)
{
    const int costField = m_pays->fieldIndex("COST");
    // Both paths write the new cost straight into the table, past the dataset: 'reopen' reads all
    // rows again, 'refresh' only the row of `id`.
    if (change == "refresh" || change == "reopen") {
        m_database->queryValue(QString("update pay set cost = %1 where id = %2").arg(cost).arg(id));
        if (change == "reopen") {
            m_pays->reopen();
            return;
        }
        // The row is looked up by id because sorting or filtering may have moved it; indexOf gives
        // its current position.
        m_pays->setCurrentRow(int(ids().indexOf(id)));
        m_pays->refreshRecord();
    } else if (change.endsWith("edit")) {
        m_pays->setCurrentRow(int(ids().indexOf(id)));
        // The cost goes in as text, through the same parsing as a typed cell, so '-4000' and
        // '200.25' are parsed, not assigned.
        m_pays->setText(costField, cost);
        if (change == "edit")
            m_pays->post();
        else
            m_pays->cancel();
    } else if (change.endsWith("insert")) {
        // 'insert' and 'cancel insert' fill a new row for firm 2, dated 2024-04-01, kind 'ВВ',
        // with `id` as its key; only 'insert' posts it.
        m_pays->append();
        m_pays->setValue("ID", id);
        m_pays->setValue("FIRM_ID", 2);
        m_pays->setValue("PAYDATE", QDate(2024, 4, 1));
        m_pays->setValue("KIND", "ВВ");
        m_pays->setText(costField, cost);
        if (change == "insert")
            m_pays->post();
        else
            m_pays->cancel();
    } else {
        // Any other change name deletes the row; the data tables pass 'delete' with an empty cost.
        m_pays->setCurrentRow(int(ids().indexOf(id)));
        m_pays->deleteRecord();
    }
}

void tst_DBGrid::modelShowsTheDataSet()
{
    DataSetModel *model = m_grid->model();
    // Five rows and one column for each of the six Columns given in init.
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->columnCount(), 6);
    // Row 2 is id 3, whose stored key 'вст' is shown through the pick list.
    QCOMPARE(model->index(2, col("KIND")).data().toString(), QString("Вступительный взнос"));
    // Money shows with a comma and two decimals, so 5000.50 becomes '5000,50'; dates show as
    // dd.MM.yyyy.
    QCOMPARE(model->index(1, col("COST")).data().toString(), QString("5000,50"));
    QCOMPARE(model->index(1, col("PAYDATE")).data().toString(), QString("15.01.2024"));
    // Numbers align right; only the AlignRight bit is tested, whatever vertical flag comes with
    // it.
    QCOMPARE(model->index(1, col("COST")).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
             int(Qt::AlignRight));
    // the view's current row and the dataset's move together
    m_pays->setCurrentRow(3);
    QCOMPARE(m_grid->view()->currentIndex().row(), 3);
    m_grid->view()->setCurrentIndex(model->index(1, col("COST")));
    QCOMPARE(m_pays->currentRow(), 1);
    // a key list stores the key of the chosen text
    QVERIFY(model->setData(model->index(1, col("KIND")), "Взнос ОДО"));
    // Row 1 is id 2; the chosen text's key sits in the dataset at once and reaches the table with
    // post.
    QCOMPARE(m_pays->value(1, m_pays->fieldIndex("KIND")).toString(), QString("ОДО"));
    m_pays->post();
    QCOMPARE(m_database->queryValue("select kind from pay where id = 2").toString(),
             QString("ОДО"));
}

void tst_DBGrid::refusedValueStaysInEditState()
{
    // Row 2 is id 3, cost 100.25.
    QSignalSpy errors(m_grid.get(), &DBGrid::errorOccurred);
    DataSetModel *model = m_grid->model();
    const QModelIndex cost = model->index(2, col("COST"));
    // Text that does not parse as money is refused: setData returns false and the grid reports
    // exactly one error with a message.
    QVERIFY(!model->setData(cost, "сто рублей"));
    QCOMPARE(errors.count(), 1);
    QVERIFY(!errors.first().first().toString().isEmpty());
    // The refusal keeps the row in edit with the typed text, so the edit and display roles both
    // return it for the user to correct rather than dropping it.
    QCOMPARE(m_pays->state(), Db::DataSetState::Edit);
    QCOMPARE(m_pays->currentRow(), 2);
    QCOMPARE(cost.data(Qt::EditRole).toString(), QString("сто рублей"));
    QCOMPARE(cost.data().toString(), QString("сто рублей"));
    // typing it right takes the value exactly, with a Russian comma
    QVERIFY(model->setData(cost, "12,5"));
    // Decimal(1250, 2) is 12.50; comparing Decimals, not doubles, checks the value is exact.
    QCOMPARE(m_pays->value(2, m_pays->fieldIndex("COST")).value<Db::Decimal>(),
             Db::Decimal(1250, 2));
    QCOMPARE(cost.data().toString(), QString("12,50"));
    m_pays->post();
    // Casting cost * 100 to integer in SQL reads 12.50 back as 1250, so no decimal text is
    // compared.
    QCOMPARE(m_database->queryValue("select cast(cost * 100 as integer) from pay where id = 3")
                 .toInt(),
             1250);
}

void tst_DBGrid::multiLevelTitles()
{
    DataSetModel *model = m_grid->model();
    // Two levels because some titles have a 'Платёж|' part; the display role gives only the last
    // level.
    QCOMPARE(model->titleLevelCount(), 2);
    QCOMPARE(model->headerData(col("PAYDATE"), Qt::Horizontal).toString(), QString("Дата"));
    QCOMPARE(model->headerData(col("PAYDATE"), Qt::Horizontal, DataSetModel::TitleLevelsRole)
                 .toStringList(),
             (QStringList{"Платёж", "Дата"}));
    QCOMPARE(model->headerData(col("PAYDATE"), Qt::Horizontal, Qt::ToolTipRole).toString(),
             QString("дата поступления"));
    // A title without ' - ' gives no tooltip at all rather than an empty one.
    QVERIFY(!model->headerData(col("ID"), Qt::Horizontal, Qt::ToolTipRole).isValid());
    // The header height with two levels, kept for comparison after the two-level columns are
    // hidden.
    const int single = m_grid->view()->horizontalHeader()->sizeHint().height();
    // Hiding PAYDATE, KIND and COST leaves only single-level titles, so the level count drops to 1
    // and the header gets lower.
    m_grid->setColumnVisible(col("PAYDATE"), false);
    m_grid->setColumnVisible(col("KIND"), false);
    m_grid->setColumnVisible(col("COST"), false);
    QCOMPARE(model->titleLevelCount(), 1);
    QVERIFY(m_grid->view()->horizontalHeader()->sizeHint().height() < single);
}

void tst_DBGrid::sortByTitleClicks()
{
    // Title clicks need a shown header, so that sections have positions.
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    clickTitle(col("COST"));
    // Ascending by cost, the amounts -5000, 0.01, 100.25, 1234.56 and 5000.50 are ids 1, 4, 3, 5
    // and 2; a second click on the same title reverses them.
    QCOMPARE(ids(), (QList<int>{1, 4, 3, 5, 2}));
    clickTitle(col("COST"));
    QCOMPARE(ids(), (QList<int>{2, 5, 3, 4, 1}));
    // firm, then date descending: Ctrl adds the second column, a second Ctrl-click turns it
    clickTitle(col("FIRM_ID"));
    clickTitle(col("PAYDATE"), Qt::ControlModifier);
    // Firm 1 by date is 5 (2023-12-31), 1, 2, then firm 2 gives 3, 4; the plain click on FIRM_ID
    // replaced the cost sort.
    QCOMPARE(ids(), (QList<int>{5, 1, 2, 3, 4}));
    clickTitle(col("PAYDATE"), Qt::ControlModifier);
    // Only the date order within each firm is reversed: 2, 1, 5 and 4, 3.
    QCOMPARE(ids(), (QList<int>{2, 1, 5, 4, 3}));
    QCOMPARE(m_grid->sortColumns().size(), 2);
    // Turning local sorting off drops all sort marks and gives back the statement's id order.
    m_grid->setLocalSortEnabled(false);
    QCOMPARE(ids(), (QList<int>{1, 2, 3, 4, 5}));
    QVERIFY(m_grid->sortColumns().isEmpty());

    // sorting on the server: a title click reopens the statement in the marks' order, so a
    // row another user added meanwhile takes its place; the current row stays current
    m_database->queryValue("insert into pay (id, firm_id, paydate, kind, cost) values "
                           "(6, 2, '2024-04-01', 'членские', 50)");
    // Row 2 is id 3 before the click; the checks below follow id 3 through each reopen.
    m_pays->setCurrentRow(2);
    clickTitle(col("COST"));
    // Id 6 (cost 50) shows up without a manual reread, because the click reopened the statement;
    // it sorts between 0.01 and 100.25.
    QCOMPARE(ids(), (QList<int>{1, 4, 6, 3, 5, 2}));
    // No local sort is kept: the order now comes from the database.
    QVERIFY(m_pays->localSort().isEmpty());
    QCOMPARE(m_pays->value("ID").toInt(), 3);
    clickTitle(col("COST"));
    QCOMPARE(ids(), (QList<int>{2, 5, 3, 6, 4, 1}));
    QCOMPARE(m_pays->value("ID").toInt(), 3);
    // firm, then date descending; the statement's own order decides the rest
    clickTitle(col("FIRM_ID"));
    // Firm 1's ids 1, 2, 5 and firm 2's ids 3, 4, 6 stay in id order.
    QCOMPARE(ids(), (QList<int>{1, 2, 5, 3, 4, 6}));
    clickTitle(col("PAYDATE"), Qt::ControlModifier);
    clickTitle(col("PAYDATE"), Qt::ControlModifier);
    // Dates descending within each firm: 2, 1, 5, then 6 (April), 4 (March), 3 (February).
    QCOMPARE(ids(), (QList<int>{2, 1, 5, 6, 4, 3}));
    QCOMPARE(m_pays->value("ID").toInt(), 3);
    // The positions refer to the select list: 2 is firm_id, 3 is paydate descending, and the key
    // comes last as a tiebreak.
    QVERIFY2(m_pays->effectiveSelectSql().endsWith("order by 2, 3 desc, id"),
             qPrintable(m_pays->effectiveSelectSql()));
}

// The current row is tinted whether the grid has the focus or not, and the tint follows it.
void tst_DBGrid::currentRowShownWithoutFocus()
{
    // The line edit gives the window a focus target other than the grid.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *elsewhere = new QLineEdit(&window);
    layout->addWidget(elsewhere);
    m_grid->setParent(&window);
    // Declared after the window, so it runs first on leaving the test and takes the grid out
    // before the window's destructor would delete it as a child; m_grid keeps owning it for
    // cleanup.
    const auto giveBack = qScopeGuard([this] { m_grid->setParent(nullptr); });
    layout->addWidget(m_grid.get());
    window.resize(900, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    elsewhere->setFocus();
    QTRY_VERIFY(elsewhere->hasFocus());
    QVERIFY(!m_grid->view()->hasFocus());
    const QAbstractItemModel *model = m_grid->view()->model();
    // Samples the viewport two pixels in from the right edge of the row's DESCR cell, at its
    // vertical centre.
    auto background = [&](int row) {
        const QImage shot = m_grid->view()->viewport()->grab().toImage();
        const QRect cell = m_grid->view()->visualRect(model->index(row, col("DESCR")));
        return shot.pixelColor(cell.right() - 2, cell.center().y());
    };
    // For current rows 1 and 3, the current row differs from the row above, while the rows above
    // and below match each other, so only the current row carries the tint.
    for (const int current : {1, 3}) {
        m_pays->setCurrentRow(current);
        // Lets the view repaint after the dataset moved, before the viewport is grabbed.
        QCoreApplication::processEvents();
        QVERIFY(background(current) != background(current - 1));
        QCOMPARE(background(current - 1), background(current + 1));
    }
}

void tst_DBGrid::filterRow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("expected");
    // COST: '>100' keeps 5000.50, 100.25 and 1234.56, '<=0,01' keeps -5000 and 0.01, and a bare
    // number means equal.
    QTest::newRow("money above") << "COST" << ">100" << QList<int>{2, 3, 5};
    QTest::newRow("money up to cents") << "COST" << "<=0,01" << QList<int>{1, 4};
    QTest::newRow("money exact") << "COST" << "100,25" << QList<int>{3};
    // Dates are typed as dd.MM.yyyy; '>=01.02.2024' keeps February (id 3) and March (id 4).
    QTest::newRow("date exact") << "PAYDATE" << "15.01.2024" << QList<int>{2};
    QTest::newRow("date from") << "PAYDATE" << ">=01.02.2024" << QList<int>{3, 4};
    // Pick-list columns filter on the shown text, not the key, ignoring case: plain text matches a
    // part of it, a leading '=' the whole text.
    QTest::newRow("pick text contains") << "KIND" << "вступ" << QList<int>{3};
    QTest::newRow("pick text whole") << "KIND" << "=взнос вв" << QList<int>{4};
    QTest::newRow("integer") << "FIRM_ID" << "2" << QList<int>{3, 4};
    // 'БАНКА' finds 'банка' in id 1's description, so case is ignored for memo text too.
    QTest::newRow("memo text") << "DESCR" << "БАНКА" << QList<int>{1};
}

void tst_DBGrid::filterRow()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    m_grid->setFilterRowVisible(true);
    // The distinct values of a pick-list column are its shown texts, sorted, each listed once.
    QCOMPARE(m_grid->distinctValues(col("KIND")),
             (QStringList{"Взнос ВВ", "Взнос ОДО", "Вступительный взнос", "Членские взносы"}));
    m_grid->setFilterText(col(field), text);
    QTEST(ids(), "expected");
    // Clearing the text brings all five rows back.
    m_grid->setFilterText(col(field), QString());
    QCOMPARE(m_pays->rowCount(), 5);
    m_grid->setFilterText(col(field), text);
    // Hiding the filter row drops the filter and also clears its text.
    m_grid->setFilterRowVisible(false);
    QCOMPARE(m_pays->rowCount(), 5);
    QVERIFY(m_grid->filterText(col(field)).isEmpty());
}

void tst_DBGrid::filterFollowsChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QList<int>>("expected");
    // Changing id 3 from 100.25 to 50 takes it out of '>=100'; a cancelled edit leaves it in.
    QTest::newRow("a row read again") << "refresh" << 3 << "50" << QList<int>{2, 5};
    QTest::newRow("an edit posted") << "edit" << 3 << "50" << QList<int>{2, 5};
    QTest::newRow("an edit cancelled") << "cancel edit" << 3 << "50" << QList<int>{2, 3, 5};
    // The new row (id 6, 700) is in only when posted; deleting id 2 (5000.50) leaves ids 3 and 5.
    QTest::newRow("a new row posted") << "insert" << 6 << "700" << QList<int>{2, 3, 5, 6};
    QTest::newRow("a new row cancelled") << "cancel insert" << 6 << "700" << QList<int>{2, 3, 5};
    QTest::newRow("a row deleted") << "delete" << 2 << "" << QList<int>{3, 5};
    QTest::newRow("all rows read again") << "reopen" << 3 << "50" << QList<int>{2, 5};
}

// The filter reads each filtered column once while the user types; the next keystroke after
// a row changed sees the change.
void tst_DBGrid::filterFollowsChanges()
{
    QFETCH(QString, change);
    QFETCH(int, id);
    QFETCH(QString, cost);
    m_grid->setFilterRowVisible(true);
    m_grid->setFilterText(col("COST"), ">100");
    QCOMPARE(ids(), (QList<int>{2, 3, 5}));
    changeRow(change, id, cost);
    // A different text stands for the next keystroke, the one that must see the change.
    m_grid->setFilterText(col("COST"), ">=100");
    QTEST(ids(), "expected");
    // a second filtered column, read after the change
    m_grid->setFilterText(col("KIND"), "взнос");
    // Each shown kind contains 'взнос', so this filter keeps the same rows; it only proves that
    // KIND is read after the change.
    QTEST(ids(), "expected");
}

void tst_DBGrid::searchPanel()
{
    m_grid->setFindAsYouType(false); // the text alone moves nothing: the commands do
    m_grid->setSearchPanelVisible(true);
    m_grid->setSearchText("взнос");
    QVERIFY(m_grid->findNext()); // from the first cell on: "Членские взносы" of the first row
    QCOMPARE(m_pays->currentRow(), 0);
    QCOMPARE(m_grid->currentColumn(), col("KIND"));
    QVERIFY(m_grid->findNext());
    QCOMPARE(m_pays->currentRow(), 1);
    QVERIFY(m_grid->findPrevious());
    QCOMPARE(m_pays->currentRow(), 0);
    QVERIFY(m_grid->findPrevious()); // round the end to the last match
    QCOMPARE(m_pays->currentRow(), 4);
    DataSetModel *model = m_grid->model();
    // Matches are tinted: row 2's kind 'Вступительный взнос' contains the text and gets a
    // background, while its cost does not.
    QVERIFY(model->index(2, col("KIND")).data(Qt::BackgroundRole).isValid());
    QVERIFY(!model->index(2, col("COST")).data(Qt::BackgroundRole).isValid());
    m_grid->setSearchText("0,01");
    // As a filter, the search keeps only rows with a matching shown cell; '0,01' is id 4's cost.
    m_grid->setSearchFilter(true);
    QCOMPARE(ids(), (QList<int>{4}));
    // The firm names live in another table and FIRM_ID shows its number, so no shown cell holds
    // 'альфа' and no row remains.
    m_grid->setSearchText("альфа");
    QCOMPARE(ids(), QList<int>{});
    m_grid->setSearchPanelVisible(false);
    // Closing the panel also ends the search filter.
    QCOMPARE(m_pays->rowCount(), 5);
}

// Ctrl+F puts the keyboard into the search; typing finds, Enter and F3 go on, Shift+F3
// back, Esc closes the panel and gives the keyboard back to the table.
void tst_DBGrid::searchByKeyboard()
{
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QTableView *view = m_grid->view();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(m_grid->isSearchPanelVisible());
    // After Ctrl+F the focus is on an editor inside the grid, not the table, and typed keys go to
    // it.
    QWidget *typing = QApplication::focusWidget();
    QVERIFY(typing && m_grid->isAncestorOf(typing) && typing != view);
    // Each character is sent as text with no key code; find-as-you-type is on unless turned off,
    // so after typing the first match, row 0's kind, is current.
    for (const QChar c : QStringLiteral("взнос"))
        QTest::sendKeyEvent(QTest::Click, typing, Qt::Key_unknown, QString(c), {});
    QCOMPARE(m_pays->currentRow(), 0);
    QCOMPARE(m_grid->currentColumn(), col("KIND"));
    QTest::keyClick(typing, Qt::Key_Return);
    QCOMPARE(m_pays->currentRow(), 1);
    QTest::keyClick(typing, Qt::Key_F3);
    QCOMPARE(m_pays->currentRow(), 2);
    QTest::keyClick(typing, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(m_pays->currentRow(), 1);
    QTest::keyClick(typing, Qt::Key_Escape);
    QVERIFY(!m_grid->isSearchPanelVisible());
    QCOMPARE(QApplication::focusWidget(), view);
    // Closing the panel keeps the row the search reached.
    QCOMPARE(m_pays->currentRow(), 1);
}

// A grid that fits portrait prints so; a wide one turns the page and, wider still, goes on
// pages of its own column by column.
void tst_DBGrid::printTurnsAndSplitsWideGrids()
{
    QTemporaryDir dir;
    // Six columns of 60 pixels make 360, expected to fit a portrait page; at 400 they make 2400,
    // which must turn the page and split.
    for (const int width : {60, 400}) {
        for (int column = 0; column < m_grid->columnCount(); ++column)
            m_grid->setColumnWidth(column, width);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QString("grid%1.pdf").arg(width)));
        // The layout is worked out for the printer before printing; the orientation is read from
        // the printer after print has set it.
        const PrintLayout layout = m_grid->printLayout(printer);
        m_grid->print(&printer);
        QCOMPARE(printer.pageLayout().orientation(),
                 width == 60 ? QPageLayout::Portrait : QPageLayout::Landscape);
        // split() is true only for the wide grid.
        QCOMPARE(layout.split(), width == 400);
        QVERIFY(QFileInfo(printer.outputFileName()).size() > 0);
    }
}

// With the row panel open every Down press moves one row on, the panel following.
void tst_DBGrid::downArrowPastThePanel()
{
    m_grid->setDetailWidget(new QLabel("подробности"));
    m_grid->setDetailPanelEnabled(true);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    m_grid->view()->setFocus();
    // Alt+Down opens the panel under the current row, row 0.
    QTest::keyClick(m_grid->view(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(m_grid->detailRow(), 0);
    for (int row = 1; row < 4; ++row) {
        QTest::keyClick(m_grid->view(), Qt::Key_Down);
        QCOMPARE(m_pays->currentRow(), row);
        // QTRY because the panel may follow a moment later; the current row itself moves at once.
        QTRY_COMPARE(m_grid->detailRow(), row);
    }
    QTest::keyClick(m_grid->view(), Qt::Key_Up);
    QCOMPARE(m_pays->currentRow(), 2);
    QTRY_COMPARE(m_grid->detailRow(), 2);
    // Alt+Up closes the panel; -1 means no row has one.
    QTest::keyClick(m_grid->view(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(m_grid->detailRow(), -1);
}

void tst_DBGrid::footerSumsExactly()
{
    m_grid->setFooterVisible(true);
    QCoreApplication::processEvents();
    // 1335,32 is the exact sum of the five amounts. FIRM_ID has no footer, so its text is empty.
    QCOMPARE(m_grid->footerText(col("COST")), QString("1335,32"));
    QCOMPARE(m_grid->footerText(col("ID")), QString("5"));
    QVERIFY(m_grid->footerText(col("FIRM_ID")).isEmpty());
    // Filtering to firm 1 leaves ids 1, 2 and 5: -5000 + 5000.50 + 1234.56 = 1235.06 over 3 rows,
    // so the totals cover only the rows left.
    m_grid->setFilterText(col("FIRM_ID"), "1");
    QCoreApplication::processEvents();
    QCOMPARE(m_grid->footerText(col("COST")), QString("1235,06"));
    QCOMPARE(m_grid->footerText(col("ID")), QString("3"));
    // the extra panel: position, count and the aggregate of selected cells
    m_grid->setExtraPanelVisible(true);
    m_pays->setCurrentRow(1);
    QCoreApplication::processEvents();
    // Row 1 of the three filtered rows shows as '2 / 3': the position counts from one, out of the
    // rows left.
    QCOMPARE(m_grid->positionText(), QString("2 / 3"));
    QTableView *view = m_grid->view();
    view->selectionModel()->select(QItemSelection(m_grid->model()->index(0, col("COST")),
                                                  m_grid->model()->index(2, col("COST"))),
                                   QItemSelectionModel::ClearAndSelect);
    // The selection holds three COST cells, and the line gives their sum and count.
    QCOMPARE(m_grid->selectionAggregateText(), QString("Сумма: 1235,06   Количество: 3"));
}

// The first page is painted first; the rest is fetched while the event loop is idle and the
// totals come in one pass when the last row is in. Moving the cursor computes nothing. A grid
// that is never painted fetches the rest all the same.
void tst_DBGrid::footerWaitsForEveryRow()
{
    // Reopening with a page size of 2 makes the dataset read in pages, so only two rows are in at
    // first.
    m_pays->close();
    m_pays->setPageSize(2);
    m_pays->open();
    m_grid->setFooterVisible(true);
    m_grid->resize(900, 100);
    int rowsAtFirstPaint = -1;
    // Records the row count at the viewport's first paint only.
    EventWatch watch(m_grid->view()->viewport(), QEvent::Paint, [&] {
        if (rowsAtFirstPaint < 0)
            rowsAtFirstPaint = m_grid->model()->rowCount();
    });
    m_grid->show();
    const FooterTotals *totals = m_grid->footerTotals();
    // Right after show only the first page is in, and incomplete totals show no text rather than a
    // partial sum.
    QCOMPARE(m_grid->model()->rowCount(), 2);
    QVERIFY(!totals->isComplete());
    QVERIFY(m_grid->footerText(col("COST")).isEmpty());
    QVERIFY(m_grid->footerText(col("ID")).isEmpty());
    // Waits for the idle fetch to bring the other three rows and for the totals to finish.
    QTRY_VERIFY(totals->isComplete());
    QVERIFY2(rowsAtFirstPaint < 5, "the rest was read before the first screen was painted");
    QCOMPARE(m_grid->model()->rowCount(), 5);
    QCOMPARE(m_grid->footerText(col("COST")), QString("1335,32"));
    QCOMPARE(m_grid->footerText(col("ID")), QString("5"));
    QCOMPARE(totals->fullPasses(), 1);

    // Moving the current row, through the dataset and then through the view, must not start
    // another pass.
    for (const int row : {4, 0, 3, 1}) {
        m_pays->setCurrentRow(row);
        QCoreApplication::processEvents();
    }
    m_grid->view()->setCurrentIndex(m_grid->model()->index(2, col("COST")));
    QCoreApplication::processEvents();
    QCOMPARE(m_pays->currentRow(), 2);
    QCOMPARE(totals->fullPasses(), 1);
    QCOMPARE(m_grid->footerText(col("COST")), QString("1335,32"));

    // The shown grid goes first, so the reopened dataset is then shown only by a grid that is
    // never painted.
    m_grid.reset();
    m_pays->close();
    m_pays->open();
    DBGrid hidden;
    Column count{"ID", "Номер"};
    count.footer = FooterKind::Count;
    hidden.setColumns({count});
    hidden.setDataSet(m_pays.get());
    hidden.setFooterVisible(true);
    // Though never painted, this grid reads the rest, and the count reaches 5.
    QTRY_VERIFY(hidden.footerTotals()->isComplete());
    QCOMPARE(hidden.footerText(0), QString("5"));
}

void tst_DBGrid::footerFollowsChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("count");
    // Id 3 from 100.25 to 200.25 adds 100, giving 1435,32.
    QTest::newRow("a row read again") << "refresh" << 3 << "200.25" << "1435,32" << "5";
    // Id 1 from -5000 to -4000 adds 1000, giving 2335,32.
    QTest::newRow("an edit posted") << "edit" << 1 << "-4000" << "2335,32" << "5";
    // From -5000 to 30000000 adds 30005000; the total 30006335.32 in hundredths is 3000633532,
    // above the largest signed 32-bit integer.
    QTest::newRow("a part past four bytes")
        << "edit" << 1 << "30000000" << "30006335,32" << "5";
    QTest::newRow("an edit cancelled") << "cancel edit" << 1 << "-4000" << "1335,32" << "5";
    // A posted new row adds 10 and one to the count; a cancelled one adds nothing.
    QTest::newRow("a new row posted") << "insert" << 6 << "10" << "1345,32" << "6";
    QTest::newRow("a new row cancelled") << "cancel insert" << 6 << "10" << "1335,32" << "5";
    // Deleting id 5 removes 1234.56, leaving 100,76 over 4 rows.
    QTest::newRow("a row deleted") << "delete" << 5 << "" << "100,76" << "4";
}

// After the first pass the totals follow every change of a row without another pass.
void tst_DBGrid::footerFollowsChanges()
{
    QFETCH(QString, change);
    QFETCH(int, id);
    QFETCH(QString, cost);
    QFETCH(QString, sum);
    QFETCH(QString, count);
    m_grid->setFooterVisible(true);
    const FooterTotals *totals = m_grid->footerTotals();
    // Nothing is awaited here: the totals must be complete as soon as the footer shows.
    QVERIFY(totals->isComplete());
    QCOMPARE(m_grid->footerText(col("COST")), QString("1335,32"));
    // The pass count before the change, which the change must leave as it is.
    const int passes = totals->fullPasses();
    changeRow(change, id, cost);
    QCoreApplication::processEvents();
    QCOMPARE(m_grid->footerText(col("COST")), sum);
    QCOMPARE(m_grid->footerText(col("ID")), count);
    QCOMPARE(totals->fullPasses(), passes);
}

void tst_DBGrid::columnLayoutRoundTrip()
{
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QSignalSpy changed(m_grid.get(), &DBGrid::columnLayoutChanged);
    // Three changes, a move, a width and a hide, each announced by columnLayoutChanged.
    m_grid->moveColumn(col("COST"), 0);
    m_grid->setColumnWidth(col("KIND"), 177);
    m_grid->setColumnVisible(col("FIRM_ID"), false);
    QVERIFY(changed.count() >= 3);
    const QString layout = m_grid->saveColumnLayout();

    DBGrid other;
    other.setColumns(m_grid->columns());
    other.setDataSet(m_pays.get());
    QSignalSpy otherChanged(&other, &DBGrid::columnLayoutChanged);
    // Restoring is not a user change: it emits no columnLayoutChanged, and saving again yields the
    // same string.
    other.restoreColumnLayout(layout);
    QCOMPARE(otherChanged.count(), 0);
    QCOMPARE(other.saveColumnLayout(), layout);
    QCOMPARE(other.visibleColumnOrder(), m_grid->visibleColumnOrder());
    QCOMPARE(other.columnWidth(col("KIND")), 177);
    QVERIFY(!other.isColumnVisible(col("FIRM_ID")));
}

// The first visible columns stay where they are while the rest scroll sideways under them,
// also after a stored layout puts other columns first; a double click on them is the
// grid's double click.
void tst_DBGrid::frozenColumnsStayInPlace()
{
    QTableView *view = m_grid->view();
    // At 420 pixels wide the six columns need horizontal scrolling.
    m_grid->resize(420, 300);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    // Grabs the left strip of the view: the row header (the viewport's x) plus the first two
    // visible columns.
    auto frozenStrip = [&] {
        QCoreApplication::processEvents();
        int width = view->viewport()->x();
        for (const int column : m_grid->visibleColumnOrder().mid(0, 2))
            width += m_grid->columnWidth(column);
        return view->grab(QRect(0, 0, width, view->height() - 20)).toImage();
    };
    auto scrolledFully = [&](bool right) {
        QScrollBar *bar = view->horizontalScrollBar();
        bar->setValue(right ? bar->maximum() : 0);
        return frozenStrip();
    };
    QVERIFY(view->horizontalScrollBar()->maximum() > 100);
    const QImage plain = scrolledFully(false);
    QVERIFY(scrolledFully(true) != plain); // nothing frozen: everything scrolls

    m_grid->setFrozenColumnCount(2);
    const QImage frozen = scrolledFully(false);
    // With two frozen columns the strip looks the same scrolled fully left and fully right.
    QCOMPARE(scrolledFully(true), frozen);

    // Saving with COST first, moving it away and restoring puts COST first again; the frozen count
    // survives, and the strip now shows COST and ID.
    m_grid->moveColumn(col("COST"), 0);
    const QString layout = m_grid->saveColumnLayout();
    m_grid->moveColumn(col("COST"), 4);
    m_grid->restoreColumnLayout(layout);
    QCOMPARE(m_grid->frozenColumnCount(), 2);
    QCOMPARE(m_grid->visibleColumnOrder().first(), col("COST"));
    const QImage costFirst = scrolledFully(false);
    QVERIFY(costFirst != frozen);
    QCOMPARE(scrolledFully(true), costFirst);

    QSignalSpy doubleClicks(m_grid.get(), &DBGrid::cellDoubleClicked);
    const QRect cell = view->visualRect(m_grid->model()->index(2, col("COST")));
    const QPoint inView = view->viewport()->mapTo(view, cell.center());
    // Where COST appears on screen: the view is scrolled fully right, but the frozen COST stays at
    // the left, half its width past the row header, on row 2's line.
    const QPoint shownAt(view->viewport()->x() + m_grid->columnWidth(col("COST")) / 2,
                         inView.y());
    // The clicks go to the widget under that point, whichever child of the view draws the frozen
    // columns.
    QWidget *target = view->childAt(shownAt);
    QVERIFY(target);
    // what a double click sends: a click, then the double click
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(view, shownAt));
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(view, shownAt));
    QCOMPARE(doubleClicks.count(), 1);
    // The signal carries the data row and the column index: row 2, COST.
    QCOMPARE(doubleClicks.first().at(0).toInt(), 2);
    QCOMPARE(doubleClicks.first().at(1).toInt(), col("COST"));
}

void tst_DBGrid::closingWithTheDetailOpen_data()
{
    QTest::addColumn<bool>("inWindow");
    QTest::newRow("grid alone") << false;
    QTest::newRow("in a window, the detail focused") << true;
}

// A window closed while a row's detail panel is open takes the grid and its detail widget
// with it.
void tst_DBGrid::closingWithTheDetailOpen()
{
    QFETCH(bool, inWindow);
    // Created without a parent and handed to the grid; the QPointer turns null once the widget is
    // deleted, which is the final check.
    auto *detail = new QLineEdit("Подробности");
    QPointer<QLineEdit> kept(detail);
    std::unique_ptr<QWidget> window;
    if (inWindow) {
        // Adding the grid to the window's layout makes it the window's child.
        window = std::make_unique<QWidget>();
        (new QVBoxLayout(window.get()))->addWidget(m_grid.get());
    }
    QWidget *shown = inWindow ? window.get() : m_grid.get();
    m_grid->setDetailPanelEnabled(true);
    m_grid->setDetailWidget(detail);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QVERIFY(m_grid->openDetail(1));
    QCoreApplication::processEvents();
    detail->setFocus();
    // a window's datasets may go before its grids
    m_pays.reset();
    QCoreApplication::processEvents();
    if (inWindow) {
        (void)m_grid.release(); // the window's child now
        window.reset();
    } else {
        m_grid.reset();
    }
    // In both cases the detail widget was deleted together with the grid.
    QVERIFY(!kept);
}

void tst_DBGrid::detailPanelAsksFirst()
{
    auto *detail = new QLabel("Подробности");
    QPointer<QLabel> kept(detail);
    m_grid->setDetailPanelEnabled(true);
    m_grid->setDetailWidget(detail);
    bool allow = false;
    int asked = -1;
    // The handler receives the grid and the data row, and `allow` decides whether the panel opens.
    m_grid->setDetailOpenHandler([&](DBGrid *, int row) {
        asked = row;
        return allow;
    });
    // Refused: the panel stays closed and not even the model's row count changes.
    QVERIFY(!m_grid->openDetail(1));
    QCOMPARE(asked, 1);
    QCOMPARE(m_grid->detailRow(), -1);
    QCOMPARE(m_grid->model()->rowCount(), 5);

    allow = true;
    QVERIFY(m_grid->openDetail(1));
    QCOMPARE(m_grid->detailRow(), 1);
    // An open panel adds one model row right under data row 1: model row 2 is the panel and model
    // row 3 is data row 2.
    QCOMPARE(m_grid->model()->rowCount(), 6);
    QVERIFY(m_grid->model()->isDetailRow(2));
    QCOMPARE(m_grid->model()->dataRow(3), 2);
    // The panel row is the grid's detail height high and follows setDetailHeight.
    QCOMPARE(m_grid->view()->rowHeight(2), m_grid->detailHeight());
    m_grid->setDetailHeight(120);
    QCOMPARE(m_grid->view()->rowHeight(2), 120);

    // a reset of the dataset (a sort) closes the panel; the widget stays the grid's
    m_grid->sortByColumn(col("COST"));
    QCOMPARE(m_grid->detailRow(), -1);
    QCoreApplication::processEvents();
    // The widget survives both the sort and closeDetail, and opens again for row 0.
    QVERIFY(kept);
    QVERIFY(m_grid->openDetail(0));
    m_grid->closeDetail();
    QCoreApplication::processEvents();
    QVERIFY(kept);
    QCOMPARE(m_grid->model()->rowCount(), 5);
}

void tst_DBGrid::detailPanelSpansTheView_data()
{
    QTest::addColumn<int>("gridWidth");
    // 380 pixels is narrower than the six columns, so the view scrolls; 1400 is wider than all of
    // them.
    QTest::newRow("columns wider than the grid") << 380;
    QTest::newRow("columns narrower than the grid") << 1400;
}

// The panel under a row takes the whole visible width and stays there while the rows
// scroll sideways.
void tst_DBGrid::detailPanelSpansTheView()
{
    QFETCH(int, gridWidth);
    auto *detail = new QLabel("Подробности");
    m_grid->setDetailPanelEnabled(true);
    m_grid->setDetailWidget(detail);
    m_grid->resize(gridWidth, 400);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QVERIFY(m_grid->openDetail(1));
    QCoreApplication::processEvents();
    QWidget *viewport = m_grid->view()->viewport();
    // The label sits in a panel widget of the grid's own, not in the grid itself.
    QWidget *panel = detail->parentWidget();
    QVERIFY(panel && panel != m_grid.get());
    // Model row 2 is the panel row under data row 1.
    const QRect row = m_grid->view()->visualRect(m_grid->model()->index(2, 0));
    // The panel starts at the viewport's left edge, is as wide as the viewport and covers row 2's
    // height.
    QCOMPARE(panel->geometry(), QRect(0, row.top(), viewport->width(), row.height()));
    QScrollBar *bar = m_grid->view()->horizontalScrollBar();
    // Scrolling fully right must leave the panel where it was.
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    QCOMPARE(panel->geometry(), QRect(0, row.top(), viewport->width(), row.height()));
    // A wider grid widens the panel along with the viewport.
    m_grid->resize(gridWidth + 100, 400);
    QCoreApplication::processEvents();
    QCOMPARE(panel->width(), viewport->width());
}

void tst_DBGrid::rowsHaveFixedHeight()
{
    QHeaderView *rows = m_grid->view()->verticalHeader();
    // Rows do not grow to fit their content: id 1's two-line description still leaves row 0 at the
    // grid's single row height, under three lines of text.
    QCOMPARE(rows->sectionResizeMode(0), QHeaderView::Fixed);
    for (int row = 0; row < 5; ++row)
        QCOMPARE(m_grid->view()->rowHeight(row), m_grid->rowHeight());
    QVERIFY(m_grid->rowHeight() < 3 * m_grid->fontMetrics().height());
}

// Cells as a reader of each format sees them.
static QList<QStringList> readText(const QByteArray &data, char separator)
{
    // CR followed by LF ends a row and `separator` splits cells. For ';', a quote at a cell's
    // start opens quoting, a doubled quote inside gives one quote, and line breaks inside stay in
    // the cell: '"a""b";c' then CRLF gives 'a"b' and 'c'.
    QList<QStringList> rows;
    QString text = QString::fromUtf8(data);
    // A leading byte order mark is dropped so it does not end up in the first title.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList row;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"' && cell.isEmpty() && separator == ';') {
            quoted = true;
        } else if (c == separator) {
            row.append(cell);
            cell.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.append(cell);
            rows.append(row);
            row.clear();
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    return rows;
}

static QList<QStringList> readHtml(const QByteArray &data)
{
    QTextDocument document;
    document.setHtml(QString::fromUtf8(data));
    QList<QStringList> rows;
    // Reads only tables that are direct child frames of the root, one list of cell texts per table
    // row.
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList row;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                QTextCursor cursor = cell.firstCursorPosition();
                // Selects the cell's whole text; selectedText returns line breaks inside it as
                // U+2028, which are turned back into '\n'.
                cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
                row.append(cursor.selectedText().replace(QChar(0x2028), '\n'));
            }
            rows.append(row);
        }
    }
    return rows;
}

static QList<QStringList> readRtf(const QByteArray &data)
{
    QList<QStringList> rows;
    const QString text = QString::fromLatin1(data);
    QStringList row;
    QString cell;
    for (int i = 0; i < text.size();) {
        if (text[i] == '\\') {
            // Backslash, '{' and '}' after a backslash are literal characters.
            if (i + 1 < text.size() && QString("\\{}").contains(text[i + 1])) {
                cell += text[i + 1];
                i += 2;
                continue;
            }
            int end = i + 1;
            while (end < text.size() && text[end].isLetter())
                ++end;
            const QString word = text.mid(i + 1, end - i - 1);
            int number = end;
            while (number < text.size() && (text[number] == '-' || text[number].isDigit()))
                ++number;
            const int value = text.mid(end, number - end).toInt();
            i = number < text.size() && text[number] == ' ' ? number + 1 : number;
            if (word == "u") {
                cell += QChar(ushort(value));
                if (i < text.size() && text[i] == '?')
                    ++i;
            } else if (word == "line") {
                cell += '\n';
            } else if (word == "pard" || word == "trowd") {
                // \pard and \trowd start a paragraph or a table row, so text gathered before them
                // is dropped.
                cell.clear();
            } else if (word == "cell") {
                row.append(cell);
                cell.clear();
            } else if (word == "row") {
                rows.append(row);
                row.clear();
            }
            continue;
        }
        // Braces and raw line breaks are not cell text; a line break inside a cell arrives as
        // \line.
        if (text[i] != '\n' && text[i] != '{' && text[i] != '}')
            cell += text[i];
        ++i;
    }
    return rows;
}

void tst_DBGrid::exportsReadBack_data()
{
    QTest::addColumn<int>("format");
    // The format is stored as int and cast back in the test.
    QTest::newRow("txt") << int(ExportFormat::Text);
    QTest::newRow("csv") << int(ExportFormat::Csv);
    QTest::newRow("html") << int(ExportFormat::Html);
    QTest::newRow("rtf") << int(ExportFormat::Rtf);
}

void tst_DBGrid::exportsReadBack()
{
    QFETCH(int, format);
    // With COST second, FIRM_ID hidden and rows sorted by date, the export must follow screen
    // order and the sort: ids 5, 1, 2, 3, 4 under Номер, Сумма, Дата, Вид, Описание.
    m_grid->moveColumn(col("COST"), 1);
    m_grid->setColumnVisible(col("FIRM_ID"), false);
    m_grid->sortByColumn(col("PAYDATE"));
    QTemporaryDir dir;
    const QString path = dir.filePath("export");
    m_grid->exportToFile(path, ExportFormat(format));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    QList<QStringList> read;
    switch (ExportFormat(format)) {
    case ExportFormat::Text: read = readText(data, '\t'); break;
    case ExportFormat::Csv: read = readText(data, ';'); break;
    case ExportFormat::Html: read = readHtml(data); break;
    default: read = readRtf(data); break;
    }
    // One title row and five data rows.
    QCOMPARE(read.size(), 6);
    // Title levels are joined with ', ' into one title row.
    QCOMPARE(read[0], (QStringList{"Номер", "Платёж, Сумма", "Платёж, Дата", "Платёж, Вид",
                                   "Описание"}));
    for (int row = 0; row < 5; ++row) {
        QStringList expected = shownRow(row);
        if (ExportFormat(format) == ExportFormat::Text)
            expected.last().replace('\n', ' ');
        QCOMPARE(read[row + 1], expected);
    }
    // read[2] is the second data row, id 1, and its fifth cell is the description, whose
    // semicolon, quotes and line break a reader could each misread.
    QCOMPARE(read[2][4], ExportFormat(format) == ExportFormat::Text
                             ? QString("возврат; ошибка \"банка\" вторая строка")
                             : QString("возврат; ошибка \"банка\"\nвторая строка"));
}

void tst_DBGrid::xlsReadByAnotherReader()
{
    // a memo longer than one record of the file takes several
    QString longText;
    // 10000 characters that cycle through the 32 letters starting at 'а'.
    for (int i = 0; i < 10000; ++i)
        longText += QChar(u'а' + i % 32);
    // Row 2 is id 3, which lands in sheet row 3, after the title row and ids 1 and 2.
    m_pays->setCurrentRow(2);
    m_pays->setValue("DESCR", longText);
    m_pays->post();
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.xls");
    m_grid->exportToFile(path, ExportFormat::Xls);
    const XlsBook book = readXls(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // One sheet, with the name the grid gives it.
    QCOMPARE(book.sheets, QStringList{"Лист1"});
    const QList<QStringList> &rows = book.rows.at(0);
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows[0][2], QString("text:Платёж, Дата"));
    // Columns follow init's order: ID, FIRM_ID, PAYDATE, KIND, COST, DESCR. Ids and amounts are
    // number cells, the date a date cell, and pick-list values their shown texts.
    QCOMPARE(rows[1][0], QString("number:1.00"));
    QCOMPARE(rows[1][2], QString("date:01.01.2024"));
    QCOMPARE(rows[1][3], QString("text:Членские взносы"));
    QCOMPARE(rows[1][4], QString("number:-5000.00"));
    QCOMPARE(rows[1][5], QString("text:возврат; ошибка \"банка\"\nвторая строка"));
    QCOMPARE(rows[3][5], "text:" + longText);
    QCOMPARE(rows[3][3], QString("text:Вступительный взнос"));
    QCOMPARE(rows[4][3], QString("text:Взнос ВВ"));
    QCOMPARE(rows[5][4], QString("number:1234.56"));
    QCOMPARE(rows[4][4], QString("number:0.01"));
}

// Rows grouped by one column and then by two: one group row per value with its count and the
// group's exact sums, nested groups below, collapsible; no grouping shows the table again.
void tst_DBGrid::groupsByColumns()
{
    m_grid->show();
    // Grouping replaces the table with a tree of groups; the table view is hidden while grouped.
    m_grid->setGroupColumns({col("FIRM_ID")});
    QTreeView *tree = m_grid->groupView();
    QVERIFY(tree && tree->isVisible());
    QVERIFY(!m_grid->view()->isVisible());
    const GroupModel *groups = m_grid->groupModel();
    QCOMPARE(groups->rowCount(), 2);
    const auto caption = [groups](const QModelIndex &group) {
        return groups->index(group.row(), 0, group.parent()).data().toString();
    };
    const auto total = [groups, this](const QModelIndex &group, const QString &field) {
        return groups->index(group.row(), col(field), group.parent()).data().toString();
    };
    const QModelIndex first = groups->index(0, 0);
    const QModelIndex second = groups->index(1, 0);
    // Firm 1 has ids 1, 2 and 5, firm 2 ids 3 and 4; the caption gives the column title, the value
    // and the row count.
    QCOMPARE(caption(first), QString("Фирма: 1 (строк: 3)"));
    QCOMPARE(caption(second), QString("Фирма: 2 (строк: 2)"));
    QCOMPARE(total(first, "COST"), QString("1235,06")); // -5000 + 5000,50 + 1234,56
    // Firm 2: 100.25 + 0.01.
    QCOMPARE(total(second, "COST"), QString("100,26"));
    QCOMPARE(caption(first), groups->index(0, col("ID")).data().toString()); // first on screen
    QVERIFY(total(first, "PAYDATE").isEmpty()); // no footer, no total
    // the rows of a group are the grid's, in its order, with its texts
    QCOMPARE(groups->rowCount(first), 3);
    // The third row in firm 1 is data row 4, id 5, whose kind shows as 'Взнос ОДО'.
    QCOMPARE(groups->dataRow(groups->index(2, 0, first)), 4);
    QCOMPARE(groups->index(2, col("KIND"), first).data().toString(), QString("Взнос ОДО"));
    // Groups start collapsed.
    QVERIFY(!tree->isExpanded(first));
    tree->expand(first);
    QVERIFY(tree->isExpanded(first));
    tree->collapse(first);
    QVERIFY(!tree->isExpanded(first));

    // by firm, then by kind as the grid shows it
    m_grid->setGroupColumns({col("FIRM_ID"), col("KIND")});
    QCOMPARE(groups->rowCount(), 2);
    const QModelIndex firm = groups->index(0, 0);
    QCOMPARE(groups->rowCount(firm), 2);
    // Within firm 1 the kind groups are ordered by shown text: 'Взнос ОДО' (id 5) comes before
    // 'Членские взносы' (ids 1 and 2, -5000 + 5000.50 = 0,50).
    QCOMPARE(caption(groups->index(0, 0, firm)), QString("Платёж, Вид: Взнос ОДО (строк: 1)"));
    QCOMPARE(caption(groups->index(1, 0, firm)),
             QString("Платёж, Вид: Членские взносы (строк: 2)"));
    QCOMPARE(total(groups->index(1, 0, firm), "COST"), QString("0,50"));
    // rowsIn counts the data rows beneath a group through all levels, 3 for firm 1, while rowCount
    // gives its 2 child groups.
    QCOMPARE(groups->rowsIn(firm), 3);
    QVERIFY(groups->isGroupRow(groups->index(0, 0, firm)));
    // A row under a kind group is a data row, not a group.
    QVERIFY(!groups->isGroupRow(groups->index(0, 0, groups->index(0, 0, firm))));

    // the caption goes to the first column on screen; the column the footer counts counts
    m_grid->moveColumn(col("ID"), 5);
    // After ID moves to the end, FIRM_ID is first on screen and takes the caption; QTRY lets the
    // group rows catch up with the move.
    QTRY_COMPARE(groups->index(0, col("FIRM_ID")).data().toString().left(6), QString("Фирма:"));
    QCOMPARE(tree->header()->logicalIndex(0), col("FIRM_ID"));
    // The ID column now shows the group's Count total: 3 rows in firm 1.
    QCOMPARE(groups->index(0, col("ID")).data().toString(), QString("3"));

    // the grouped rows keep the command menu, from the bar's button and the tree's context
    // menu, and the bar's "Без группировки" shows the table again
    auto *bar = m_grid->findChild<QWidget *>("groupBar");
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->findChild<QLabel *>()->text(), QString("Группировка: Фирма, Платёж, Вид"));
    int menus = 0;
    // The provider runs once per menu and closes each menu as soon as the event loop runs, so the
    // test is not left waiting in it.
    m_grid->setIndicatorMenuProvider([&menus](DBGrid *, QMenu *menu) {
        ++menus;
        QTimer::singleShot(0, menu, &QMenu::close);
        menu->addAction("Условия");
    });
    bar->findChild<QToolButton *>("groupCommands")->click();
    QCOMPARE(menus, 1);
    // Emitting the tree's context-menu signal directly stands in for a right click.
    emit tree->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(menus, 2);
    // 'ungroup' hides the tree and the bar and shows the table again with all five rows.
    bar->findChild<QToolButton *>("ungroup")->click();
    QVERIFY(!m_grid->isGrouped());
    QVERIFY(!tree->isVisible());
    QVERIFY(!bar->isVisible());
    QVERIFY(m_grid->view()->isVisible());
    QCOMPARE(m_grid->model()->rowCount(), 5);
}

// A posted change and a new row move the rows between the groups; empty values form a group
// of their own, first.
void tst_DBGrid::groupsFollowChanges()
{
    m_grid->show();
    // Only id 1 has a description, so the four empty ones make the first group.
    m_grid->setGroupColumns({col("DESCR")});
    const GroupModel *groups = m_grid->groupModel();
    QCOMPARE(groups->rowCount(), 2);
    QCOMPARE(groups->index(0, 0).data().toString(), QString("Описание: (пусто) (строк: 4)"));
    m_pays->setCurrentRow(1);
    // Posting a description for id 2 moves it out of the empty group into a new group.
    m_pays->edit();
    m_pays->setValue("DESCR", "оплата");
    m_pays->post();
    QTRY_COMPARE(groups->rowCount(), 3);
    QCOMPARE(groups->index(0, 0).data().toString(), QString("Описание: (пусто) (строк: 3)"));
    // After the empty group, groups follow the value: id 1's text starting 'возврат' sorts before
    // 'оплата', so 'оплата' is third.
    QCOMPARE(groups->index(2, 0).data().toString(), QString("Описание: оплата (строк: 1)"));
    // The new group's COST total is id 2's 5000,50 alone.
    QCOMPARE(groups->index(2, col("COST")).data().toString(), QString("5000,50"));
}

// Runs the tests under a QApplication, which the widget tests need.
QTEST_MAIN(tst_DBGrid)
#include "tst_dbgrid.moc"
