/*
 * Checks the framework's grid column helpers against a database whose decision rows and notes
 * table are set up once in initTestCase. Each slot builds its own test form or bare grid, calls
 * one helper, then checks what the helper changed in the grid, the widgets around it, the data
 * set, the database or the stored program settings. Data-driven slots get their rows from the
 * matching _data function. Dialogs that run modally are handled by a whenModal callback registered
 * before the call that opens them. Slots that write settings or rows erase or restore them at the
 * end, so later rows start from the seeded state.
 */
#include "RegisterTestBase.h"
#include "TestRegister.h"
#include "ModalDriver.h"

#include "framework/ChildFormSettings.h"
#include "framework/ColumnHelpers.h"
#include "framework/TdlgFormEditor.h"
#include "framework/TdlgGridOptions.h"

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/DataSetModel.h"
#include "platform/ui/SettingsStore.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace Framework;

// The column helpers on a real database: drop-down lists from distinct values, column
// groups switched by an action, pop-up placement, the grid options and the field editor.
class tst_GridHelpers : public RegisterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fillAutolist_data();
    void fillAutolist();
    void picklistFromTable();
    void showColumns_data();
    void showColumns();
    void dropDownPlacement_data();
    void dropDownPlacement();
    void dropDownUnderAWidget();
    void gridOptions_data();
    void gridOptions();
    void fieldEditor_data();
    void fieldEditor();
    void fillAutolistOfAnyLength_data();
    void fillAutolistOfAnyLength();
    void fillAutolistRefusedQuery();
};

// The seeded names let trimming, nulls and blanks be told apart: id 1 is a padded copy of id 3's
// name, id 4 is null and id 5 holds only spaces. The notes table gives a long varchar and a text
// blob for the length tests.
void tst_GridHelpers::initTestCase()
{
    const QString failure = prepare({
        "insert into decision (id, name, effect) values (1, ' Прием ', 1)",
        "insert into decision (id, name, effect) values (2, 'Исключение', 2)",
        "insert into decision (id, name, effect) values (3, 'Прием', 3)",
        "insert into decision (id, name, effect) values (4, null, 0)",
        "insert into decision (id, name, effect) values (5, '  ', 0)",
        "insert into decision (id, name, effect) values (6, 'Переход', 1)",
        "create table notes (id integer not null primary key, txt varchar(1500), "
        "memo blob sub_type text)"});
    // prepare hands back an empty string when every statement succeeded; otherwise its text
    // becomes the failure message.
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// An empty field means the column's own field, NAME. Tracing the first row: ' Прием ' and 'Прием'
// trim to one value, and the null and the all-space name drop out, leaving three names in
// ascending order.
void tst_GridHelpers::fillAutolist_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("keysToo");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("trimmed, without nulls and blanks")
        << "NAME" << "1=1" << "ASC" << false
        << QStringList{"Исключение", "Переход", "Прием"};
    QTest::newRow("the column's own field, descending, keys too")
        << "" << "1=1" << "DESC" << true << QStringList{"Прием", "Переход", "Исключение"};
    // effect = 1 matches ids 1 and 6, so ' Прием ' trimmed and 'Переход'; 'Переход' sorts first
    // because 'е' comes before 'р'.
    QTest::newRow("a further condition") << "NAME" << "effect = 1" << "ASC" << false
                                         << QStringList{"Переход", "Прием"};
    // Id 3 is the only row with effect 3, and it fails id > 3, so nothing matches and the test
    // expects a list holding one space.
    QTest::newRow("nothing found: one blank") << "NAME" << "effect = 3 and id > 3" << "ASC"
                                              << true << QStringList{" "};
}

