/*
 * Drives the orders window TfrmOrd against a test database. Orders are in pFIBDataSet1, their
 * inspections in pFIBDataSet2 and each inspection's findings in fdsCheckNP, shown by DBGridEh1,
 * DBGridEh2 and DBGridEh3. Each test builds a fresh window through window(), which places it on
 * one order, and answers message boxes through answer() or whenModal, set up before the step that
 * raises the box. initTestCase fills the tables and catches reports into m_reported through the
 * context's runReport service. It also sends opened file URLs to m_viewed. Most tests use an order
 * of their own, and tests that store extra inspections delete them at the end.
 */
#include "../framework/RegisterTestBase.h"

#include "firms/TfrmFirm.h"
#include "framework/WindowDeclaration.h"
#include "registers/TfrmOrd.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/DataSetModel.h"
#include "platform/ui/DragData.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/ObjectTags.h"

#include "ModalDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

using namespace Registers;

// Receives the files the window hands to the desktop's program instead of opening them.
class ViewedFiles : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices calls this slot by name for every file URL the window asks to open, and the
    // slot keeps the local path.
    void open(const QUrl &url) { files.append(url.toLocalFile()); }

public:
    // The paths are kept in call order; actRoundTrip clears the list before it counts.
    QStringList files;
};

// The orders window on a small database: firms, orders with their inspections, acts and
// findings.
class tst_Orders : public RegisterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void gridsAndPanels();
    void droppedFirm_data();
    void droppedFirm();
    void dropIgnoresOtherData();
    void firmDraggedFromTheRegister();
    void actRoundTrip();
    void actCommandsFollowTheAct();
    void findingsStayWithTheirAct_data();
    void findingsStayWithTheirAct();
    void findingsOfSharedActInTheWindow();
    void findingWaitsForTheRenumberedAct();
    void refusedFindingKeepsTheInspection();
    void longResultFromThePickList();
    void reportVariables_data();
    void reportVariables();

private:
    // Returns null when the order is not found, so every caller QVERIFYs the result.
    std::unique_ptr<TfrmOrd> window(int order);
    int inspectionCount(int order) const;
    // Must be called before the step that shows the box. When asked is given, it receives the
    // box's text.
    static void answer(QObject *context, QMessageBox::StandardButton button,
                       QString *asked = nullptr);

    // This context is shared by every window the tests build; its services carry the report
    // catcher.
    Framework::WindowContext m_context;
    // Holds the variables of the last report run, and each run replaces them.
    QList<Framework::ReportVariable> m_reported;
    ViewedFiles m_viewed;
};

void tst_Orders::initTestCase()
{
    // Orders 21 to 24 each have one inspection, one per droppedFirm row. Order 31 has two
    // inspections, and only firm 1 has an act. Order 32 has two inspections sharing act 7, with
    // one finding. Orders 30 and 33 start with no inspections. The order generator is moved past
    // every order id used here.
    const QString failure = prepare({
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
            "(1, 'ООО', 'Альфа', 'Альфа', 7700000001, 1027700000001)",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
            "(2, 'ООО', 'Бета', 'Бета', 7700000002, 1027700000002)",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
            "(3, 'ООО', 'Гамма', 'Гамма', 7700000003, 1027700000003)",
        "insert into checkkind (id, name) values (1, 'Плановая')",
        "insert into checkkind (id, name) values (2, 'Внеплановая')",
        "insert into np (id, name) values (1, 'Соблюдение стандартов')",
        "insert into np (id, name) values (2, 'Страхование ответственности')",
        // orders of the findings cases, then one order a window test
        "insert into ord (bf, id, y, date_) values ('С', 1, 2024, '2024-03-01')",
        "insert into ord (bf, id, y, date_) values ('С', 2, 2024, '2024-05-01')",
        "insert into ord (bf, id, y, date_) values ('С', 21, 2025, '2025-01-21')",
        "insert into ord (bf, id, y, date_) values ('С', 22, 2025, '2025-01-22')",
        "insert into ord (bf, id, y, date_) values ('С', 23, 2025, '2025-01-23')",
        "insert into ord (bf, id, y, date_) values ('С', 24, 2025, '2025-01-24')",
        "insert into ord (bf, id, y, date_) values ('С', 30, 2025, '2025-02-01')",
        "insert into ord (bf, id, y, date_) values ('С', 31, 2025, '2025-02-02')",
        "insert into ord (bf, id, y, date_) values ('С', 32, 2025, '2025-02-03')",
        "insert into ord (bf, id, y, date_) values ('С', 33, 2025, '2025-02-04')",
        "insert into firmcheck (ord_id, ord_y, firm_id, bf, n, kind) values (21, 2025, 1, 'С', '1', 1)",
        "insert into firmcheck (ord_id, ord_y, firm_id, bf, n, kind) values (22, 2025, 1, 'С', '1', 1)",
        "insert into firmcheck (ord_id, ord_y, firm_id, bf, n, kind) values (23, 2025, 1, 'С', '1', 1)",
        "insert into firmcheck (ord_id, ord_y, firm_id, bf, n, kind) values (24, 2025, 1, 'С', '1', 1)",
        "insert into firmcheck (ord_id, ord_y, firm_id, bf, n, kind, docx) values "
            "(31, 2025, 1, 'С', '1', 1, 'PK')",
        "insert into firmcheck (ord_id, ord_y, firm_id, bf, n, kind) values (31, 2025, 2, 'С', '2', 1)",
        "insert into firmcheck (ord_id, ord_y, firm_id, bf, n, kind) values (32, 2025, 1, 'С', '7', 1)",
        "insert into firmcheck (ord_id, ord_y, firm_id, bf, n, kind) values (32, 2025, 2, 'С', '7', 2)",
        "insert into checknp (ord_id, ord_y, n, np_id, result) values (32, 2025, '7', 1, 'нарушений нет')",
        "set generator GEN_ORD_ID to 100"});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The services are left empty here, and then only runReport is filled in.
    m_context = {m_database.get(), m_transaction.get(), {}};
    // The handler only records the variables, so no report is built or shown.
    m_context.services.runReport = [this](QAction *, const QList<Framework::ReportVariable> &
                                                          variables, QWidget *) {
        m_reported = variables;
    };
    // The slot is named as a string, so open must remain a slot of ViewedFiles.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_viewed, "open");
    Framework::setDeclarationProblemsFatal(true);
}

