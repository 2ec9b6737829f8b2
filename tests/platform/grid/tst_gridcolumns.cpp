/*
 * Qt Test case that, before every test slot, builds a scratch database with three firms and three
 * visits. Over them it sets up a firm data set, a visit data set with a lookup field and a
 * display-text field, and a DBGrid with four columns over the visits. Each slot drives the grid as
 * a user would: opening cell editors, typing, clicking buttons and shortcuts, sorting, filtering,
 * exporting and deleting. It then checks what reached the data set and the database. The helpers
 * openEditor and firmRow find the cell editor and a firm's row in the firm data set.
 */
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/DataSetModel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Grid;

// What the register windows declare on single columns of a grid over inspections: a firm
// chosen from a titled table of names and taxpayer numbers, a result picked from a list
// filled when it opens or typed freely, with an edit button; a document shown as "Есть" or
// "Нет"; sort marks, column menus and the question before a delete.
class tst_GridColumns : public QObject
{
    Q_OBJECT

private slots:
    // Run by QtTest before every slot, so each test starts from the same freshly inserted rows and
    // a newly built grid.
    void init();
    // Run after every slot; tears the objects down in the reverse order of their creation.
    void cleanup();
    void firmChosenFromATable();
    void firmLocatedByTyping();
    void pickListFilledWhenOpened();
    void pickListTakesTypedText();
    void editButtonAndItsKey();
    void documentShownWithoutReading();
    void sortMarkWithoutSorting();
    void columnMenuAndTheClickedCell();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void fittedColumnsKeepTheirProportions();

private:
    // Tests address columns by field name, so the assertions do not depend on column positions.
    int col(const QString &field) const { return m_grid->columnIndex(field); }
    // Opens the cell editor of `column` on the current row.
    QWidget *openEditor(const QString &field);
    // Returns the row of m_firms whose INN equals inn, or -1 when no row matches.
    int firmRow(qlonglong inn) const;

    // The grid holds m_visits, and m_visits looks up into m_firms; cleanup therefore resets these
    // in reverse declaration order, so nothing outlives what it points at.
    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<Db::Database> m_database;
    std::unique_ptr<Db::Transaction> m_transaction;
    std::unique_ptr<Db::DataSet> m_firms;
    std::unique_ptr<Db::DataSet> m_visits;
    std::unique_ptr<DBGrid> m_grid;
    // Counts calls of the RESULT column's onDropDown handler; zeroed at the end of init.
    int m_dropDowns = 0;
};

