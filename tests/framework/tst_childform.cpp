/*
 * Tests the register window base against a real database through TfrmTestRegister. initTestCase
 * fills three decisions and creates role BUH, granted on decision and pkind to two users. Most
 * tests share the connection and transaction from RegisterTestBase, while the role tests open
 * their own connection as a given user. Settings go to the temporary home prepared by the base, so
 * tests that write a section erase it. Message boxes and menus block the call that shows them, so
 * their answers are arranged before that call.
 */
#include "RegisterTestBase.h"
#include "TestRegister.h"
#include "ModalDriver.h"

#include "framework/ChildFormSettings.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "platform/ui/SettingsStore.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

// The register window base on a real database: opening datasets with their role conditions,
// the grids' settings and layouts, the question before a detail panel, cloning.
class tst_ChildForm : public RegisterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roleCondition_data();
    void roleCondition();
    void refusedConditionEndsCreation();
    void taggedDataSetStaysClosed();
    void settingsSections();
    void layoutSavedOnlyWhileShowing();
    void layoutWrittenWhenTheChangeEnds_data();
    void layoutWrittenWhenTheChangeEnds();
    void detailQuestion_data();
    void detailQuestion();
    void cloneRecord_data();
    void cloneRecord();
    void cloneAvailability_data();
    void cloneAvailability();
    void documentGrid_data();
    void documentGrid();

private:
    static void answer(QMessageBox::StandardButton button);
};

void tst_ChildForm::initTestCase()
{
    // If any statement fails, prepare returns the database's error text and the whole case stops
    // here.
    const QString failure = prepare({
        "insert into decision (id, name, effect) values (1, 'Прием', 1)",
        "insert into decision (id, name, effect) values (2, 'Исключение', 2)",
        "insert into decision (id, name, effect) values (3, 'Переход', 3)",
        "create role BUH", "grant BUH to IVANOV", "grant BUH to SYSDBA",
        "grant all on decision to BUH", "grant all on pkind to BUH"});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void tst_ChildForm::answer(QMessageBox::StandardButton button)
{
    // Must run before the call that shows the box. The callback clicks the given standard button
    // on the modal QMessageBox.
    whenModal<QMessageBox>(qApp, [button](QMessageBox *box) { box->button(button)->click(); });
}

// rows counts what the filter effect = 2 leaves of the three decisions: 1 where the condition is
// applied, 3 where it is not.
void tst_ChildForm::roleCondition_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("conditionName");
    QTest::addColumn<int>("rows");
    QTest::newRow("accountant of the role") << "IVANOV" << "BUH$" << 1;
    // The condition name is expected to match the role regardless of case.
    QTest::newRow("role named in lower case") << "IVANOV" << "buh$" << 1;
    // SYSDBA holds the role too, yet all 3 rows are expected, so the condition is not applied to
    // it.
    QTest::newRow("SYSDBA with the role") << "SYSDBA" << "BUH$" << 3;
    // A condition named for a role other than the connection's is skipped.
    QTest::newRow("another role's condition") << "IVANOV" << "KADRY$" << 3;
}

void tst_ChildForm::roleCondition()
{
    QFETCH(QString, user);
    QFETCH(QString, conditionName);
    QFETCH(int, rows);
    Db::ConnectionSettings settings = m_test.settings();
    settings.userName = user;
    // Every row connects under role BUH, so only the condition name and the user decide whether
    // filtering happens.
    settings.roleName = QStringLiteral("BUH");
    Db::Database database(settings);
    database.open();
    QCOMPARE(database.currentRole(), QStringLiteral("BUH"));
    Db::Transaction transaction(database);
    // The filter keeps just the decision with effect 2, so one row means it was applied.
    TfrmTestRegister window(database, transaction, {{conditionName, QStringLiteral("effect = 2")}});
    QVERIFY(window.fdsDecision->isActive());
    QVERIFY(window.fdsDecision->autoCommit());
    QCOMPARE(window.decisionOpens, 1); // conditions settled before the only open
    window.fdsDecision->fetchAll();
    QCOMPARE(window.fdsDecision->rowCount(), rows);
    // The condition's enabled flag must agree with the outcome: true exactly in the rows where the
    // result was cut to one.
    QCOMPARE(window.fdsDecision->conditions().first().enabled, rows == 1);
}