void tst_Orders::cleanupTestCase()
{
    // The handler is removed so it does not outlive the test object that m_viewed belongs to.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

std::unique_ptr<TfrmOrd> tst_Orders::window(int order)
{
    auto built = std::make_unique<TfrmOrd>(m_context);
    // The unique_ptr owns the window, so deleting it on close would leave the pointer dangling.
    built->setAttribute(Qt::WA_DeleteOnClose, false);
    // The order is found by ID alone, which is unique among the orders inserted here.
    if (!built->pFIBDataSet1->locate({QStringLiteral("ID")}, {order}))
        return nullptr;
    return built;
}

int tst_Orders::inspectionCount(int order) const
{
    // This counts the stored rows, not the rows the grid shows.
    return m_database->queryValue(
        QStringLiteral("select count(*) from firmcheck where ord_id = %1").arg(order)).toInt();
}

void tst_Orders::answer(QObject *context, QMessageBox::StandardButton button, QString *asked)
{
    whenModal<QMessageBox>(context, [button, asked](QMessageBox *box) {
        if (asked)
            *asked = box->text();
        // Clicking the button closes the box with that answer.
        box->button(button)->click();
    });
}

// Three levels, each a panel inside the panel above; the act commands on the panel's tool bar
// and in the act column's menu; the menu "Проверка" of group 777.
void tst_Orders::gridsAndPanels()
{
    // Order 31 has two inspections, so the lower levels have rows to show.
    auto orders = window(31);
    QVERIFY(orders);
    QVERIFY(orders->declarationProblems().isEmpty());
    // Each column title is compared in its joined form.
    const auto titles = [](const Grid::DBGrid *grid) {
        QStringList result;
        for (int column = 0; column < grid->columnCount(); ++column)
            result.append(grid->model()->title(column).joined());
        return result;
    };
    QCOMPARE(titles(orders->DBGridEh1),
             QStringList({"ВИРДА", "№", "Год", "Дата приказа", "Дата, начала", "Дата, окончания"}));
    QCOMPARE(titles(orders->DBGridEh2),
             QStringList({"Название фирмы", "Акт, номер", "Акт, дата", "Акт, текст", "Вид проверки",
                          "CHECK_RESULT"}));
    QCOMPARE(titles(orders->DBGridEh3),
             QStringList({"№", "Направление", "Результат", "В уведомление"}));
    // The inspections grid lies somewhere inside the order grid's detail, while the findings grid
    // is the inspections grid's detail itself.
    QVERIFY(orders->DBGridEh1->detailWidget()->isAncestorOf(orders->DBGridEh2));
    QCOMPARE(orders->DBGridEh2->detailWidget(), orders->DBGridEh3);
    auto *tools = orders->DBGridEh1->detailWidget()->findChild<QToolBar *>(
        QStringLiteral("ToolBar1"));
    QVERIFY(tools);
    // The same three actions, in this order, must appear both on the panel's tool bar and in the
    // act column's menu.
    const QList<QAction *> commands{orders->FileOpen1, orders->aDocPreview, orders->Action1};
    QCOMPARE(tools->actions(), commands);
    // Index 3 is the act column, which shows DOCX.
    const int act = 3;
    QCOMPARE(orders->DBGridEh2->columns().at(act).fieldName, QStringLiteral("DOCX"));
    QCOMPARE(orders->DBGridEh2->columnMenu(act), orders->pmAct);
    QCOMPARE(orders->pmAct->actions(), commands);
    QCOMPARE(orders->FileOpen1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(orders->childMenu()->title(), QStringLiteral("Проверка"));
    // The child menu must carry the tag 777.
    QCOMPARE(Ui::objectTag(orders->childMenu()), 777);

    // the firm's name with its ИНН; the act as there or not, its bytes unread
    Db::DataSet *inspections = orders->pFIBDataSet2;
    // Order 31 has the two inspections of firms 1 and 2.
    QCOMPARE(inspections->rowCount(), 2);
    const int docx = inspections->fieldIndex(QStringLiteral("DOCX"));
    // The firm's display text is its name followed by its INN in parentheses.
    QCOMPARE(inspections->displayText(0, inspections->fieldIndex(QStringLiteral("Firmname"))),
             QStringLiteral("Альфа (7700000001)"));
    // The DOCX column shows only whether an act is there: firm 1 was given one and firm 2 was not.
    QCOMPARE(inspections->displayText(0, docx), QStringLiteral("Есть"));
    QCOMPARE(inspections->displayText(1, docx), QStringLiteral("Нет"));
    // Displaying these texts must not fetch the act's bytes, so this is checked both before and
    // after the kind is read.
    QVERIFY(!inspections->isBlobLoaded(0, docx));
    QCOMPARE(inspections->displayText(0, inspections->fieldIndex(QStringLiteral("KindName"))),
             QStringLiteral("Плановая"));
    QVERIFY(!inspections->isBlobLoaded(0, docx));
    const Grid::Column &firm = orders->DBGridEh2->columns().constFirst();
    // The firm column's drop-down shows two columns, and the second is the INN.
    QCOMPARE(firm.dropDownColumns.size(), 2);
    QCOMPARE(firm.dropDownColumns.at(1).fieldName, QStringLiteral("INN"));
}

void tst_Orders::droppedFirm_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("yes");
    // Each row uses its own order, because a Yes stores an extra inspection that stays in the
    // database.
    QTest::newRow("answered No") << 21 << "browse" << false;
    QTest::newRow("on the inspections") << 22 << "browse" << true;
    QTest::newRow("on a new inspection") << 23 << "insert" << true;
    QTest::newRow("on a posted inspection being changed") << 24 << "edit" << true;
}

// A dropped firm, once the user agrees, is the firm of a new inspection of the order; a new
// row being entered takes it; a posted one keeps its firm and its change is posted first.
void tst_Orders::droppedFirm()
{
    QFETCH(int, order);
    QFETCH(QString, state);
    QFETCH(bool, yes);
    auto orders = window(order);
    QVERIFY(orders);
    Db::DataSet *inspections = orders->pFIBDataSet2;
    QCOMPARE(inspections->rowCount(), 1);
    // The inspections are put into insert or edit before the drop, or left in browse.
    if (state == QLatin1String("insert")) {
        inspections->append();
        inspections->setValue(QStringLiteral("N"), QStringLiteral("2"));
    } else if (state == QLatin1String("edit")) {
        inspections->setValue(QStringLiteral("N"), QStringLiteral("1а"));
    }
    // The rows are counted after any append, so in the insert case the count already includes the
    // new row.
    const int rows = inspections->rowCount();
    // Firm 2 is dropped on an order whose only inspection is for firm 1.
    std::unique_ptr<QMimeData> firm(Ui::createFirmMimeData({2, QStringLiteral("Бета"),
                                                             QStringLiteral("7700000002")}));
    QString asked;
    answer(this, yes ? QMessageBox::Yes : QMessageBox::No, &asked);
    // This calls the drop handler directly, without drag events; firmDraggedFromTheRegister sends
    // the events.
    orders->DBGridEh2DragDrop(*firm);
    // The question names the firm and its INN, taken from the dropped data.
    QCOMPARE(asked, QStringLiteral("Добавить организацию Бета с ИНН 7700000002 в проверку?"));
    if (!yes) {
        QCOMPARE(inspections->state(), Db::DataSetState::Browse);
        QCOMPARE(inspections->rowCount(), 1);
        QCOMPARE(inspectionCount(order), 1);
        return;
    }
    // A Yes always ends in Insert. A new row is appended unless a row was already being inserted,
    // in which case that row takes the firm.
    QCOMPARE(inspections->state(), Db::DataSetState::Insert);
    QCOMPARE(inspections->rowCount(), state == QLatin1String("insert") ? rows : rows + 1);
    QCOMPARE(inspections->value(QStringLiteral("FIRM_ID")), QVariant(2));
    // The new row gets the order's keys, the field letter С and the kind filled in, none of them
    // typed.
    QCOMPARE(inspections->value(QStringLiteral("ORD_ID")).toInt(), order);
    QCOMPARE(inspections->value(QStringLiteral("ORD_Y")).toInt(), 2025);
    QCOMPARE(inspections->value(QStringLiteral("BF")), QVariant(QStringLiteral("С")));
    QCOMPARE(inspections->value(QStringLiteral("KIND")).toInt(), 1);
    QCOMPARE(inspections->displayText(inspections->currentRow(),
                                      inspections->fieldIndex(QStringLiteral("Firmname"))),
             QStringLiteral("Бета (7700000002)"));
    // A row that was being inserted keeps the number typed into it.
    if (state == QLatin1String("insert"))
        QCOMPARE(inspections->value(QStringLiteral("N")), QVariant(QStringLiteral("2")));
    // an act loaded now goes with the new inspection
    const QString act = m_home.filePath(QStringLiteral("new.docx"));
    {
        QFile file(act);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PK new act");
    }
    // Loading an act while a row is being inserted keeps the Insert state, so the act is stored
    // with the new row.
    orders->FileOpen1Accept(act);
    QCOMPARE(inspections->state(), Db::DataSetState::Insert);
    // runGuarded returns true only when the post did not throw.
    QVERIFY(Ui::runGuarded(orders.get(), [inspections] { inspections->post(); }));
    // The cast reads the act's bytes as text, so they can be compared with what was written.
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select cast(docx as varchar(20)) from firmcheck where ord_id = %1 and "
                 "firm_id = 2").arg(order)).toString(), QStringLiteral("PK new act"));
    // the grid and the database agree: the first firm's inspection is still there, changed
    QCOMPARE(inspectionCount(order), 2);
    QCOMPARE(inspections->rowCount(), 2);
    // This lists firm:number pairs ordered by firm. In edit, the typed 1а was posted before the
    // insert began. In insert, the typed 2 stays with firm 2. Otherwise firm 2 has no number.
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select list(firm_id || ':' || coalesce(n, ''), ' ') from "
                 "(select firm_id, n from firmcheck where ord_id = %1 order by firm_id)")
                 .arg(order)).toString(),
             state == QLatin1String("edit") ? QStringLiteral("1:1а 2:")
             : state == QLatin1String("insert") ? QStringLiteral("1:1 2:2")
                                                 : QStringLiteral("1:1 2:"));
    // a firm is never changed on a posted inspection
    QVERIFY(!inspections->isFieldEditable(inspections->currentRow(),
                                          inspections->fieldIndex(QStringLiteral("Firmname"))));
}