void tst_GridColumns::init()
{
    m_test = std::make_unique<TestDatabase>();
    // A failed QVERIFY returns from init, so no query is run against a database that did not come
    // up.
    QVERIFY(m_test->isValid());
    m_database = m_test->connect();
    // Two firms share the name 'Альфа' and differ only in inn. Because the firm query orders by
    // name alone, their relative order is open, which is why firmRow searches by inn instead of
    // assuming a row.
    const char *setup[] = {
        "insert into firm (id, opf, name, inn, ogrn) values (1, 'ООО', 'Альфа', 7701000001, 1)",
        "insert into firm (id, opf, name, inn, ogrn) values (2, 'ООО', 'Бета', 7701000002, 2)",
        "insert into firm (id, opf, name, inn, ogrn) values (3, 'ООО', 'Альфа', 7701000003, 3)",
        "create table visit (id integer not null primary key, firm_id integer, "
        "result varchar(200), doc blob sub_type 0)",
    };
    for (const char *sql : setup)
        m_database->queryValue(QString::fromUtf8(sql));
    const QString insert = QStringLiteral("insert into visit values (?, ?, ?, ?)");
    // Visit 1 holds a 200000-byte blob, visit 2 nulls, and visit 3 the two bytes "PK". The large
    // blob lets documentShownWithoutReading check that showing, filtering and exporting never put
    // its contents out.
    m_database->queryValue(insert, 0, {1, 1, QStringLiteral("годен"), QByteArray(200000, 'a')});
    m_database->queryValue(insert, 0, {2, 2, QVariant(), QVariant()});
    m_database->queryValue(insert, 0, {3, 3, QStringLiteral("не годен"), QByteArray("PK")});
    m_transaction = std::make_unique<Db::Transaction>(*m_database);
    m_transaction->start();
    m_firms = std::make_unique<Db::DataSet>(*m_database, *m_transaction);
    // FULLNAME joins name and inn, e.g. 'Альфа (7701000003)', and is what the Firmname lookup
    // field shows in the grid.
    m_firms->setSelectSql(QStringLiteral(
        "select id, name, inn, name || ' (' || inn || ')' as fullname from firm order by name"));
    m_firms->open();
    m_visits = std::make_unique<Db::DataSet>(*m_database, *m_transaction);
    m_visits->setSelectSql(QStringLiteral("select * from visit order by id"));
    // The update table and key let post() write the current row back as an update of VISIT keyed
    // by ID. The tests then read posted values straight back through m_database.
    m_visits->setUpdateTable(QStringLiteral("VISIT"));
    m_visits->setKeyFields(QStringLiteral("ID"));
    m_visits->setAutoCommit(true);
    Db::FieldDeclaration firm;
    firm.name = QStringLiteral("Firmname");
    firm.title = QStringLiteral("Название фирмы");
    firm.size = 50;
    // The visit's FIRM_ID is matched against ID in m_firms, and FULLNAME is shown. Choosing a firm
    // in the editor therefore sets FIRM_ID.
    firm.lookup = {{QStringLiteral("FIRM_ID")}, m_firms.get(), {QStringLiteral("ID")},
                   QStringLiteral("FULLNAME")};
    m_visits->declareField(firm);
    Db::FieldDeclaration doc;
    doc.name = QStringLiteral("DOC");
    // Decides the text from nullness alone: null becomes "Нет", any bytes (200000 of them or two)
    // become "Есть".
    doc.displayText = [](const QVariant &value) {
        return value.isNull() ? QStringLiteral("Нет") : QStringLiteral("Есть");
    };
    m_visits->declareField(doc);
    m_visits->open();

    Column firmColumn(QStringLiteral("Firmname"));
    // The drop-down table shows NAME under the title "Название", 150 pixels wide, and INN with no
    // title, 90 wide. firmChosenFromATable shows that the untitled column's header falls back to
    // the field name "INN".
    firmColumn.dropDownColumns = {{QStringLiteral("NAME"), QStringLiteral("Название"), 150},
                                  {QStringLiteral("INN"), QString(), 90}};
    firmColumn.dropDownTitles = true;
    Column result(QStringLiteral("RESULT"), QStringLiteral("Результат"));
    // The list starts with a placeholder only. onDropDown replaces it with the two real choices,
    // through setPickList, each time the popup opens.
    result.pickList = {QStringLiteral("Загрузка...")};
    result.editButton = true;
    result.editButtonShortcut = QKeySequence(Qt::CTRL | Qt::Key_E);
    result.onDropDown = [this](DBGrid *grid, int column) {
        ++m_dropDowns;
        grid->setPickList(column, {QStringLiteral("годен"), QStringLiteral("не годен")});
    };
    Column document(QStringLiteral("DOC"), QStringLiteral("Акт|текст"));
    document.readOnly = true;
    m_grid = std::make_unique<DBGrid>();
    // Column order ID, Firmname, RESULT, DOC gives indices 0 to 3; the width list in
    // fittedColumnsKeepTheirProportions follows the same order.
    m_grid->setColumns({Column(QStringLiteral("ID")), firmColumn, result, document});
    m_grid->setDataSet(m_visits.get());
    m_grid->resize(700, 300);
    // Zeroed after the grid is set up, so any handler call made while building it does not count
    // in the tests.
    m_dropDowns = 0;
}

void tst_GridColumns::cleanup()
{
    m_grid.reset();
    m_visits.reset();
    m_firms.reset();
    m_transaction.reset();
    m_database.reset();
    m_test.reset();
}