// A register that cannot apply its conditions is not created at all: the error reaches the
// caller, which shows it.
void tst_ChildForm::refusedConditionEndsCreation()
{
    // Own connection under role BUH, so a condition named BUH$ matches and its filter goes into
    // the statement.
    Db::ConnectionSettings settings = m_test.settings();
    settings.userName = QStringLiteral("IVANOV");
    settings.roleName = QStringLiteral("BUH");
    Db::Database database(settings);
    database.open();
    Db::Transaction transaction(database);
    // The filter names a column decision lacks, so opening fails and the constructor is expected
    // to throw Db::Error rather than return a half-built window.
    QVERIFY_THROWS_EXCEPTION(Db::Error, TfrmTestRegister(database, transaction,
                                                         {{"BUH$", "no_such_column = 2"}}));
}

void tst_ChildForm::taggedDataSetStaysClosed()
{
    TfrmTestRegister window(*m_database, *m_transaction);
    // fdsLater was created with tag 1 and is expected to stay closed, while fdsDecision is opened
    // exactly once.
    QVERIFY(!window.fdsLater->isActive());
    QVERIFY(window.fdsLater->autoCommit()); // whatever its tag
    QVERIFY(window.fdsDecision->isActive());
    QCOMPARE(window.decisionOpens, 1);
}

void tst_ChildForm::settingsSections()
{
    // Both sections are written and flushed before the window exists, so the grid reads them while
    // it is created.
    Ui::SettingsStore store = Ui::SettingsStore::program();
    // The grid's own section is named by the window's class followed by the grid's name.
    store.writeBool(QStringLiteral("TfrmTestRegisterDBGridEh1"), QStringLiteral("Панель поиска"),
                    true);
    // Сетки is the section shared by all grids; here it turns flat lines off.
    store.writeBool(QStringLiteral("Сетки"), QStringLiteral("Плоские"), false);
    store.flush();
    {
        TfrmTestRegister window(*m_database, *m_transaction);
        QCOMPARE(Framework::gridOptionsSection(window.DBGridEh1),
                 QStringLiteral("TfrmTestRegisterDBGridEh1"));
        QVERIFY(window.DBGridEh1->isSearchPanelVisible());
        QVERIFY(!window.DBGridEh1->hasFlatLines());
        // double clicks open the record dialog, not the cell editor
        QVERIFY(!(window.DBGridEh1->view()->editTriggers() & QAbstractItemView::DoubleClicked));
    }
    // With both sections erased, a new window shows the defaults: no search panel, flat lines on.
    store.eraseSection(QStringLiteral("TfrmTestRegisterDBGridEh1"));
    store.eraseSection(QStringLiteral("Сетки"));
    store.flush();
    TfrmTestRegister window(*m_database, *m_transaction);
    QVERIFY(!window.DBGridEh1->isSearchPanelVisible());
    QVERIFY(window.DBGridEh1->hasFlatLines());
}

void tst_ChildForm::layoutSavedOnlyWhileShowing()
{
    const QString section = QStringLiteral("TfrmTestRegisterDBGridEh1");
    Ui::SettingsStore::program().eraseSection(section);
    {
        TfrmTestRegister window(*m_database, *m_transaction);
        window.DBGridEh1->setColumnWidth(2, 171); // not showing: nothing is kept
        QVERIFY(Framework::storedColumnLayout(section).isEmpty());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Once the window is shown, width and visibility changes reach the stored layout at once.
        window.DBGridEh1->setColumnWidth(1, 233);
        window.DBGridEh1->setColumnVisible(0, false);
        QVERIFY(!Framework::storedColumnLayout(section).isEmpty());
    }
    // A new window reads the layout the first one kept: width 233 for column 1 and column 0
    // hidden.
    TfrmTestRegister window(*m_database, *m_transaction);
    QCOMPARE(window.DBGridEh1->columnWidth(1), 233);
    QVERIFY(!window.DBGridEh1->isColumnVisible(0));
    Ui::SettingsStore::program().eraseSection(section);
}