// Only a firm is taken: other data dropped on the inspections asks nothing and adds nothing.
void tst_Orders::dropIgnoresOtherData()
{
    // Order 30 has no inspections, so any row at all would come from a drop.
    auto orders = window(30);
    QVERIFY(orders);
    QMimeData text;
    text.setText(QStringLiteral("Бета"));
    QMimeData broken;
    // This payload is under the firm's type but does not decode to a firm.
    broken.setData(QString::fromLatin1(Ui::FirmMimeType), "{\"id\": \"x\"}");
    bool asked = false;
    QObject watch; // stops watching for a question when the test ends
    whenModal<QMessageBox>(&watch, [&asked](QMessageBox *box) {
        asked = true;
        box->button(QMessageBox::No)->click();
    });
    orders->DBGridEh2DragDrop(text);
    orders->DBGridEh2DragDrop(broken);
    // The short wait gives a wrongly raised box time to show before the check that none did.
    QTest::qWait(20);
    QVERIFY(!asked);
    QCOMPARE(orders->pFIBDataSet2->rowCount(), 0);
    QCOMPARE(orders->pFIBDataSet2->state(), Db::DataSetState::Browse);
}

// The firm the register drags arrives through the inspections grid of an open order.
void tst_Orders::firmDraggedFromTheRegister()
{
    Firms::TfrmFirm firms(m_context);
    firms.setAttribute(Qt::WA_DeleteOnClose, false);
    // Both named conditions are turned off and applied, so the list holds firm 3 and locate can
    // reach it.
    firms.fdsFirm->setConditionEnabled(QStringLiteral("Члены ВИРДА"), false);
    firms.fdsFirm->setConditionEnabled(QStringLiteral("Действующие"), false);
    firms.fdsFirm->applyConditions();
    QVERIFY(firms.fdsFirm->locate({QStringLiteral("ID")}, {3}));
    std::unique_ptr<QMimeData> dragged;
    // This replaces the real drag start. The starter receives the mime data and the test takes
    // ownership of it, so no drag loop runs.
    firms.DBGridEh1->setDragStarter([&dragged](Grid::DBGrid *, QMimeData *data) {
        dragged.reset(data);
    });
    // The drag starts from the current row, which is firm 3's.
    firms.DBGridEh1->startRowDrag(firms.fdsFirm->currentRow());
    QVERIFY(dragged);

    auto orders = window(33);
    QVERIFY(orders);
    orders->resize(900, 700);
    orders->show();
    QVERIFY(QTest::qWaitForWindowExposed(orders.get()));
    // Opening the current order's detail shows the inspections grid, so its viewport can receive
    // the drag events.
    QVERIFY(orders->DBGridEh1->openDetail(orders->pFIBDataSet1->currentRow()));
    QWidget *viewport = orders->DBGridEh2->view()->viewport();
    QTRY_VERIFY(viewport->isVisible());
    QString asked;
    answer(this, QMessageBox::Yes, &asked);
    const QPoint position(10, 10);
    // The enter event must be accepted, since a widget that ignores it would not get a real drag's
    // move and drop.
    QDragEnterEvent enter(position, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(position, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(position, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    // Qt events start out accepted, so the drop is reset first; acceptance then shows that the
    // handler took the drop.
    drop.setAccepted(false);
    QCoreApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());
    // The question names the firm from the register, so the data made by the register's drag
    // reached the order.
    QCOMPARE(asked, QStringLiteral("Добавить организацию Гамма с ИНН 7700000003 в проверку?"));
    QCOMPARE(orders->pFIBDataSet2->value(QStringLiteral("FIRM_ID")), QVariant(3));
    // Cancelling discards the new inspection before it is posted, so the database keeps only what
    // it had.
    orders->pFIBDataSet2->cancel();
}

// An act of 5 MB goes in from its file and comes back byte for byte; each view writes a file
// of its own, which the desktop's program is asked to open.
void tst_Orders::actRoundTrip()
{
    // 5 MB is 5,242,880 bytes, which divides by 4, so fillRange writes 1,310,720 words and covers
    // every byte.
    QByteArray document(5 * 1024 * 1024, Qt::Uninitialized);
    // A fixed seed makes the bytes the same on every run.
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(document.data()),
                        document.size() / int(sizeof(quint32)));
    const QString path = m_home.filePath(QStringLiteral("акт.docx"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The whole document must be written, or the comparisons below would test a shorter file.
        QCOMPARE(file.write(document), document.size());
    }
    {
        // This first window is destroyed at the end of its block, so the checks after it read only
        // stored data.
        auto orders = window(31);
        QVERIFY(orders);
        Db::DataSet *inspections = orders->pFIBDataSet2;
        QVERIFY(inspections->locate({QStringLiteral("FIRM_ID")}, {2}));
        // Firm 2's inspection has no act yet, so preview stays off until a file is loaded.
        QVERIFY(!orders->aDocPreview->isEnabled());
        orders->FileOpen1Accept(path);
        // Loading the file puts the inspection into Edit, and the act is not stored until the
        // post.
        QCOMPARE(inspections->state(), Db::DataSetState::Edit);
        QVERIFY(orders->aDocPreview->isEnabled());
        QVERIFY(Ui::runGuarded(orders.get(), [inspections] { inspections->post(); }));
    }
    // octet_length gives the stored size in bytes, which must equal the file's size.
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select octet_length(docx) from firmcheck where ord_id = 31 and firm_id = 2"))
                 .toLongLong(), document.size());
    auto orders = window(31);
    QVERIFY(orders);
    Db::DataSet *inspections = orders->pFIBDataSet2;
    QVERIFY(inspections->locate({QStringLiteral("FIRM_ID")}, {2}));
    const int docx = inspections->fieldIndex(QStringLiteral("DOCX"));
    // A fresh window has not fetched the act, so preview must load it when asked.
    QVERIFY(!inspections->isBlobLoaded(inspections->currentRow(), docx));
    m_viewed.files.clear();
    orders->aDocPreviewExecute();
    // Viewing twice must hand over two different paths.
    orders->aDocPreviewExecute();
    QCOMPARE(m_viewed.files.size(), 2);
    QVERIFY(m_viewed.files.at(0) != m_viewed.files.at(1));
    for (const QString &viewed : std::as_const(m_viewed.files)) {
        QVERIFY2(viewed.endsWith(QLatin1String(".docx")), qPrintable(viewed));
        QFile file(viewed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each viewed file must be byte for byte the document that was loaded.
        QVERIFY(file.readAll() == document);
    }

    // a file that cannot be read changes nothing and says why
    QStringList shown;
    // The presenter captures the error message instead of showing it.
    Ui::setErrorPresenter([&shown](QWidget *, const QString &text) { shown.append(text); });
    // A file that does not exist must give exactly one message that names it.
    orders->FileOpen1Accept(m_home.filePath(QStringLiteral("нет такого.docx")));
    Ui::setErrorPresenter({});
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.constFirst().contains(QStringLiteral("нет такого.docx")),
             qPrintable(shown.constFirst()));
    // The failed load leaves the inspection in Browse, with nothing changed.
    QCOMPARE(inspections->state(), Db::DataSetState::Browse);
}

// Without an act there is nothing to view or remove; removing asks and clears it.
void tst_Orders::actCommandsFollowTheAct()
{
    auto orders = window(31);
    QVERIFY(orders);
    Db::DataSet *inspections = orders->pFIBDataSet2;
    // Firm 1's inspection in order 31 is the one with an act.
    QVERIFY(inspections->locate({QStringLiteral("FIRM_ID")}, {1}));
    QVERIFY(orders->FileOpen1->isEnabled());
    QVERIFY(orders->aDocPreview->isEnabled());
    QVERIFY(orders->Action1->isEnabled());
    // The first pass answers No, which must leave the row in Browse. The second answers Yes, which
    // clears the act and leaves an unposted edit.
    for (const bool yes : {false, true}) {
        QString asked;
        answer(this, yes ? QMessageBox::Yes : QMessageBox::No, &asked);
        orders->Action1Execute();
        QCOMPARE(asked, QStringLiteral("Удалить текст акта?"));
        QCOMPARE(inspections->state(), yes ? Db::DataSetState::Edit : Db::DataSetState::Browse);
    }
    // Once the act is cleared, preview and remove turn off at once, before the post.
    QVERIFY(!orders->aDocPreview->isEnabled());
    QVERIFY(!orders->Action1->isEnabled());
    QCOMPARE(inspections->displayText(inspections->currentRow(),
                                      inspections->fieldIndex(QStringLiteral("DOCX"))),
             QStringLiteral("Нет"));
    QVERIFY(Ui::runGuarded(orders.get(), [inspections] { inspections->post(); }));
    // After the post the stored act is null.
    QVERIFY(m_database->queryValue(QStringLiteral(
                "select docx from firmcheck where ord_id = 31 and firm_id = 1")).isNull());

    auto empty = window(30); // an order without inspections: no act to load
    QVERIFY(empty);
    // An order with no inspection row offers neither loading nor previewing.
    QVERIFY(!empty->FileOpen1->isEnabled());
    QVERIFY(!empty->aDocPreview->isEnabled());
}

void tst_Orders::findingsStayWithTheirAct_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("findings");
    // These helpers build inspections and findings of order 1 in 2024. Order 1 has no stored
    // inspections, so each row starts from only its own setup.
    const auto inspection = [](int firm, const char *act) {
        return QStringLiteral("insert into firmcheck (ord_id, ord_y, firm_id, bf, n) values "
                              "(1, 2024, %1, 'С', '%2')").arg(firm).arg(QString::fromUtf8(act));
    };
    const auto finding = [](const char *act, int direction, const char *result) {
        return QStringLiteral("insert into checknp (ord_id, ord_y, n, np_id, result) values "
                              "(1, 2024, '%1', %2, '%3')")
            .arg(QString::fromUtf8(act)).arg(direction).arg(QString::fromUtf8(result));
    };
    // In renumber, %1 is the new act number and %2 the firm; in remove, %1 is the firm.
    const QString renumber = QStringLiteral("update firmcheck set n = '%1' where ord_id = 1 and firm_id = %2");
    const QString remove = QStringLiteral("delete from firmcheck where ord_id = 1 and firm_id = %1");
    // Findings are written as order/year/act/direction:result, in the order the query below sorts
    // them. Here act 5 keeps firm 2's inspection, so its finding stays.
    QTest::newRow("one of two inspections of an act deleted")
        << QStringList{inspection(1, "5"), inspection(2, "5"), finding("5", 1, "а")}
        << QStringList{remove.arg(1)} << false << "1/2024/5/1:а";
    // Act 5 loses its last inspection, so both of its findings go, while act 6's finding stays.
    QTest::newRow("the last inspection of an act deleted")
        << QStringList{inspection(1, "5"), finding("5", 1, "а"), finding("5", 2, "б"),
                       inspection(3, "6"), finding("6", 1, "в")}
        << QStringList{remove.arg(1)} << false << "1/2024/6/1:в";
    // A later inspection numbered 5 finds nothing, since the old findings left with the last
    // inspection of act 5.
    QTest::newRow("a later inspection with a deleted act's number")
        << QStringList{inspection(1, "5"), finding("5", 1, "а")}
        << QStringList{remove.arg(1), inspection(3, "5")} << false << "";
    // Act 5 had only firm 1, so its finding moves to act 8.
    QTest::newRow("an act renumbered")
        << QStringList{inspection(1, "5"), finding("5", 1, "а"), inspection(2, "6")}
        << QStringList{renumber.arg(QStringLiteral("8")).arg(1)} << false << "1/2024/8/1:а";
    // Act 5 still has firm 2, so its finding stays, and a copy follows firm 1 to act 8.
    QTest::newRow("one of two inspections of an act renumbered")
        << QStringList{inspection(1, "5"), inspection(2, "5"), finding("5", 1, "а")}
        << QStringList{renumber.arg(QStringLiteral("8")).arg(1)} << false
        << "1/2024/5/1:а 1/2024/8/1:а";
    // Act 6 already has the same finding for direction 1, so no duplicate appears and act 6's
    // other finding stays.
    QTest::newRow("renumbered to an act with the same findings")
        << QStringList{inspection(1, "5"), finding("5", 1, "а"), inspection(2, "6"),
                       finding("6", 1, "а"), finding("6", 2, "б")}
        << QStringList{renumber.arg(QStringLiteral("6")).arg(1)} << false
        << "1/2024/6/1:а 1/2024/6/2:б";
    // Act 6's finding for direction 1 has another result, so the database refuses the renumber and
    // both acts keep their findings.
    QTest::newRow("renumbered to an act with other findings")
        << QStringList{inspection(1, "5"), finding("5", 1, "а"), inspection(2, "6"),
                       finding("6", 1, "б")}
        << QStringList{renumber.arg(QStringLiteral("6")).arg(1)} << true
        << "1/2024/5/1:а 1/2024/6/1:б";
    // Clearing the number of an act that has findings is refused, and the finding stays.
    QTest::newRow("the number of an act with findings cleared")
        << QStringList{inspection(1, "5"), finding("5", 1, "а")}
        << QStringList{QStringLiteral("update firmcheck set n = null where ord_id = 1 and firm_id = 1")} << true
        << "1/2024/5/1:а";
    // Act 5 has no findings, so both renumbering it to 7 and clearing the number are allowed, and
    // act 6 is untouched.
    QTest::newRow("an act without findings renumbered and cleared")
        << QStringList{inspection(1, "5"), inspection(2, "6"), finding("6", 1, "в")}
        << QStringList{renumber.arg(QStringLiteral("7")).arg(1),
                       QStringLiteral("update firmcheck set n = null where ord_id = 1 and firm_id = 1")}
        << false << "1/2024/6/1:в";
    // Renumbering the order from 1 to 9 carries every finding of its act with it.
    QTest::newRow("the order renumbered")
        << QStringList{inspection(1, "5"), inspection(2, "5"), finding("5", 1, "а"),
                       finding("5", 2, "б")}
        << QStringList{QStringLiteral("update ord set id = 9 where id = 1 and y = 2024")}
        << false << "9/2024/5/1:а 9/2024/5/2:б";
}