// The list is filled when a drop-down opens: what the user did to the grid stays.
void tst_GridHelpers::fillAutolist()
{
    QFETCH(QString, field);
    QFETCH(QString, where);
    QFETCH(QString, order);
    QFETCH(bool, keysToo);
    QFETCH(QStringList, expected);
    TfrmTestRegister window(*m_database, *m_transaction);
    Grid::DBGrid *grid = window.DBGridEh1;
    const int name = grid->columnIndex(QStringLiteral("NAME"));
    // Key list, width, sort and filter are set before the fill so the checks after it can show
    // that the fill left each of them alone.
    grid->setKeyList(name, {QStringLiteral("старый ключ")});
    grid->setColumnWidth(name, 217);
    grid->sortByColumn(grid->columnIndex(QStringLiteral("EFFECT")));
    grid->setFilterText(grid->columnIndex(QStringLiteral("ID")), QStringLiteral(">1"));
    // keysToo decides whether the key list is replaced by the same values as the pick list or
    // keeps its old key.
    FillAutolist(grid, name, field, QStringLiteral("DECISION"), where, order, keysToo);
    QCOMPARE(grid->columns().at(name).pickList, expected);
    QCOMPARE(grid->columns().at(name).keyList,
             keysToo ? expected : QStringList{QStringLiteral("старый ключ")});
    QCOMPARE(grid->columnWidth(name), 217);
    QCOMPARE(grid->sortColumns().size(), 1);
    QCOMPARE(grid->filterText(grid->columnIndex(QStringLiteral("ID"))), QStringLiteral(">1"));
    // The ID filter '>1' leaves ids 2 to 6, five rows, which shows the data set's filter survived
    // the fill.
    QCOMPARE(window.fdsDecision->rowCount(), 5);
}

// The edit-button variant lists the values as they are, null as an empty line, for the
// grid's current column.
void tst_GridHelpers::picklistFromTable()
{
    TfrmTestRegister window(*m_database, *m_transaction);
    Grid::DBGrid *grid = window.DBGridEh1;
    // The expected text has each value raw on its own CRLF-terminated line, with the null as the
    // first, empty line, then the padded and blank values untrimmed.
    const QString text = GetPicklistFromTable(grid, QStringLiteral("NAME"),
                                              QStringLiteral("DECISION"), QStringLiteral("ASC"));
    QCOMPARE(text, QStringLiteral("\r\n  \r\n Прием \r\nИсключение\r\nПереход\r\nПрием\r\n"));
    const int name = grid->columnIndex(QStringLiteral("NAME"));
    // This FillAutolist overload takes no column index and works on the grid's current column, so
    // NAME is made current first.
    grid->view()->setCurrentIndex(grid->model()->index(0, name));
    // In this overload the keysToo flag comes before the sort order.
    FillAutolist(grid, QString(), QStringLiteral("DECISION"), true, QStringLiteral("DESC"));
    // Unlike the trimmed variant, the padded and the blank names stay as separate entries, and the
    // null ends the descending list as an empty string.
    const QStringList expected{"Прием", "Переход", "Исключение", " Прием ", "  ", ""};
    QCOMPARE(grid->columns().at(name).pickList, expected);
    QCOMPARE(grid->columns().at(name).keyList, expected);
    // ID's empty pick list shows that only the current column was filled.
    QVERIFY(grid->columns().at(grid->columnIndex(QStringLiteral("ID"))).pickList.isEmpty());
}

void tst_GridHelpers::showColumns_data()
{
    // Every column's tag is set to its index in the slot, so ID belongs to group 0, NAME to group
    // 1 and EFFECT to group 2. Tabs are tagged 1 to 3.
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QList<bool>>("tabsBefore"); // the tabs of groups 1, 2, 3
    QTest::addColumn<QList<bool>>("columns");    // ID (group 0), NAME (1), EFFECT (2)
    QTest::addColumn<QList<bool>>("tabs");
    QTest::addColumn<bool>("parentShown");
    const bool y = true;
    const bool n = false;
    QTest::newRow("checked shows its group")
        << 1 << y << QList<bool>{n, n, n} << QList<bool>{y, y, y} << QList<bool>{y, n, n} << y;
    QTest::newRow("unchecked hides its group alone")
        << 2 << n << QList<bool>{y, y, y} << QList<bool>{y, y, n} << QList<bool>{y, n, y} << y;
    // Tag 5 matches no column and no tab; with no tab visible the holder of the tab widget is
    // expected to be hidden.
    QTest::newRow("no tab of the group, none shown: the parent goes")
        << 5 << n << QList<bool>{n, n, n} << QList<bool>{y, y, y} << QList<bool>{n, n, n} << n;
    // Hiding tab 3, the only one shown, leaves no visible tab, so the holder is expected to be
    // hidden.
    QTest::newRow("the last tab shown hidden: the parent goes")
        << 3 << n << QList<bool>{n, n, y} << QList<bool>{y, y, y} << QList<bool>{n, n, n} << n;
}

