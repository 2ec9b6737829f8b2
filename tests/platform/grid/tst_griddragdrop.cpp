/*
 * Tests dragging firm rows out of one DBGrid and dropping them on another. init puts two firms
 * into a test database and opens a DataSet over them inside a transaction. It shows a source grid
 * whose drag provider packs a row's ID, NAME and INN into firm mime data, and whose drag starter
 * records what each drag carried in m_started instead of running a real drag. The target grid
 * shows the same data set and gets its drop handlers inside each test; sendDrop feeds it synthetic
 * enter, move and drop events. cleanup frees everything in reverse order of creation, so no grid
 * outlives the data set it shows.
 */
#include "TestDatabase.h"

#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "platform/ui/DragData.h"

#include <QMimeData>
#include <QTableView>
#include <QtTest>

using namespace Grid;

// Rows dragged as data between two grids that know only the firm's data type: a Ctrl press
// with any button starts the drag at once, the drop of a firm reaches the handler, and
// data of another kind is refused.
class tst_GridDragDrop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ctrlPressStartsADrag_data();
    void ctrlPressStartsADrag();
    void noProviderNoDrag();
    void firmDropReachesTheHandler_data();
    void firmDropReachesTheHandler();
    void otherDataIsRefused();

private:
    QPoint cellCentre(DBGrid *grid, int row) const;
    bool sendDrop(DBGrid *grid, const QMimeData &data, const QPoint &position);

    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<Db::Database> m_database;
    std::unique_ptr<Db::Transaction> m_transaction;
    std::unique_ptr<Db::DataSet> m_firms;
    // Holds the drag provider and starter; m_target has neither and gets only the drop handlers
    // each test adds.
    std::unique_ptr<DBGrid> m_source;
    std::unique_ptr<DBGrid> m_target;
    QList<Ui::FirmDragData> m_started; // what the source's drags carried
};