// The findings of an act follow it: deleted with its last inspection, renumbered with it and
// with its order, never left for another act nor lost to one.
void tst_Orders::findingsStayWithTheirAct()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, change);
    QFETCH(bool, refused);
    QFETCH(QString, findings);
    // The test uses a transaction of its own that is rolled back at the end, so none of these rows
    // reach the other tests.
    Db::Transaction transaction(*m_database);
    const auto run = [&](const QString &sql) {
        Db::Query query(*m_database, transaction);
        query.setSql(sql);
        query.execute();
    };
    for (const QString &sql : std::as_const(setup))
        run(sql);
    QString refusal;
    // A refused statement ends the list, and the statements after it are not run.
    try {
        for (const QString &sql : std::as_const(change))
            run(sql);
    } catch (const Db::Error &error) {
        refusal = error.userText();
    }
    // The row counts as refused exactly when a Db::Error gave a user text.
    QVERIFY2(!refusal.isEmpty() == refused, qPrintable(refusal));
    if (refused)
        QVERIFY2(refusal.contains(QStringLiteral("У акта")), qPrintable(refusal));
    Db::Query query(*m_database, transaction);
    // Only 2024 rows are read, so the 2025 orders of the other tests do not show.
    query.setSql(QStringLiteral(
        "select ord_id || '/' || ord_y || '/' || n || '/' || np_id || ':' || result from checknp "
        "where ord_y = 2024 order by ord_id, n, np_id"));
    query.execute();
    QStringList found;
    while (query.next())
        found.append(query.value(0).toString());
    // The query is closed before its transaction is rolled back.
    query.close();
    transaction.rollback();
    QCOMPARE(found.join(QLatin1Char(' ')), findings);
}