void tst_GridHelpers::showColumns()
{
    QFETCH(int, tag);
    QFETCH(bool, checked);
    QFETCH(QList<bool>, tabsBefore);
    TfrmTestRegister window(*m_database, *m_transaction);
    Grid::DBGrid *grid = window.DBGridEh1;
    QList<Grid::Column> declared = grid->columns();
    for (int column = 0; column < declared.size(); ++column)
        declared[column].tag = column;
    grid->setColumns(declared);
    // The tab widget is parented to a holder so the test can check whether the helper hid the tab
    // widget's parent.
    QWidget holder;
    auto *pages = new QTabWidget(&holder);
    for (int group = 1; group <= 3; ++group) {
        auto *page = new QWidget;
        setGroupTag(page, group);
        pages->addTab(page, QString::number(group));
        // Tab indexes run from 0 while groups run from 1.
        pages->setTabVisible(group - 1, tabsBefore.at(group - 1));
    }
    holder.show();
    QAction action(QStringLiteral("&Номера"));
    action.setCheckable(true);
    action.setChecked(checked);
    // The property names the settings section and the action's text is the key under which the
    // checked state is expected to be stored.
    action.setProperty("virdaCategory", QStringLiteral("Фирма"));
    setGroupTag(&action, tag);
    ShowColumns(&action, grid, pages);
    QList<bool> shownColumns;
    for (int column = 0; column < grid->columnCount(); ++column)
        shownColumns.append(grid->isColumnVisible(column));
    QTEST(shownColumns, "columns");
    QList<bool> shownTabs;
    for (int tab = 0; tab < pages->count(); ++tab)
        shownTabs.append(pages->isTabVisible(tab));
    QTEST(shownTabs, "tabs");
    QTEST(holder.isVisible(), "parentShown");
    Ui::SettingsStore store = Ui::SettingsStore::program();
    // The default passed is the opposite of the expected value, so the comparison passes only if a
    // value was actually stored.
    QCOMPARE(store.readBool(QStringLiteral("Фирма"), QStringLiteral("&Номера"), !checked),
             checked);
    // The section is erased so the next data row reads no stored value left over from this one.
    store.eraseSection(QStringLiteral("Фирма"));
}

void tst_GridHelpers::dropDownPlacement_data()
{
    // With the work area at y 40 to 740: host bottom 620 leaves 120 below and 560 above, so a
    // 200-high list goes above at 400; host 300 to 320 leaves 420 below and 260 above, so a
    // 450-high list is cut to 420 under the host; host 500 to 520 leaves 460 above, so 600 is cut
    // to 460 at the top.
    QTest::addColumn<QRect>("host");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("expected");
    // the work area is 1000 × 700 below a task bar 40 high
    QTest::newRow("right under the host") << QRect(100, 100, 80, 20) << QSize(300, 200)
                                          << QRect(100, 120, 300, 200);
    QTest::newRow("wider than the work area") << QRect(100, 100, 80, 20) << QSize(1200, 200)
                                              << QRect(0, 120, 1000, 200);
    // Placing the list at x 900 would end it at 1200, so it is shifted left to end at the work
    // area's right edge, x 700.
    QTest::newRow("past the right edge") << QRect(900, 100, 80, 20) << QSize(300, 200)
                                         << QRect(700, 120, 300, 200);
    QTest::newRow("low, more room above: above the host")
        << QRect(100, 600, 80, 20) << QSize(300, 200) << QRect(100, 400, 300, 200);
    QTest::newRow("low, more room below: cut at the bottom")
        << QRect(100, 300, 80, 20) << QSize(300, 450) << QRect(100, 320, 300, 420);
    QTest::newRow("above, taller than the room: cut at the top")
        << QRect(100, 500, 80, 20) << QSize(300, 600) << QRect(100, 40, 300, 460);
}

void tst_GridHelpers::dropDownPlacement()
{
    QFETCH(QRect, host);
    QFETCH(QSize, size);
    // The work area is passed in, so the result does not depend on the screen the test runs on.
    QTEST(dropDownGeometry(size, host, QRect(0, 40, 1000, 700)), "expected");
}

