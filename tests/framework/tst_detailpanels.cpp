#include "RegisterTestBase.h"
#include "TestDetails.h"

#include "framework/ActionIds.h"
#include "framework/ChildFormSettings.h"

#include "platform/db/DataSet.h"
#include "platform/grid/DBGrid.h"
#include "platform/ui/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QtTest>

// Detail panels that hold tabs of grids and a grid with a panel of its own: the grids inside
// get what every grid of a register window gets, keep their layouts, and the window closes
// cleanly whatever holds the focus.
class tst_DetailPanels : public RegisterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void innerGridsArePrepared();
    void tabsAndNestedPanelOpen();
    void gridAddedLaterIsPreparedOnOpening();
    void layoutsComeBack_data();
    void layoutsComeBack();
    void recordCommandsFollowTheFocus();
    void closingWithTheFocusInside_data();
    void closingWithTheFocusInside();

private:
    // Opens the panels down to `grid` in a shown window; false when one refused.
    static bool reveal(TfrmTestDetails &window, Grid::DBGrid *grid);
    static Grid::DBGrid *grid(TfrmTestDetails &window, const QString &name);
};

void tst_DetailPanels::initTestCase()
{
    const QString failure = prepare({
        "insert into decision (id, name, effect) values (1, 'Прием', 1)",
        "insert into decision (id, name, effect) values (2, 'Исключение', 2)",
        "insert into pkind (id, name) values (1, 'членские')",
        "insert into pkind (id, name) values (2, 'вст')",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(1, 'ООО', 'Альфа строй', 'Альфа', 7701000001, 1027700000001)",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(2, 'ООО', 'Бета', 'Бета', 7701000002, 1027700000002)",
        "insert into pay (id, firm_id, paydate, kind, cost) values "
        "(1, 1, '2024-01-15', 'членские', 5000.50)",
        "insert into pay (id, firm_id, paydate, kind, cost) values "
        "(2, 2, '2024-02-10', 'вст', 100.25)"});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

Grid::DBGrid *tst_DetailPanels::grid(TfrmTestDetails &window, const QString &name)
{
    return window.findChild<Grid::DBGrid *>(name);
}

bool tst_DetailPanels::reveal(TfrmTestDetails &window, Grid::DBGrid *target)
{
    if (window.DBGridEh1->detailRow() < 0 && !window.DBGridEh1->openDetail(0))
        return false;
    if (target == window.DBGridEh1 || target == window.gridKind) {
        window.tabs->setCurrentWidget(window.gridKind);
        return window.gridKind->isVisible();
    }
    window.tabs->setCurrentWidget(window.gridFirm);
    if (target == window.gridFirm)
        return window.gridFirm->isVisible();
    if (window.gridFirm->detailRow() < 0 && !window.gridFirm->openDetail(0))
        return false;
    return window.gridPay->isVisible();
}

// The grids in the tabs and in the nested panel have the window's context menu, look and
// extra panel, as the window's own grid has.
void tst_DetailPanels::innerGridsArePrepared()
{
    TfrmTestDetails window(*m_database, *m_transaction);
    const QList<Grid::DBGrid *> grids = window.grids();
    QCOMPARE(grids.size(), 4);
    for (Grid::DBGrid *inner : grids) {
        QVERIFY2(inner->isExtraPanelVisible(), qPrintable(inner->objectName()));
        QCOMPARE(inner->view()->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(inner->hasFlatLines(), window.DBGridEh1->hasFlatLines());
        QVERIFY(inner->dataSet()->isActive());
    }
}

void tst_DetailPanels::tabsAndNestedPanelOpen()
{
    TfrmTestDetails window(*m_database, *m_transaction);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(reveal(window, window.gridKind));
    QVERIFY(!window.gridFirm->isVisible());
    QVERIFY(reveal(window, window.gridPay));
    QVERIFY(!window.gridKind->isVisible());
    QCOMPARE(window.gridFirm->detailRow(), 0);
    // back and forth between the tabs: the nested panel stays open under its row
    window.tabs->setCurrentWidget(window.gridKind);
    QVERIFY(window.gridKind->isVisible());
    window.tabs->setCurrentWidget(window.gridFirm);
    QVERIFY(window.gridPay->isVisible());
    QCOMPARE(window.gridFirm->detailRow(), 0);
    // another row of the nested grid's master, then the outer panel closed and opened again
    QVERIFY(window.gridFirm->openDetail(1));
    QCOMPARE(window.gridFirm->detailRow(), 1);
    window.DBGridEh1->closeDetail();
    QVERIFY(!window.gridPay->isVisible());
    QVERIFY(window.DBGridEh1->openDetail(1));
    QVERIFY(reveal(window, window.gridPay));
}

// A panel filled after the window was made: its grid gets the window's menu, look and stored
// layout when the panel first opens.
void tst_DetailPanels::gridAddedLaterIsPreparedOnOpening()
{
    const QString section = QStringLiteral("TfrmTestDetailsgridLate");
    Ui::SettingsStore::program().eraseSection(section);
    TfrmTestDetails window(*m_database, *m_transaction);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(reveal(window, window.gridKind));
    auto *late = new Grid::DBGrid;
    late->setObjectName(QStringLiteral("gridLate"));
    late->setDataSet(window.fdsPay);
    late->setColumns({{QStringLiteral("ID"), QStringLiteral("Код")},
                      {QStringLiteral("COST"), QStringLiteral("Сумма")}});
    window.gridKind->setDetailWidget(late);
    window.gridKind->setDetailPanelEnabled(true);
    QVERIFY(!late->isExtraPanelVisible());
    QVERIFY(window.gridKind->openDetail(0));
    QVERIFY(late->isVisible());
    QVERIFY(late->isExtraPanelVisible());
    QCOMPARE(late->view()->contextMenuPolicy(), Qt::CustomContextMenu);
    late->setColumnWidth(1, 143); // stored as any prepared grid's change
    const QString stored = Framework::storedColumnLayout(section);
    QCOMPARE(stored, late->saveColumnLayout());
    window.gridKind->closeDetail();
    QVERIFY(window.gridKind->openDetail(1));
    QCOMPARE(late->columnWidth(1), 143);
    QCOMPARE(late->saveColumnLayout(), stored);
    Ui::SettingsStore::program().eraseSection(section);
}

void tst_DetailPanels::layoutsComeBack_data()
{
    QTest::addColumn<QString>("gridName");
    QTest::newRow("a grid in a tab") << "gridKind";
    QTest::newRow("a grid in the second tab") << "gridFirm";
    QTest::newRow("a grid in the nested panel") << "gridPay";
}

// What the user changes on an inner grid is stored under the window and that grid, and the
// grid has it again in the next window of the kind once its panel opens.
void tst_DetailPanels::layoutsComeBack()
{
    QFETCH(QString, gridName);
    const QString section = QStringLiteral("TfrmTestDetails") + gridName;
    Ui::SettingsStore::program().eraseSection(section);
    QString stored;
    QList<int> order;
    {
        QPointer<TfrmTestDetails> window = new TfrmTestDetails(*m_database, *m_transaction);
        window->resize(900, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        Grid::DBGrid *inner = grid(*window, gridName);
        QVERIFY(reveal(*window, inner));
        inner->setColumnWidth(1, 187);
        inner->moveColumn(0, 1);
        order = inner->columnOrder();
        QCOMPARE(order.mid(0, 2), QList<int>({1, 0}));
        stored = Framework::storedColumnLayout(section);
        QVERIFY(!stored.isEmpty());
        QCOMPARE(stored, inner->saveColumnLayout());
        window->close();
        QTRY_VERIFY(!window);
    }
    QCOMPARE(Framework::storedColumnLayout(section), stored);
    TfrmTestDetails window(*m_database, *m_transaction);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Grid::DBGrid *inner = grid(window, gridName);
    QVERIFY(reveal(window, inner));
    QCOMPARE(inner->columnWidth(1), 187);
    QCOMPARE(inner->columnOrder(), order);
    QCOMPARE(inner->saveColumnLayout(), stored);
    Ui::SettingsStore::program().eraseSection(section);
}

// The record commands act on the grid that holds the focus, wherever it stands.
void tst_DetailPanels::recordCommandsFollowTheFocus()
{
    TfrmTestDetails window(*m_database, *m_transaction);
    window.resize(900, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction *insert = window.actions().action(Framework::ActionIds::DatasetInsert1);
    QAction *remove = window.actions().action(Framework::ActionIds::DatasetDelete1);
    QVERIFY(insert && remove);

    QVERIFY(reveal(window, window.gridPay));
    window.gridPay->view()->setFocus();
    QTRY_COMPARE(window.focusedGrid(), window.gridPay);
    window.fdsPay->close(); // the payments cannot take a record now; the firms can
    QCoreApplication::processEvents();
    QVERIFY(!insert->isEnabled());
    window.fdsPay->open();
    QVERIFY(insert->isEnabled());
    insert->trigger();
    QCOMPARE(window.fdsPay->state(), Db::DataSetState::Insert);
    QCOMPARE(window.fdsFirm->state(), Db::DataSetState::Browse);
    window.fdsPay->cancel();

    QVERIFY(reveal(window, window.gridKind));
    window.gridKind->view()->setFocus();
    QTRY_COMPARE(window.focusedGrid(), window.gridKind);
    QVERIFY(insert->isEnabled());
    insert->trigger();
    QCOMPARE(window.fdsKind->state(), Db::DataSetState::Insert);
    QCOMPARE(window.fdsPay->state(), Db::DataSetState::Browse);
    window.fdsKind->cancel();
}

void tst_DetailPanels::closingWithTheFocusInside_data()
{
    QTest::addColumn<QString>("gridName");
    QTest::addColumn<bool>("editing"); // a cell editor open, else the focus on the rows
    QTest::newRow("focus in a tab's grid") << "gridKind" << false;
    QTest::newRow("editor in a tab's grid") << "gridKind" << true;
    QTest::newRow("focus in the nested grid") << "gridPay" << false;
    QTest::newRow("editor in the nested grid") << "gridPay" << true;
    QTest::newRow("editor in the grid holding the nested panel") << "gridFirm" << true;
}

// Closing deletes grids that hold the focus or an open editor inside panels; the next
// window of the kind opens the same way.
void tst_DetailPanels::closingWithTheFocusInside()
{
    QFETCH(QString, gridName);
    QFETCH(bool, editing);
    for (int round = 0; round < 2; ++round) {
        QPointer<TfrmTestDetails> window = new TfrmTestDetails(*m_database, *m_transaction);
        window->resize(900, 700);
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        Grid::DBGrid *inner = grid(*window, gridName);
        QVERIFY(reveal(*window, gridName == QLatin1String("gridFirm") ? window->gridPay : inner));
        QTableView *view = inner->view();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 1));
        QTRY_COMPARE(QApplication::focusWidget(), view);
        if (editing) {
            view->edit(view->currentIndex());
            // the editor, a child of the rows, has taken the focus
            QTRY_VERIFY(QApplication::focusWidget() != view
                        && view->isAncestorOf(QApplication::focusWidget()));
        }
        QPointer<Grid::DBGrid> watched = inner;
        window->close();
        QTRY_VERIFY(!window);
        QVERIFY(!watched);
    }
}

QTEST_MAIN(tst_DetailPanels)
#include "tst_detailpanels.moc"