// An act number being changed is posted before a finding under it starts: the finding is
// stored under the number the database holds, never under a number nobody saved.
void tst_Orders::findingWaitsForTheRenumberedAct()
{
    // This gives order 33 a single inspection with act 5, which is deleted again at the end.
    QVERIFY(m_database->execute(QStringLiteral(
        "insert into firmcheck (ord_id, ord_y, firm_id, bf, n, kind) values (33, 2025, 3, 'С', "
        "'5', 1)")));
    auto orders = window(33);
    QVERIFY(orders);
    Db::DataSet *inspections = orders->pFIBDataSet2;
    Db::DataSet *findings = orders->fdsCheckNP;
    QCOMPARE(inspections->rowCount(), 1);
    // Typing a new number leaves the inspection in Edit, unposted.
    inspections->setValue(QStringLiteral("N"), QStringLiteral("6"));
    QCOMPARE(inspections->state(), Db::DataSetState::Edit);
    // Starting a finding first posts the pending act number, so the database holds 6 before the
    // finding row exists.
    findings->append();
    QCOMPARE(inspections->state(), Db::DataSetState::Browse);
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select n from firmcheck where ord_id = 33 and ord_y = 2025")).toString(),
             QStringLiteral("6"));
    // The new finding takes the act number that was just stored.
    QCOMPARE(findings->value(QStringLiteral("N")), QVariant(QStringLiteral("6")));
    findings->setValue(QStringLiteral("NP_ID"), 1);
    findings->post();
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select count(*) from checknp where ord_id = 33 and ord_y = 2025 and n = '6'"))
                 .toInt(), 1);

    // a renumbering the database refuses (an act with findings keeps a number) refuses the
    // new finding too: nothing starts, the act stays in edit as typed
    inspections->setText(inspections->fieldIndex(QStringLiteral("N")), QString());
    // Setting an empty text stores null, not an empty string.
    QVERIFY(inspections->value(QStringLiteral("N")).isNull());
    // The database refuses the post of the cleared number, and the exception leaves append with no
    // finding started.
    QVERIFY_THROWS_EXCEPTION(Db::Error, findings->append());
    QCOMPARE(findings->state(), Db::DataSetState::Browse);
    QCOMPARE(inspections->state(), Db::DataSetState::Edit);
    // The edit is cancelled, and the window is destroyed before the rows it shows are deleted.
    inspections->cancel();
    orders.reset();
    QVERIFY(m_database->execute(QStringLiteral("delete from checknp where ord_id = 33")));
    QVERIFY(m_database->execute(QStringLiteral("delete from firmcheck where ord_id = 33")));
}