void tst_GridHelpers::dropDownUnderAWidget()
{
    QWidget window;
    window.setGeometry(50, 60, 300, 200);
    auto *host = new QWidget(&window);
    host->setGeometry(20, 30, 100, 24);
    window.show();
    // The window must be exposed before mapToGlobal gives the host's real screen position.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget popup(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    popup.resize(160, 90);
    AdjustDropDownForm(&popup, host);
    // The pop-up is expected at the host's bottom-left corner in global coordinates, keeping its
    // own size.
    QCOMPARE(popup.pos(), host->mapToGlobal(QPoint(0, host->height())));
    QCOMPARE(popup.size(), QSize(160, 90));
}

void tst_GridHelpers::gridOptions_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("Да applies") << true;
    QTest::newRow("Отмена changes nothing") << false;
}

// The columns are listed as they stand on screen; unchecking them all hides them all.
void tst_GridHelpers::gridOptions()
{
    QFETCH(bool, confirm);
    TfrmTestRegister window(*m_database, *m_transaction);
    Grid::DBGrid *grid = window.DBGridEh1;
    // The settings section is taken before the grid changes so it can be erased at the end.
    const QString section = gridOptionsSection(grid);
    // EFFECT is moved first and NAME is hidden, so the dialog must list the columns in screen
    // order with NAME unchecked.
    grid->moveColumn(grid->columnIndex(QStringLiteral("EFFECT")), 0);
    grid->setColumnVisible(grid->columnIndex(QStringLiteral("NAME")), false);
    // whenModal is registered before ShowGridOptions because the dialog's modal loop blocks until
    // a button closes it.
    whenModal<TdlgGridOptions>(this, [confirm](TdlgGridOptions *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Настройка сетки"));
        QListWidget *lines = dialog->chColumns();
        QStringList shown;
        for (int line = 0; line < lines->count(); ++line)
            shown.append(lines->item(line)->text()
                         + (lines->item(line)->checkState() == Qt::Checked ? " ✓" : ""));
        QCOMPARE(shown, QStringList({"Действие ✓", "Решение, код ✓", "Решение, текст"}));
        QCOMPARE(dialog->cbFrozenCols()->value(), 0);
        QCOMPARE(dialog->cbFrozenCols()->toolTip(),
                 QStringLiteral("Количество зафиксированных колонок"));
        QVERIFY(dialog->cbDialog()->isChecked());
        for (int line = 0; line < lines->count(); ++line)
            lines->item(line)->setCheckState(Qt::Unchecked);
        dialog->cbFrozenCols()->setValue(2);
        dialog->cbDialog()->setChecked(false);
        // Buttons are found by their text, which differs between the two data rows.
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == (confirm ? QStringLiteral("Да") : QStringLiteral("Отмена")))
                button->click();
        }
    });
    ShowGridOptions(grid);
    QVERIFY(!QApplication::activeModalWidget());
    // Confirming with every line unchecked leaves no visible column; cancelling keeps EFFECT
    // before ID with NAME still hidden.
    QCOMPARE(grid->visibleColumnOrder(),
             confirm ? QList<int>() : QList<int>({grid->columnIndex(QStringLiteral("EFFECT")),
                                                  grid->columnIndex(QStringLiteral("ID"))}));
    QCOMPARE(grid->frozenColumnCount(), confirm ? 2 : 0);
    // The test expects double-click editing on exactly when the dialog checkbox was turned off and
    // confirmed.
    QCOMPARE(gridDialogEnabled(grid), !confirm);
    QCOMPARE(grid->doubleClickEditing(), confirm); // the dialog is off at once
    Ui::SettingsStore::program().eraseSection(section);
}

void tst_GridHelpers::fieldEditor_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("Ok posts") << true;
    QTest::newRow("Отмена leaves the change pending") << false;
}