QWidget *tst_GridColumns::openEditor(const QString &field)
{
    QTableView *view = m_grid->view();
    // The cell is taken from the data set's current row, so a test picks the row with
    // setCurrentRow before calling this.
    const QModelIndex cell = m_grid->model()->index(m_visits->currentRow(), col(field));
    view->setCurrentIndex(cell);
    view->edit(cell);
    // Falls back to the focus widget when the view registers no widget for the cell.
    return view->indexWidget(cell) ? view->indexWidget(cell) : view->focusWidget();
}

int tst_GridColumns::firmRow(qlonglong inn) const
{
    for (int row = 0; row < m_firms->rowCount(); ++row) {
        // Returns the first match; fieldIndex is looked up again on each pass.
        if (m_firms->value(row, m_firms->fieldIndex(QStringLiteral("INN"))).toLongLong() == inn)
            return row;
    }
    return -1;
}

// Two firms of one name are two rows of the table, told apart by their numbers; the one
// chosen is the one stored.
void tst_GridColumns::firmChosenFromATable()
{
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    // Row 1 is the visit with id 2, whose firm is 2, 'Бета'.
    m_visits->setCurrentRow(1);
    openEditor(QStringLiteral("Firmname"));
    auto *combo = m_grid->view()->viewport()->findChild<QComboBox *>();
    QVERIFY(combo);
    auto *table = qobject_cast<QTableView *>(combo->view());
    QVERIFY(table);
    QVERIFY(!table->horizontalHeader()->isHidden());
    QAbstractItemModel *items = combo->model();
    QCOMPARE(items->columnCount(), 2);
    QCOMPARE(items->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Название"));
    QCOMPARE(items->headerData(1, Qt::Horizontal).toString(), QStringLiteral("INN"));
    QCOMPARE(table->columnWidth(0), 150);
    // The four rows are one empty choice and the three firms. Item data holds the firm's row in
    // m_firms, hence findData(firmRow(...)).
    QCOMPARE(items->rowCount(), 4); // the empty choice and three firms
    const int second = combo->findData(firmRow(7701000003));
    QVERIFY(second > 0);
    QCOMPARE(items->index(second, 0).data().toString(), QStringLiteral("Альфа"));
    QCOMPARE(items->index(second, 1).data().toString(), QStringLiteral("7701000003"));
    const int first = combo->findData(firmRow(7701000001));
    QCOMPARE(items->index(first, 0).data().toString(), QStringLiteral("Альфа"));
    // the closed editor shows the current firm's first column
    QCOMPARE(combo->currentIndex(), combo->findData(firmRow(7701000002)));
    QCOMPARE(combo->currentText(), QStringLiteral("Бета"));
    // Setting the index and then emitting activated reproduces what a click in the popup sends to
    // the grid.
    combo->setCurrentIndex(second);
    emit combo->activated(second);
    // The stored key is 3, the firm with inn 7701000003, not 1, although both firms are named
    // 'Альфа'.
    QCOMPARE(m_visits->value(QStringLiteral("FIRM_ID")), QVariant(3));
    m_visits->post();
    QCOMPARE(m_database->queryValue(QStringLiteral("select firm_id from visit where id = 2")),
             QVariant(3));
    // The lookup text of the edited row now follows the new key.
    QCOMPARE(m_grid->model()->index(1, col(QStringLiteral("Firmname"))).data().toString(),
             QStringLiteral("Альфа (7701000003)"));
}

void tst_GridColumns::firmLocatedByTyping()
{
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    // The window is made active so the typed key reaches the editor as it would from the keyboard.
    QApplication::setActiveWindow(m_grid.get());
    openEditor(QStringLiteral("Firmname"));
    auto *combo = m_grid->view()->viewport()->findChild<QComboBox *>();
    QVERIFY(combo);
    // Key_unknown with text "Б" makes the combo search by text; only 'Бета' starts with it, so it
    // becomes current. commitEditor then stores its id, 2.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Б"));
    QApplication::sendEvent(combo, &typed);
    QCOMPARE(combo->currentText(), QStringLiteral("Бета"));
    m_grid->commitEditor();
    QCOMPARE(m_visits->value(QStringLiteral("FIRM_ID")), QVariant(2));
}

// The list holds its placeholder until it opens; the column's handler fills it then, once
// per opening.
void tst_GridColumns::pickListFilledWhenOpened()
{
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    openEditor(QStringLiteral("RESULT"));
    auto *combo = m_grid->view()->viewport()->findChild<QComboBox *>();
    QVERIFY(combo);
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QStringLiteral("Загрузка..."));
    // The editable combo shows row 0's stored "годен" even though the only list item is the
    // placeholder.
    QCOMPARE(combo->currentText(), QStringLiteral("годен")); // the cell's text, not the list's
    QCOMPARE(m_dropDowns, 0);
    combo->showPopup();
    QCOMPARE(m_dropDowns, 1);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("не годен"));
    QCOMPARE(combo->currentText(), QStringLiteral("годен"));
    combo->hidePopup();
    // setPickList also updates the grid's column description, not only the open combo.
    QCOMPARE(m_grid->columns().at(col(QStringLiteral("RESULT"))).pickList.size(), 2);
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    QCOMPARE(m_visits->value(QStringLiteral("RESULT")), QVariant(QStringLiteral("не годен")));
    // Choosing an item does not call the handler again; only opening the popup does.
    QCOMPARE(m_dropDowns, 1);
}