// Saving an inspection while a finding under it is refused leaves the inspection unsaved
// and says so once: the findings are posted first.
void tst_Orders::refusedFindingKeepsTheInspection()
{
    // Order 30 gets a single inspection with act 8, which is deleted again at the end.
    QVERIFY(m_database->execute(QStringLiteral(
        "insert into firmcheck (ord_id, ord_y, firm_id, bf, n, kind) values (30, 2025, 3, 'С', "
        "'8', 1)")));
    auto orders = window(30);
    QVERIFY(orders);
    Db::DataSet *inspections = orders->pFIBDataSet2;
    Db::DataSet *findings = orders->fdsCheckNP;
    findings->append();
    findings->setValue(QStringLiteral("NP_ID"), 99); // no such direction: the key refuses it
    // Changing the date puts the inspection into Edit, alongside the finding still being inserted.
    inspections->setValue(QStringLiteral("DATE_"), QDate(2025, 2, 10));
    QStringList errors;
    Ui::setErrorPresenter([&errors](QWidget *, const QString &text) { errors.append(text); });
    // Posting the inspection posts the pending finding first. The finding's refusal stops the
    // post, and only one message reaches the presenter.
    Ui::runGuarded(orders.get(), [inspections] { inspections->post(); });
    Ui::setErrorPresenter({});
    QCOMPARE(errors.size(), 1);
    QCOMPARE(inspections->state(), Db::DataSetState::Edit);
    QCOMPARE(findings->state(), Db::DataSetState::Insert);
    // The date was never stored.
    QVERIFY(m_database->queryValue(QStringLiteral(
                "select date_ from firmcheck where ord_id = 30 and ord_y = 2025")).isNull());
    findings->cancel();
    // With the bad finding cancelled, the same post succeeds and stores the date.
    inspections->post();
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select date_ from firmcheck where ord_id = 30 and ord_y = 2025")).toDate(),
             QDate(2025, 2, 10));
    orders.reset();
    QVERIFY(m_database->execute(QStringLiteral("delete from firmcheck where ord_id = 30")));
}