// The editor opens under the cell with the field's text; what is typed goes into the record
// at once, what would not fit the field is not taken.
void tst_GridHelpers::fieldEditor()
{
    QFETCH(bool, confirm);
    TfrmTestRegister window(*m_database, *m_transaction);
    // The window is shown and exposed so the cell's visual rectangle maps to real screen
    // coordinates.
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Grid::DBGrid *grid = window.DBGridEh1;
    Db::DataSet *decisions = window.fdsDecision;
    // Row id 6 holds 'Переход', the text the editor is expected to open with.
    QVERIFY(decisions->locate({QStringLiteral("ID")}, {6}));
    const int name = grid->columnIndex(QStringLiteral("NAME"));
    grid->view()->setCurrentIndex(grid->model()->index(decisions->currentRow(), name));
    const QRect cell = grid->view()->visualRect(grid->view()->currentIndex());
    // The editor is expected one pixel below the cell's bottom-left corner.
    const QPoint under = grid->view()->viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 1));
    const QString typed = confirm ? QStringLiteral("Переход в другой округ")
                                  : QStringLiteral("Переход отложен");
    // Capturing by reference works because the callback runs inside EditBlob's modal loop, while
    // these locals are still alive.
    whenModal<TdlgFormEditor>(this, [&](TdlgFormEditor *editor) {
        QCOMPARE(editor->windowTitle(), QStringLiteral("Редактор поля"));
        QCOMPARE(editor->pos(), under);
        QPlainTextEdit *memo = editor->DBMemo1();
        QCOMPARE(memo->toPlainText(), QStringLiteral("Переход"));
        QVERIFY(!editor->okButton()->isEnabled());
        memo->setPlainText(typed);
        // Changing the memo text is expected to put the data set into Edit with the value already
        // written, before any button is pressed.
        QCOMPARE(decisions->state(), Db::DataSetState::Edit);
        QCOMPARE(decisions->value(QStringLiteral("NAME")).toString(), typed);
        memo->moveCursor(QTextCursor::End);
        // Appending 300 characters would go beyond what the field holds, so the memo is expected
        // to keep the earlier text unchanged.
        memo->insertPlainText(QString(300, QLatin1Char('x')));
        QCOMPARE(memo->toPlainText(), typed);
        QVERIFY(editor->okButton()->isEnabled());
        if (confirm)
            editor->okButton()->click();
        else
            QTest::keyClick(memo, Qt::Key_Escape);
    });
    EditBlob(grid);
    QVERIFY(!QApplication::activeModalWidget());
    // Ok posts: the data set is back in Browse and the database has the typed text. Escape leaves
    // the change pending in Edit while the database still holds 'Переход'.
    QCOMPARE(decisions->state(), confirm ? Db::DataSetState::Browse : Db::DataSetState::Edit);
    QCOMPARE(decisions->value(QStringLiteral("NAME")).toString(), typed);
    QCOMPARE(m_database->queryValue(QStringLiteral("select name from decision where id = 6")),
             QVariant(confirm ? typed : QStringLiteral("Переход")));
    // Row 6 is restored either way so the other data row and other slots see the seeded name.
    if (!confirm)
        decisions->cancel();
    else
        m_database->queryValue(QStringLiteral("update decision set name = 'Переход' where id = 6"));
}

void tst_GridHelpers::fillAutolistOfAnyLength_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("keysToo");
    QTest::newRow("long text, offered") << "TXT" << false;
    QTest::newRow("long text, keys too") << "TXT" << true;
    QTest::newRow("text blob, offered") << "MEMO" << false;
    QTest::newRow("text blob, keys too") << "MEMO" << true;
}