void tst_ChildForm::layoutWrittenWhenTheChangeEnds_data()
{
    QTest::addColumn<bool>("fitToWidth");
    QTest::newRow("column dragged wider") << false;
    QTest::newRow("window resized with auto width") << true;
}

// A drag on the titles and the resizing of a fit-to-width grid change the widths pixel by
// pixel; the settings get the layout once, when the drag ends or the window closes.
void tst_ChildForm::layoutWrittenWhenTheChangeEnds()
{
    QFETCH(bool, fitToWidth);
    const QString section = QStringLiteral("TfrmTestRegisterDBGridEh1");
    Ui::SettingsStore::program().eraseSection(section);
    // Held through QPointer because closing is expected to delete the window; the QTRY_VERIFY
    // below waits for that.
    QPointer<TfrmTestRegister> window = new TfrmTestRegister(*m_database, *m_transaction);
    Grid::DBGrid *grid = window->DBGridEh1;
    grid->setFitToWidth(fitToWidth);
    window->resize(900, 300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Started after showing, so only writes caused by the changes below are counted.
    QSignalSpy writes(grid, &Grid::DBGrid::columnLayoutChanged);
    const int before = grid->columnWidth(1);
    const int steps = 40;
    if (fitToWidth) {
        for (int step = 1; step <= steps; ++step) {
            // Each step widens the window by 5 pixels, 200 over 40 steps; with fit-to-width the
            // columns follow, and column 1 grows.
            window->resize(900 + 5 * step, 300);
            QCoreApplication::processEvents();
        }
    } else {
        QHeaderView *header = grid->view()->horizontalHeader();
        // Two pixels inside the right edge of column 1's title, where a press grabs the resize
        // handle.
        const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 2;
        const int y = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        for (int step = 1; step <= steps; ++step)
            QTest::mouseMove(header->viewport(), QPoint(edge + step, y));
        // Each move adds one pixel, so 40 moves give before + 40, and nothing has been written
        // while the button is down.
        QCOMPARE(grid->columnWidth(1), before + steps);
        QCOMPARE(writes.count(), 0);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + steps, y));
        // Releasing writes once, and the stored text equals the grid's current layout.
        QCOMPARE(writes.count(), 1);
        QCOMPARE(Framework::storedColumnLayout(section), grid->saveColumnLayout());
    }
    QVERIFY(grid->columnWidth(1) > before);
    const QString last = grid->saveColumnLayout();
    // Before closing, the drag case has its single write and the resize case none, with nothing
    // stored yet.
    QCOMPARE(writes.count(), fitToWidth ? 0 : 1);
    QCOMPARE(Framework::storedColumnLayout(section).isEmpty(), fitToWidth);
    window->close();
    // Closing writes the resized layout once; the dragged layout, already stored, is not written
    // again, so both cases end at one write.
    QCOMPARE(writes.count(), 1);
    QCOMPARE(Framework::storedColumnLayout(section), last);
    QTRY_VERIFY(!window);
    Ui::SettingsStore::program().eraseSection(section);
}

void tst_ChildForm::detailQuestion_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("No keeps the new record") << false;
    QTest::newRow("Yes posts it") << true;
}