// Two inspections sharing an act show its findings, and a finding entered under one shows
// under the other.
void tst_Orders::findingsOfSharedActInTheWindow()
{
    auto orders = window(32);
    QVERIFY(orders);
    Db::DataSet *inspections = orders->pFIBDataSet2;
    Db::DataSet *findings = orders->fdsCheckNP;
    // Order 32 has two inspections, of firms 1 and 2, sharing act 7.
    QCOMPARE(inspections->rowCount(), 2);
    for (const int firm : {1, 2}) {
        QVERIFY(inspections->locate({QStringLiteral("FIRM_ID")}, {firm}));
        QCOMPARE(findings->rowCount(), 1);
        // The name is shown as the direction id, a parenthesis, the name and three dots.
        QCOMPARE(findings->displayText(0, findings->fieldIndex(QStringLiteral("NPname"))),
                 QStringLiteral("1) Соблюдение стандартов..."));
    }
    findings->append();
    findings->setValue(QStringLiteral("NP_ID"), 2);
    findings->setValue(QStringLiteral("RESULT"), QStringLiteral("полис есть"));
    QVERIFY(Ui::runGuarded(orders.get(), [findings] { findings->post(); }));
    // The finding takes the act number of the inspection it was entered under.
    QCOMPARE(findings->value(QStringLiteral("N")), QVariant(QStringLiteral("7")));
    QVERIFY(inspections->locate({QStringLiteral("FIRM_ID")}, {1}));
    // Back on firm 1 the new finding shows as well, since the findings belong to act 7.
    QCOMPARE(findings->rowCount(), 2);

    // an inspection without an act number takes no findings, with a word why
    inspections->append();
    // The new inspection gets no number, so it has no act for findings to attach to.
    inspections->setValue(QStringLiteral("FIRM_ID"), 3);
    QVERIFY(Ui::runGuarded(orders.get(), [inspections] { inspections->post(); }));
    QStringList shown;
    Ui::setErrorPresenter([&shown](QWidget *, const QString &text) { shown.append(text); });
    findings->append();
    findings->setValue(QStringLiteral("NP_ID"), 1);
    // The post is refused, a message is shown, and the finding stays in Insert.
    QVERIFY(!Ui::runGuarded(orders.get(), [findings] { findings->post(); }));
    Ui::setErrorPresenter({});
    QCOMPARE(findings->state(), Db::DataSetState::Insert);
    findings->cancel();
    // The inspection added here is removed again.
    QVERIFY(Ui::runGuarded(orders.get(), [inspections] { inspections->deleteRecord(); }));
}