// A value longer than a pick text may be is offered cut and stored whole; repeated values
// come once, text blobs too.
void tst_GridHelpers::fillAutolistOfAnyLength()
{
    QFETCH(QString, field);
    QFETCH(bool, keysToo);
    // The table is emptied so every data row starts from the same five rows.
    m_database->queryValue(QStringLiteral("delete from notes"));
    // 1200 repeats of one letter plus a five-letter ending, 1205 characters, longer than a pick
    // text is allowed to be.
    const QString longText = QString(1200, QChar(u'в')) + QStringLiteral("конец");
    const QString insert = QStringLiteral("insert into notes values (?, ?, ?)");
    m_database->queryValue(insert, 0, {1, longText, longText});
    m_database->queryValue(insert, 0, {2, QStringLiteral("б"), QStringLiteral("б")});
    m_database->queryValue(insert, 0, {3, longText, longText});
    m_database->queryValue(insert, 0, {4, QStringLiteral(" а "), QStringLiteral(" а ")});
    // Rows 1 and 3 repeat the long value, row 4 is padded and row 5 is null, for the duplicate,
    // trim and null cases.
    m_database->queryValue(insert, 0, {5, QVariant(), QVariant()});
    Db::DataSet notes(*m_database, *m_transaction);
    notes.setSelectSql(QStringLiteral("select * from notes order by id"));
    notes.setUpdateTable(QStringLiteral("NOTES"));
    notes.setKeyFields(QStringLiteral("ID"));
    notes.open();
    Grid::DBGrid grid;
    grid.setColumns({Grid::Column(field)});
    grid.setDataSet(&notes);
    FillAutolist(&grid, 0, QString(), QStringLiteral("NOTES"), QStringLiteral("1=1"),
                 QStringLiteral("ASC"), keysToo);
    const Grid::Column &column = grid.columns().at(0);
    // The long value is offered as its first 1000 characters, all the repeated letter, and appears
    // once even though two rows hold it.
    QCOMPARE(column.pickList, (QStringList{"а", "б", QString(1000, QChar(u'в'))}));
    QCOMPARE(column.keyList, (QStringList{"а", "б", longText}));
    // The column accepts free text only when the values are offered without keys.
    QCOMPARE(column.freeText, !keysToo);
    // the cut text stores the whole value; a typed one is stored as typed when offered only
    const QModelIndex cell = grid.model()->index(4, 0);
    QVERIFY(grid.model()->setData(cell, column.pickList.at(2)));
    QCOMPARE(notes.value(4, notes.fieldIndex(field)).toString(), longText);
    QCOMPARE(cell.data().toString(), column.pickList.at(2));
    if (!keysToo) {
        // The edit role shows the whole stored value while the display shows the cut text.
        QCOMPARE(cell.data(Qt::EditRole).toString(), longText);
        // A typed value that is not in the list is stored as typed.
        QVERIFY(grid.model()->setData(cell, QStringLiteral("своё")));
        QCOMPARE(notes.value(4, notes.fieldIndex(field)).toString(), QStringLiteral("своё"));
    }
    // Cancelling discards the edits so the refill below reads only what is in the database.
    notes.cancel();
    // short values again: the texts are the values once more
    m_database->queryValue(QStringLiteral("update notes set txt = 'в', memo = 'в' where id in (1, 3)"));
    FillAutolist(&grid, 0, QString(), QStringLiteral("NOTES"), QStringLiteral("1=1"),
                 QStringLiteral("ASC"), keysToo);
    QCOMPARE(grid.columns().at(0).pickList, (QStringList{"а", "б", "в"}));
    // With short values and no keys the key list is expected to be empty and free text off.
    const QStringList shortKeys = keysToo ? QStringList{"а", "б", "в"} : QStringList();
    QCOMPARE(grid.columns().at(0).keyList, shortKeys);
    QVERIFY(!grid.columns().at(0).freeText);
}

// The server's refusal reaches the caller with the server's words; the list stays.
void tst_GridHelpers::fillAutolistRefusedQuery()
{
    TfrmTestRegister window(*m_database, *m_transaction);
    Grid::DBGrid *grid = window.DBGridEh1;
    const int name = grid->columnIndex(QStringLiteral("NAME"));
    // A placeholder pick list, expected to survive the failed fill unchanged.
    grid->setPickList(name, {QStringLiteral("Загрузка...")});
    try {
        // The unknown column makes the server refuse the statement, and FillAutolist is expected
        // to throw Db::Error instead of returning.
        FillAutolist(grid, name, QString(), QStringLiteral("DECISION"),
                     QStringLiteral("no_such_column = 1"), QStringLiteral("ASC"), false);
        QFAIL("the statement was taken");
    } catch (const Db::Error &error) {
        QVERIFY2(error.userText().contains(QStringLiteral("NO_SUCH_COLUMN")),
                 qPrintable(error.userText()));
    }
    QCOMPARE(grid->columns().at(name).pickList, QStringList{QStringLiteral("Загрузка...")});
}

// QTEST_MAIN creates the application object the widgets need; the moc include follows because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(tst_GridHelpers)
#include "tst_gridhelpers.moc"