void tst_ChildForm::detailQuestion()
{
    QFETCH(bool, confirm);
    TfrmTestRegister window(*m_database, *m_transaction);
    Grid::DBGrid *grid = window.DBGridEh1;
    // A detail widget and an enabled panel make openDetail possible at all.
    grid->setDetailWidget(new QWidget);
    grid->setDetailPanelEnabled(true);
    Db::DataSet *decisions = window.fdsDecision;
    decisions->insert();
    // Id 40 for the No row and 41 for the Yes row, so the rows never use the same key.
    decisions->setValue(QStringLiteral("ID"), 40 + int(confirm));
    decisions->setValue(QStringLiteral("NAME"), QStringLiteral("Новое"));
    decisions->setValue(QStringLiteral("EFFECT"), 0);
    answer(confirm ? QMessageBox::Yes : QMessageBox::No);
    // The question comes up because the current record is unposted; openDetail returns true only
    // after Yes, which posts it.
    QCOMPARE(grid->openDetail(decisions->currentRow()), confirm);
    QCOMPARE(decisions->state(),
             confirm ? Db::DataSetState::Browse : Db::DataSetState::Insert);
    // No leaves the record in insert state; cancel drops it so nothing reaches the table.
    if (!confirm)
        decisions->cancel();
    // The table then holds one row with that id after Yes and none after No.
    QCOMPARE(m_database->queryValue(QStringLiteral("select count(*) from decision where id = ?"),
                                    0, {40 + int(confirm)}).toInt(), int(confirm));
}

void tst_ChildForm::cloneRecord_data()
{
    QTest::addColumn<bool>("clearKeys");
    QTest::newRow("keys cleared") << true;
    QTest::newRow("keys kept") << false;
}

void tst_ChildForm::cloneRecord()
{
    QFETCH(bool, clearKeys);
    TfrmTestRegister window(*m_database, *m_transaction);
    window.aClonRecordExecute(); // no grid's menu opened yet: nothing to act on
    QCOMPARE(window.fdsDecision->state(), Db::DataSetState::Browse);
    Grid::DBGrid *grid = window.DBGridEh1;
    // popupGridMenu blocks while the menu shows; the zero timer closes the menu as soon as the
    // event loop runs.
    QTimer::singleShot(0, window.gridPopupMenu(), &QMenu::close);
    window.popupGridMenu(grid, QPoint(10, 10));
    // The window remembers which grid the menu was opened for; cloning acts on that grid.
    QCOMPARE(window.popupGrid(), grid);
    QStringList items;
    for (QAction *action : window.gridPopupMenu()->actions())
        items.append(action->text() + QLatin1Char(' ') + action->shortcut().toString()
                     + (action->isVisible() ? QString() : QStringLiteral(" hidden")));
    // Each entry is its text, its shortcut and " hidden" when invisible; the document command
    // exists but is hidden here.
    QCOMPARE(items, QStringList({"&Вставить запись Ins", "Подтвердить Ctrl+S",
                                 "Удалить Del", "Клонировать запись Shift+Ins",
                                 "Документировать Ctrl+D hidden"}));
    // The clone's source is the first row: id 1, name Прием.
    window.fdsDecision->first();
    // The question asks whether to clear the keys: Yes leaves ID null, No keeps 1.
    answer(clearKeys ? QMessageBox::Yes : QMessageBox::No);
    window.aClonRecordExecute();
    Db::DataSet *decisions = window.fdsDecision;
    QCOMPARE(decisions->state(), Db::DataSetState::Insert);
    // The non-key fields are copied into the new row either way.
    QCOMPARE(decisions->value(QStringLiteral("NAME")), QVariant(QStringLiteral("Прием")));
    QCOMPARE(decisions->value(QStringLiteral("ID")).isNull(), clearKeys);
    if (!clearKeys)
        QCOMPARE(decisions->value(QStringLiteral("ID")).toInt(), 1);
    decisions->cancel();
}

void tst_ChildForm::cloneAvailability_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("available");
    // refusal names which of the three conditions for cloning is broken; an empty string breaks
    // none.
    QTest::newRow("a row may be inserted") << QString() << true;
    QTest::newRow("read-only dataset") << "dataset" << false;
    QTest::newRow("read-only grid") << "grid" << false;
    QTest::newRow("grid without inserting") << "grid insert" << false;
    QTest::newRow("inserting not among the update kinds") << "kinds" << false;
}