void tst_GridDragDrop::init()
{
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    m_database = m_test->connect();
    // The second INN has twelve digits and the first ten, so both lengths pass through the drag
    // data.
    m_database->queryValue(QStringLiteral(
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(1, 'ООО', 'Альфа строй', 'Альфа', 7701000001, 1027700000001)"));
    m_database->queryValue(QStringLiteral(
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(2, 'ООО', 'Бета', 'Бета', 770100000212, 1027700000002)"));
    // The transaction starts only after the inserts, and the data set reads through it.
    m_transaction = std::make_unique<Db::Transaction>(*m_database);
    m_transaction->start();
    m_firms = std::make_unique<Db::DataSet>(*m_database, *m_transaction);
    m_firms->setSelectSql(QStringLiteral("select id, name, inn from firm order by id"));
    m_firms->open();

    m_source = std::make_unique<DBGrid>();
    m_source->setColumns({{QStringLiteral("ID"), QStringLiteral("Код")},
                          {QStringLiteral("NAME"), QStringLiteral("Фирма")}});
    m_source->setDataSet(m_firms.get());
    // The provider captures a raw pointer; this holds up because cleanup resets m_source before
    // m_firms.
    Db::DataSet *firms = m_firms.get();
    // The provider gets a view row and reads each field by name at that row; with "order by id",
    // row 0 is firm 1 and row 1 is firm 2.
    m_source->setDragProvider([firms](int row) {
        return Ui::createFirmMimeData(
            {firms->value(row, firms->fieldIndex(QStringLiteral("ID"))).toLongLong(),
             firms->value(row, firms->fieldIndex(QStringLiteral("NAME"))).toString(),
             firms->value(row, firms->fieldIndex(QStringLiteral("INN"))).toString()});
    });
    // Cleared for each test row, so counts of recorded drags start at zero.
    m_started.clear();
    m_source->setDragStarter([this](DBGrid *, QMimeData *data) {
        // The starter takes ownership of the mime data and deletes it on return; only the parsed
        // firm survives in m_started, and data that does not parse as a firm is dropped
        // unrecorded.
        const std::unique_ptr<QMimeData> owned(data);
        if (const auto firm = Ui::firmFromMimeData(*owned))
            m_started.append(*firm);
    });
    m_source->resize(400, 300);
    m_source->show();

    m_target = std::make_unique<DBGrid>();
    m_target->setColumns({{QStringLiteral("NAME"), QStringLiteral("Фирма")}});
    m_target->setDataSet(m_firms.get());
    m_target->resize(400, 300);
    m_target->show();
    // Only the target is waited for; the source was shown before it.
    QVERIFY(QTest::qWaitForWindowExposed(m_target.get()));
}

void tst_GridDragDrop::cleanup()
{
    // Reverse order of creation: grids first, then the data set, then its transaction, then the
    // database.
    m_target.reset();
    m_source.reset();
    m_firms.reset();
    m_transaction.reset();
    m_database.reset();
    m_test.reset();
}

QPoint tst_GridDragDrop::cellCentre(DBGrid *grid, int row) const
{
    // Centre of column 0 of a view row, in viewport coordinates, which is what mousePress and the
    // drag events take.
    return grid->view()->visualRect(grid->view()->model()->index(row, 0)).center();
}

bool tst_GridDragDrop::sendDrop(DBGrid *grid, const QMimeData &data, const QPoint &position)
{
    QWidget *viewport = grid->view()->viewport();
    // Each event starts refused, so a true isAccepted afterwards can come only from the grid.
    QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    QCoreApplication::sendEvent(viewport, &move);
    // A grid that takes the enter but not the move, or the other way round, counts as refusing,
    // and no drop is sent.
    if (enter.isAccepted() != move.isAccepted())
        return false;
    QDropEvent drop(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(viewport, &drop);
    // The move already matched the enter, so success needs the enter and the drop both accepted.
    return enter.isAccepted() && drop.isAccepted();
}

void tst_GridDragDrop::ctrlPressStartsADrag_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("dragged");
    // The rows alternate between view rows 0 and 1 so that both firms' data is checked; only rows
    // without Ctrl expect no drag.
    QTest::newRow("Ctrl and the left button") << Qt::LeftButton
        << Qt::KeyboardModifiers(Qt::ControlModifier) << 1 << true;
    QTest::newRow("Ctrl and the right button") << Qt::RightButton
        << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << true;
    QTest::newRow("Ctrl and the middle button") << Qt::MiddleButton
        << Qt::KeyboardModifiers(Qt::ControlModifier) << 1 << true;
    QTest::newRow("Ctrl with Shift") << Qt::LeftButton
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << 0 << true;
    QTest::newRow("the left button alone") << Qt::LeftButton << Qt::KeyboardModifiers() << 1
                                           << false;
    QTest::newRow("the right button alone") << Qt::RightButton << Qt::KeyboardModifiers() << 1
                                            << false;
}

// The press alone starts the drag: no movement follows it here.
void tst_GridDragDrop::ctrlPressStartsADrag()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, row);
    QFETCH(bool, dragged);
    QSignalSpy started(m_source.get(), &DBGrid::dragStarted);
    QTest::mousePress(m_source->view()->viewport(), button, modifiers,
                      cellCentre(m_source.get(), row));
    // No mouse move or release follows, so a drag here can have been started only by the press.
    QCOMPARE(m_started.size(), dragged ? 1 : 0);
    QCOMPARE(started.size(), dragged ? 1 : 0);
    if (!dragged)
        return;
    // The first argument of dragStarted is the view row pressed.
    QCOMPARE(started.first().first().toInt(), row);
    // The INN is compared as text, as the provider reads it with toString.
    const Ui::FirmDragData expected = row == 0
        ? Ui::FirmDragData{1, QStringLiteral("Альфа строй"), QStringLiteral("7701000001")}
        : Ui::FirmDragData{2, QStringLiteral("Бета"), QStringLiteral("770100000212")};
    QVERIFY(m_started.first() == expected);

    // what the drag carried is taken by a grid that accepts firms
    QList<QPair<Ui::FirmDragData, int>> dropped;
    m_target->addDropHandler(QLatin1String(Ui::FirmMimeType),
                             [&dropped](const QMimeData &data, int targetRow) {
                                 dropped.append({*Ui::firmFromMimeData(data), targetRow});
                             });
    // The starter deleted the original mime data, so the drop uses fresh data built from the
    // recorded firm.
    const std::unique_ptr<QMimeData> data(Ui::createFirmMimeData(m_started.first()));
    QVERIFY(sendDrop(m_target.get(), *data, cellCentre(m_target.get(), 0)));
    QCOMPARE(dropped.size(), 1);
    QVERIFY(dropped.first().first == expected);
}

void tst_GridDragDrop::noProviderNoDrag()
{
    // The target never received a drag provider.
    QSignalSpy started(m_target.get(), &DBGrid::dragStarted);
    QTest::mousePress(m_target->view()->viewport(), Qt::RightButton, Qt::ControlModifier,
                      cellCentre(m_target.get(), 0));
    QTest::mouseRelease(m_target->view()->viewport(), Qt::RightButton, Qt::ControlModifier,
                        cellCentre(m_target.get(), 0));
    QCOMPARE(started.size(), 0);
    // a provider taken away again starts nothing either
    m_source->setDragProvider({});
    QTest::mousePress(m_source->view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      cellCentre(m_source.get(), 0));
    // Only m_started is checked here, as no spy watches the source.
    QVERIFY(m_started.isEmpty());
}

void tst_GridDragDrop::firmDropReachesTheHandler_data()
{
    QTest::addColumn<int>("row"); // the view row dropped on; -1 below the rows
    QTest::newRow("on the first row") << 0;
    QTest::newRow("on the second row") << 1;
    QTest::newRow("below the rows") << -1;
}

void tst_GridDragDrop::firmDropReachesTheHandler()
{
    QFETCH(int, row);
    QList<QPair<Ui::FirmDragData, int>> dropped;
    int textDrops = 0;
    // Registered first and expected to stay uncalled: only the handler for the dropped data's type
    // runs.
    m_target->addDropHandler(QStringLiteral("text/plain"),
                             [&textDrops](const QMimeData &, int) { ++textDrops; });
    m_target->addDropHandler(QLatin1String(Ui::FirmMimeType),
                             [&dropped](const QMimeData &data, int targetRow) {
                                 dropped.append({*Ui::firmFromMimeData(data), targetRow});
                             });
    const Ui::FirmDragData firm{77, QStringLiteral("Гамма"), QStringLiteral("7701000077")};
    const std::unique_ptr<QMimeData> data(Ui::createFirmMimeData(firm));
    // For -1, a point 5 pixels above the bottom of the viewport, below both rows of the
    // 300-pixel-high grid.
    const QPoint position = row >= 0 ? cellCentre(m_target.get(), row)
                                     : QPoint(10, m_target->view()->viewport()->height() - 5);
    QVERIFY(sendDrop(m_target.get(), *data, position));
    QCOMPARE(dropped.size(), 1);
    QVERIFY(dropped.first().first == firm);
    // The handler's row is the view row dropped on, or -1 below the rows.
    QCOMPARE(dropped.first().second, row);
    QCOMPARE(textDrops, 0);
}

void tst_GridDragDrop::otherDataIsRefused()
{
    int calls = 0;
    m_target->addDropHandler(QLatin1String(Ui::FirmMimeType),
                             [&calls](const QMimeData &, int) { ++calls; });
    QMimeData text;
    text.setText(QStringLiteral("Альфа строй"));
    // Plain text alone has no handler here and is refused.
    QVERIFY(!sendDrop(m_target.get(), text, cellCentre(m_target.get(), 0)));
    QMimeData other;
    // A mime type other than the firm's is refused as well, whatever its payload.
    other.setData(QStringLiteral("application/x-virda-order"), "{\"id\": \"1\"}");
    QVERIFY(!sendDrop(m_target.get(), other, cellCentre(m_target.get(), 0)));
    QCOMPARE(calls, 0);
    // a grid with no handler takes no firm either
    const std::unique_ptr<QMimeData> firm(
        Ui::createFirmMimeData({1, QStringLiteral("Альфа"), QStringLiteral("1")}));
    // The source grid has a drag provider but no drop handler, so even a firm is refused.
    QVERIFY(!sendDrop(m_source.get(), *firm, cellCentre(m_source.get(), 0)));
}

QTEST_MAIN(tst_GridDragDrop)
#include "tst_griddragdrop.moc"