void tst_GridColumns::pickListTakesTypedText()
{
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    m_visits->setCurrentRow(1);
    openEditor(QStringLiteral("RESULT"));
    auto *combo = m_grid->view()->viewport()->findChild<QComboBox *>();
    QVERIFY(combo && combo->lineEdit());
    // Row 1's RESULT is null, and the typed text is in no list; it is still committed as it
    // stands, and without the popup ever opening.
    combo->lineEdit()->setText(QStringLiteral("годен с замечаниями"));
    QVERIFY(m_grid->commitEditor());
    m_visits->post();
    QCOMPARE(m_database->queryValue(QStringLiteral("select result from visit where id = 2")),
             QVariant(QStringLiteral("годен с замечаниями")));
    QCOMPARE(m_dropDowns, 0);
}

// The "…" button and Ctrl+E reach the grid's edit-button signal, from the open editor and
// from the cell; the editor then shows what the handler left in the record.
void tst_GridColumns::editButtonAndItsKey()
{
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QApplication::setActiveWindow(m_grid.get());
    const int result = col(QStringLiteral("RESULT"));
    // The signal carries the data set row and the grid column; both are checked below.
    QSignalSpy clicked(m_grid.get(), &DBGrid::editButtonClicked);
    connect(m_grid.get(), &DBGrid::editButtonClicked, this, [this] {
        m_visits->setValue(QStringLiteral("RESULT"), QStringLiteral("из редактора"));
    });
    m_visits->setCurrentRow(2);
    openEditor(QStringLiteral("RESULT"));
    auto *button = m_grid->view()->viewport()->findChild<QToolButton *>();
    QVERIFY(button);
    auto *combo = m_grid->view()->viewport()->findChild<QComboBox *>();
    // The typed text is overwritten: after the click the editor shows the handler's value from the
    // record, not "набрано".
    combo->lineEdit()->setText(QStringLiteral("набрано"));
    button->click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.last().at(0).toInt(), 2);
    QCOMPARE(clicked.last().at(1).toInt(), result);
    QCOMPARE(combo->currentText(), QStringLiteral("из редактора"));

    combo->lineEdit()->setFocus();
    QTest::keyClick(combo->lineEdit(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(clicked.count(), 2);
    m_grid->commitEditor();
    // Lets the editor finish closing before the view itself receives Ctrl+E.
    QCoreApplication::processEvents();

    m_grid->view()->setFocus();
    QTest::keyClick(m_grid->view(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(clicked.count(), 3);
    // Ctrl+E on the view reports the current column, still RESULT after the editor has closed.
    QCOMPARE(clicked.last().at(1).toInt(), result);
    m_visits->post();
    QCOMPARE(m_database->queryValue(QStringLiteral("select result from visit where id = 3")),
             QVariant(QStringLiteral("из редактора")));
}

void tst_GridColumns::documentShownWithoutReading()
{
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    // Painting every visible row first means the blob checks below also cover drawing the cells.
    m_grid->view()->viewport()->repaint();
    const int doc = m_visits->fieldIndex(QStringLiteral("DOC"));
    const int column = col(QStringLiteral("DOC"));
    const QStringList shown{QStringLiteral("Есть"), QStringLiteral("Нет"), QStringLiteral("Есть")};
    for (int row = 0; row < 3; ++row)
        QCOMPARE(m_grid->model()->index(row, column).data().toString(), shown[row]);
    // Three rows show two distinct texts, so the list of distinct values holds just "Есть" and
    // "Нет".
    QCOMPARE(m_grid->distinctValues(column), (QStringList{"Есть", "Нет"}));
    m_grid->setFilterText(column, QStringLiteral("Нет"));
    // Only visit 2 has a null DOC. Clearing the filter afterwards brings back all three rows for
    // the export.
    QCOMPARE(m_visits->rowCount(), 1);
    m_grid->setFilterText(column, QString());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("visits.csv"));
    m_grid->exportToFile(path, ExportFormat::Csv);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(QStringLiteral("Есть")) && text.contains(QStringLiteral("Нет")),
             qPrintable(text));
    // The export carries the display text and none of the 200000 'a' bytes.
    QVERIFY(!text.contains(QStringLiteral("aaaa")));
    QVERIFY(!m_visits->isBlobLoaded(0, doc));
    QVERIFY(!m_visits->isBlobLoaded(2, doc));
    // The blob is still not loaded, yet asking for the value returns the stored bytes.
    QCOMPARE(m_visits->value(2, doc).toByteArray(), QByteArray("PK"));
}

// The query orders the rows; the mark only says so. The user's click then sorts.
void tst_GridColumns::sortMarkWithoutSorting()
{
    m_visits->close();
    // With a page size of 2, opening fetches part of the three rows. isAllFetched staying false
    // shows that setting the mark fetched and sorted nothing.
    m_visits->setPageSize(2);
    m_visits->open();
    const int result = col(QStringLiteral("RESULT"));
    // The lowercase field name "result" still finds the RESULT column.
    m_grid->setSortMark(QStringLiteral("result"), Qt::DescendingOrder);
    QCOMPARE(m_grid->sortColumns().size(), 1);
    QCOMPARE(m_grid->sortColumns().first().column, result);
    QVERIFY(!m_grid->sortColumns().first().ascending);
    QVERIFY(m_visits->localSort().isEmpty());
    QVERIFY(!m_visits->isAllFetched());
    m_grid->sortByColumn(result); // the same title again: ascending
    QVERIFY(m_grid->sortColumns().first().ascending);
    QCOMPARE(m_visits->localSort().size(), 1);
    // Ascending on RESULT puts visit 2's null before "годен" and "не годен", so the first row is
    // now ID 2.
    QCOMPARE(m_visits->value(0, m_visits->fieldIndex(QStringLiteral("ID"))), QVariant(2));
    m_grid->setSortMark(QStringLiteral("ID"), Qt::AscendingOrder);
    m_grid->sortByColumn(result, true);
    // The true argument adds RESULT to the ID mark instead of replacing it, leaving two sort
    // columns.
    QCOMPARE(m_grid->sortColumns().size(), 2);
}

void tst_GridColumns::columnMenuAndTheClickedCell()
{
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QMenu acts;
    // The lowercase "doc" still attaches the menu to the DOC column; other columns keep none.
    m_grid->setColumnMenu(QStringLiteral("doc"), &acts);
    QCOMPARE(m_grid->columnMenu(col(QStringLiteral("DOC"))), &acts);
    QCOMPARE(m_grid->columnMenu(col(QStringLiteral("RESULT"))), nullptr);
    const QRect cell = m_grid->view()->visualRect(
        m_grid->model()->index(2, col(QStringLiteral("DOC"))));
    // A hit on a cell makes its row current and returns its column.
    QCOMPARE(m_grid->selectCellAt(cell.center()), col(QStringLiteral("DOC")));
    QCOMPARE(m_visits->currentRow(), 2);
    QCOMPARE(m_grid->currentColumn(), col(QStringLiteral("DOC")));
    // A point near the bottom of the viewport, below the three rows, hits no cell: -1 is returned
    // and the current row stays 2.
    QCOMPARE(m_grid->selectCellAt(QPoint(5, m_grid->view()->viewport()->height() - 2)), -1);
    QCOMPARE(m_visits->currentRow(), 2);
    m_grid->setColumnMenu(QStringLiteral("DOC"), nullptr);
    QCOMPARE(m_grid->columnMenu(col(QStringLiteral("DOC"))), nullptr);
}

void tst_GridColumns::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rowsLeft");
    // Without a question, the delete goes ahead and 3 rows become 2; answering No keeps 3, and Yes
    // deletes.
    QTest::newRow("no question") << false << 0 << 2;
    QTest::newRow("answered no") << true << int(QMessageBox::No) << 3;
    QTest::newRow("answered yes") << true << int(QMessageBox::Yes) << 2;
}