// The results already given are offered once the list opens; a long one, shown cut, is
// stored whole when chosen.
void tst_Orders::longResultFromThePickList()
{
    // The text of 1200 characters is long enough to be shown cut in the list.
    const QString longResult = QString(1200, QChar(u'ж'));
    // queryValue is used here only to run the update.
    m_database->queryValue(QStringLiteral(
        "update firmcheck set check_result = '%1' where ord_id = 31 and firm_id = 2")
                               .arg(longResult));
    auto orders = window(31);
    QVERIFY(orders);
    orders->resize(900, 700);
    orders->show();
    QVERIFY(QTest::qWaitForWindowExposed(orders.get()));
    QVERIFY(orders->DBGridEh1->openDetail(orders->pFIBDataSet1->currentRow()));
    Grid::DBGrid *grid = orders->DBGridEh2;
    QTRY_VERIFY(grid->view()->isVisible());
    // The result column is the grid's last.
    const int column = grid->columnCount() - 1;
    QCOMPARE(grid->columns().at(column).fieldName, QStringLiteral("CHECK_RESULT"));
    // Until the list is opened, the pick list holds only a placeholder item.
    QCOMPARE(grid->columns().at(column).pickList, QStringList{QStringLiteral("Загрузка...")});
    Db::DataSet *inspections = orders->pFIBDataSet2;
    QVERIFY(inspections->locate({QStringLiteral("FIRM_ID")}, {1}));
    const QModelIndex cell = grid->model()->index(inspections->currentRow(), column);
    grid->view()->setCurrentIndex(cell);
    grid->view()->edit(cell);
    auto *combo = grid->view()->viewport()->findChild<QComboBox *>();
    QVERIFY(combo);
    // Opening the popup fills the lists with the stored results, and closing it keeps them for the
    // checks below.
    combo->showPopup();
    combo->hidePopup();
    // keyList holds the full texts, while the item texts shown in the combo box are cut.
    const int offered = grid->columns().at(column).keyList.indexOf(longResult);
    QVERIFY(offered >= 0);
    QVERIFY(combo->itemText(offered).size() < longResult.size());
    combo->setCurrentIndex(offered);
    // Setting the index alone is not a choice; activated is emitted as a user's click would emit
    // it.
    emit combo->activated(offered);
    // Committing the editor writes the choice into the data set.
    grid->commitEditor();
    // The full text is stored, not the shortened one that is shown.
    QCOMPARE(inspections->value(QStringLiteral("CHECK_RESULT")), QVariant(longResult));
    QVERIFY(Ui::runGuarded(orders.get(), [inspections] { inspections->post(); }));
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select check_result from firmcheck where ord_id = 31 and firm_id = 1"))
                 .toString(), longResult);
}

void tst_Orders::reportVariables_data()
{
    QTest::addColumn<QString>("act");
    // Act numbers with a slash or a quote must reach the report just as they were typed.
    QTest::newRow("a number with a slash") << "12/3";
    QTest::newRow("a number with a quote") << "1'2";
    // With no number typed, N stays null, and the act variable is then an empty string.
    QTest::newRow("no number") << "";
}

// A report of the menu "Проверка" gets the inspection's firm, the order's field and year, and
// the act number as it is.
void tst_Orders::reportVariables()
{
    QFETCH(QString, act);
    auto orders = window(30);
    QVERIFY(orders);
    Db::DataSet *inspections = orders->pFIBDataSet2;
    inspections->append();
    inspections->setValue(QStringLiteral("FIRM_ID"), 2);
    if (!act.isEmpty())
        inspections->setValue(QStringLiteral("N"), act);
    // A bare action stands in for the menu item that launched the report.
    QAction item;
    orders->FirmCheckReport(&item);
    // The appended inspection is discarded once the variables are caught.
    inspections->cancel();
    // Four variables arrive, in this order: the firm, the field letter, the year and the act
    // number.
    QCOMPARE(m_reported.size(), 4);
    const QStringList names{"Фирма", "НП", "Год", "Приказ"};
    const QVariantList values{2, QStringLiteral("С"), 2025, act};
    for (int index = 0; index < names.size(); ++index) {
        QCOMPARE(m_reported.at(index).name, names.at(index));
        QCOMPARE(m_reported.at(index).value.toString(), values.at(index).toString());
    }
    // The act number stays a string even when empty, while the firm id arrives as a number.
    QCOMPARE(m_reported.at(3).value.metaType(), QMetaType::fromType<QString>());
    QVERIFY(m_reported.at(0).value.metaType() != QMetaType::fromType<QString>());
}

QTEST_MAIN(tst_Orders)
#include "tst_orders.moc"