// Cloning makes a new row: available only where the dataset can insert, the grid allows
// inserting and inserting is among the dataset's allowed kinds of change.
void tst_ChildForm::cloneAvailability()
{
    QFETCH(QString, refusal);
    QFETCH(bool, available);
    TfrmTestRegister window(*m_database, *m_transaction);
    Grid::DBGrid *grid = window.DBGridEh1;
    Db::DataSet *decisions = window.fdsDecision;
    if (refusal == "dataset") {
        // Without insert statement or update table the dataset cannot insert.
        decisions->setInsertSql(QString());
        decisions->setUpdateTable(QString());
    } else if (refusal == "grid") {
        grid->setReadOnly(true);
    } else if (refusal == "grid insert") {
        grid->setInsertAllowed(false);
    } else if (refusal == "kinds") {
        decisions->setAllowedUpdateKinds(Db::UpdateKind::Modify | Db::UpdateKind::Delete);
    }
    QTimer::singleShot(0, window.gridPopupMenu(), &QMenu::close);
    window.popupGridMenu(grid, QPoint(10, 10));
    // Called directly once the menu has set the target grid, so enabling reflects that grid and
    // its dataset.
    window.aClonRecordUpdate();
    QCOMPARE(window.aClonRecord()->isEnabled(), available);
    window.fdsDecision->first();
    // Only an enabled clone asks about the keys; No keeps them.
    if (available)
        answer(QMessageBox::No);
    // Called even when disabled, and must then leave the dataset browsing.
    window.aClonRecordExecute();
    QCOMPARE(decisions->state(),
             available ? Db::DataSetState::Insert : Db::DataSetState::Browse);
    if (available)
        decisions->cancel();
}

void tst_ChildForm::documentGrid_data()
{
    QTest::addColumn<bool>("helpFolder");
    QTest::newRow("picture beside the help pages") << true;
    QTest::newRow("no help folder: a message, nothing copied") << false;
}

// Every column is described, hidden ones too, in the order on screen; a group line comes
// before the first column of its group, required fields carry two asterisks.
void tst_ChildForm::documentGrid()
{
    QFETCH(bool, helpFolder);
    QTemporaryDir dir;
    // The work folder becomes the current directory; the picture is expected in the sibling help
    // folder, at dir/help.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("work")));
    if (helpFolder)
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("help")));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("work"))));
    // A known clipboard text shows afterwards whether the command replaced it.
    QApplication::clipboard()->setText(QStringLiteral("прежнее"));
    TfrmTestRegister window(*m_database, *m_transaction);
    Grid::DBGrid *grid = window.DBGridEh1;
    // After the move the order is EFFECT, ID, NAME, so hiding column 1 hides ID, which must still
    // be described.
    grid->moveColumn(2, 0);
    grid->setColumnVisible(1, false);
    QTimer::singleShot(0, window.gridPopupMenu(), &QMenu::close);
    window.popupGridMenu(grid, QPoint(10, 10));
    QString message;
    // A box is shown in both rows: the success message or the failure message.
    whenModal<QMessageBox>(qApp, [&message](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    window.documentExecute();
    // Restored before any check, so a failing check does not leave the process in the temporary
    // folder.
    QDir::setCurrent(before);
    const QString picture = dir.filePath(QStringLiteral("help/DBGridEh1.png"));
    QCOMPARE(QFileInfo::exists(picture), helpFolder);
    if (!helpFolder) {
        QVERIFY(message.startsWith(QStringLiteral("Не удалось записать рисунок сетки")));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("прежнее"));
        return;
    }
    QCOMPARE(message, QStringLiteral("Описания полей скопированы в буфер обмена"));
    // Lines end with \r. The heading and picture come first, then EFFECT as it is now first on
    // screen, then the group line for Решение with its two columns indented by a tab and the
    // description after " - ".
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("#DBGridEh1\r\r![DBGridEh1](DBGridEh1.png)\r\r"
                            "- **Действие** - \r"
                            "+ *Решение*\r\t- **код** - \r"
                            "\t- *текст* - что решено\r"));
}

QTEST_MAIN(tst_ChildForm)
#include "tst_childform.moc"