void tst_GridColumns::deleteAsksFirst()
{
    QFETCH(bool, confirm);
    QFETCH(int, answer);
    QFETCH(int, rowsLeft);
    m_grid->setConfirmDelete(confirm);
    m_visits->setCurrentRow(1);
    QString asked;
    if (confirm) {
        // Registered before navigate raises the box; the handler records its text and clicks the
        // button for the row's answer.
        whenModal<QMessageBox>(this, [&asked, answer](QMessageBox *box) {
            asked = box->text();
            box->button(QMessageBox::StandardButton(answer))->click();
        });
    }
    m_grid->navigate(NavigatorButton::Delete);
    QCOMPARE(asked, confirm ? QStringLiteral("Удалить запись?") : QString());
    QCOMPARE(m_visits->rowCount(), rowsLeft);
    // Counting in the database shows that the delete was written through, not only removed from
    // the data set.
    QCOMPARE(m_database->queryValue(QStringLiteral("select count(*) from visit")).toInt(),
             rowsLeft);
}

// A grid fitted to its width shares the width out as its columns' own widths do, and again
// when it is resized.
void tst_GridColumns::fittedColumnsKeepTheirProportions()
{
    QList<Column> columns = m_grid->columns();
    // Own widths 40, 200, 100, 60, in the column order set in init.
    const QList<int> widths{40, 200, 100, 60};
    for (int column = 0; column < columns.size(); ++column)
        columns[column].width = widths.at(column);
    m_grid->setColumns(columns);
    m_grid->setFitToWidth(true);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    for (const int width : {700, 1100}) {
        m_grid->resize(width, 300);
        QCoreApplication::processEvents();
        QHeaderView *header = m_grid->view()->horizontalHeader();
        int total = 0;
        for (int column = 0; column < widths.size(); ++column)
            total += m_grid->columnWidth(column);
        // The fitted widths fill the header's viewport exactly, with no gap and no scroll, at both
        // window widths.
        QCOMPARE(total, header->viewport()->width());
        // The scale is taken from the widest column, 200. If the viewport were 600 wide, the own
        // widths would total 400, unit would be 1.5, and column 0 should be about 60.
        const double unit = double(m_grid->columnWidth(1)) / widths.at(1);
        // The last column is left out of the proportion check; the total above already covers it,
        // and each other column may be off by at most 2 pixels.
        for (int column = 0; column < widths.size() - 1; ++column)
            QVERIFY2(qAbs(m_grid->columnWidth(column) - unit * widths.at(column)) <= 2,
                     qPrintable(QStringLiteral("column %1 at width %2").arg(column).arg(width)));
    }
}

// Creates the application object and runs every slot with init and cleanup around each. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_GridColumns)
#include "tst_gridcolumns.moc"
