/*
 * Drives the grid command menu, the export path, the record edit dialog and the calculator of a
 * test register window, checking captions, check marks, enabled states and what ends up in the
 * database tables. Each test builds a fresh TfrmTestRegister over the m_database and m_transaction
 * from the base class. Before each lookup the test rebuilds the menu with
 * DefaultBuildIndicatorTitleMenu, so every check is read from a menu built on the grid's current
 * state. captions flattens a menu into comparable strings and item finds an action by its exact
 * text. Modal dialogs are answered by whenModal callbacks or by a zero-interval timer, so the
 * calls that open them return inside the test.
 */
#include "RegisterTestBase.h"
#include "TestRegister.h"
#include "ModalDriver.h"

#include "framework/TnxDBGridEhCenter.h"
#include "framework/Calculator.h"
#include "framework/CalculatorEdit.h"
#include "framework/TnxEditDialog.h"

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DateLineEdit.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/GroupModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTableView>
#include <QMessageBox>
#include <QToolButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using Framework::TnxDBGridEhCenter;

// The grid command menu built from the grid's state, its commands, and the record dialog.
class tst_GridCommands : public RegisterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menuItems();
    void conditions_data();
    void conditions();
    void radioGroupSwitchesTheOtherOff();
    void conditionsShownAboveTheGrid();
    void visibleColumns();
    void groupingFromTheMenu();
    void exportNameAndExtension_data();
    void exportNameAndExtension();
    void exportThroughTheDialog_data();
    void exportThroughTheDialog();
    void editDialogTabsAndLabels();
    void editDialogNavigator();
    void calculator_data();
    void calculator();
    void editDialogNumbers();

private:
    static QStringList captions(const QMenu *menu);
    static QAction *item(const QMenu *menu, const QString &caption);
};

void tst_GridCommands::initTestCase()
{
    // Seeds three decisions with ids 1 to 3 and creates T_MONEY with one row where only SUMMA and
    // RATE are set, leaving AT_TIME, AT_DATE and CNT NULL; editDialogNumbers relies on those
    // NULLs.
    const QString failure = prepare({
        "insert into decision (id, name, effect) values (1, 'Прием', 1)",
        "insert into decision (id, name, effect) values (2, 'Исключение', 2)",
        "insert into decision (id, name, effect) values (3, 'Переход', 3)",
        "create table T_MONEY (ID integer not null primary key, SUMMA numeric(15, 2), "
            "RATE double precision, AT_TIME time, AT_DATE date, CNT integer)",
        "insert into T_MONEY (ID, SUMMA, RATE) values (1, 100.25, 0.5)"});
    // prepare reports failure as text rather than throwing, so an empty text means every statement
    // ran; failing here skips the remaining tests, which all need these rows.
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Turns a whole menu into one string per action, so a menu can be compared in a single QCOMPARE: a
// separator becomes "-", a checked checkable action gets " ✓", and a disabled one gets "
// (disabled)", in that order.
QStringList tst_GridCommands::captions(const QMenu *menu)
{
    QStringList result;
    for (QAction *action : menu->actions()) {
        QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
        // The mark is added only for checkable actions, so a checked state on a plain action does
        // not show.
        if (action->isCheckable() && action->isChecked())
            text += QStringLiteral(" ✓");
        if (!action->isEnabled())
            text += QStringLiteral(" (disabled)");
        result.append(text);
    }
    return result;
}

// Matches the whole text and returns the first match, or nullptr when none matches; a submenu
// entry is found by passing that submenu, not the top menu.
QAction *tst_GridCommands::item(const QMenu *menu, const QString &caption)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

void tst_GridCommands::menuItems()
{
    TfrmTestRegister window(*m_database, *m_transaction);
    QMenu menu;
    TnxDBGridEhCenter::instance().DefaultBuildIndicatorTitleMenu(window.DBGridEh1, &menu);
    // This is the full menu in order; of the checkable items, only Локальная сортировка starts
    // checked.
    QCOMPARE(captions(&menu),
             QStringList({"Фильтр", "Просмотр...", "Экспорт...", "Перечитать данные",
                          "Редактировать в диалоге...", "-", "Автоширина колонок",
                          "Итоги", "Локальная сортировка ✓", "Навигатор", "Панель поиска",
                          "Настройки...", "Группировать по колонке", "Видимые колонки"}));
    // the checks follow the grid
    item(&menu, QStringLiteral("Итоги"))->trigger();
    item(&menu, QStringLiteral("Навигатор"))->trigger();
    item(&menu, QStringLiteral("Фильтр"))->trigger();
    // The menu is rebuilt before reading, so the three checks come from the grid state the
    // triggers changed, not from the actions that were clicked.
    TnxDBGridEhCenter::instance().DefaultBuildIndicatorTitleMenu(window.DBGridEh1, &menu);
    QVERIFY(item(&menu, QStringLiteral("Итоги"))->isChecked());
    QVERIFY(item(&menu, QStringLiteral("Навигатор"))->isChecked());
    QVERIFY(item(&menu, QStringLiteral("Фильтр"))->isChecked());
    // TopToolbar follows the navigator item: it is set while Навигатор is on and cleared once that
    // same action is triggered again below.
    QVERIFY(TnxDBGridEhCenter::TopToolbar(window.DBGridEh1));
    item(&menu, QStringLiteral("Навигатор"))->trigger();
    QVERIFY(!TnxDBGridEhCenter::TopToolbar(window.DBGridEh1));
}

// Each name becomes a condition. Names ending in "$" never appear in the submenu, and a "|1"
// suffix is cut from the caption. When every name is of the "$" kind, the Условия item still
// appears but is disabled, so that row expects a one-element list holding the item's own caption.
void tst_GridCommands::conditions_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("role conditions are left out")
        << QStringList({"Прием|1", "BUH$", "Исключение|1", "Переход"})
        << QStringList({"Прием", "Исключение", "Переход"});
    QTest::newRow("only role conditions: present, disabled")
        << QStringList({"BUH$", "KADRY$"}) << QStringList({"Условия (disabled)"});
}

void tst_GridCommands::conditions()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QList<QPair<QString, QString>> conditions;
    for (const QString &name : names)
        conditions.append({name, QStringLiteral("id = %1").arg(conditions.size() + 1)});
    TfrmTestRegister window(*m_database, *m_transaction, conditions);
    QMenu menu;
    TnxDBGridEhCenter::instance().DefaultBuildIndicatorTitleMenu(window.DBGridEh1, &menu);
    QAction *submenu = menu.actions().at(1); // between "Фильтр" and "Просмотр..."
    QCOMPARE(submenu->text(), QStringLiteral("Условия"));
    // A disabled item is compared by its own caption plus " (disabled)", and its submenu is not
    // inspected.
    if (submenu->isEnabled())
        QCOMPARE(captions(submenu->menu()), expected);
    else
        QCOMPARE(QStringList({submenu->text() + QStringLiteral(" (disabled)")}), expected);
}

void tst_GridCommands::radioGroupSwitchesTheOtherOff()
{
    // Both names carry the "|1" suffix, so switching one on switches the other off.
    TfrmTestRegister window(*m_database, *m_transaction,
                            {{"Прием|1", "id = 1"}, {"Исключение|1", "id = 2"}});
    Db::DataSet *decisions = window.fdsDecision;
    QMenu menu;
    // The lambda rebuilds the menu on each click, so the Условия submenu at index 1 shows the
    // conditions' current state.
    auto click = [&](const QString &caption) {
        TnxDBGridEhCenter::instance().DefaultBuildIndicatorTitleMenu(window.DBGridEh1, &menu);
        item(menu.actions().at(1)->menu(), caption)->trigger();
    };
    click(QStringLiteral("Прием"));
    // Прием alone selects id = 1, one row.
    QCOMPARE(decisions->rowCount(), 1);
    window.DBGridEh1->setFooterVisible(true);
    click(QStringLiteral("Исключение"));
    QVERIFY(!decisions->conditions().at(0).enabled);
    QVERIFY(decisions->conditions().at(1).enabled);
    QCOMPARE(decisions->value(QStringLiteral("ID")).toInt(), 2);
    QVERIFY(window.DBGridEh1->isFooterVisible()); // switching one on keeps the totals
    // Clicking the switched-on Исключение again turns it off, leaving no condition on.
    click(QStringLiteral("Исключение"));
    QVERIFY(window.DBGridEh1->isFooterVisible()); // switching one off keeps them too
    decisions->fetchAll();
    // With no condition on, all three seeded rows come back.
    QCOMPARE(decisions->rowCount(), 3);
}

// The switched-on conditions stand above the rows, role conditions aside; one click switches
// them off and shows every row, the totals staying.
void tst_GridCommands::conditionsShownAboveTheGrid()
{
    TfrmTestRegister window(*m_database, *m_transaction,
                            {{"Прием|1", "id = 1"}, {"Переход", "id <> 2"}, {"KADRY$", "1 = 1"}});
    Grid::DBGrid *grid = window.DBGridEh1;
    Db::DataSet *decisions = window.fdsDecision;
    QVERIFY(grid->conditionText().isEmpty());
    // The three conditions are switched on first and then applied together by applyConditions.
    for (const char *name : {"Прием|1", "Переход", "KADRY$"})
        decisions->setConditionEnabled(QString::fromUtf8(name), true);
    decisions->applyConditions();
    // The caption lists the conditions without their "|1" suffix and leaves out the role condition
    // KADRY$.
    QCOMPARE(grid->conditionText(), QStringLiteral("Отбор: Прием, Переход"));
    // "id = 1" and "id <> 2" together leave one row; "1 = 1" removes none.
    QCOMPARE(decisions->rowCount(), 1);
    grid->setFooterVisible(true);
    // The window is shown because isVisible is false for a widget whose window was never shown.
    window.show();
    auto *clear = grid->findChild<QToolButton *>(QStringLiteral("clearConditions"));
    QVERIFY(clear && clear->isVisible());
    clear->click();
    QVERIFY(grid->conditionText().isEmpty());
    QVERIFY(!clear->isVisible());
    // Clearing switches off only the listed conditions; the role condition stays on.
    QVERIFY(decisions->findCondition(QStringLiteral("KADRY$"))->enabled);
    decisions->fetchAll();
    QCOMPARE(decisions->rowCount(), 3);
    QVERIFY(grid->isFooterVisible());
}

void tst_GridCommands::visibleColumns()
{
    // In this window, Решение groups код and текст (columns 0 and 1), and Действие is column 2 on
    // its own.
    TfrmTestRegister window(*m_database, *m_transaction);
    Grid::DBGrid *grid = window.DBGridEh1;
    QMenu menu;
    auto columnsMenu = [&] {
        TnxDBGridEhCenter::instance().DefaultBuildIndicatorTitleMenu(grid, &menu);
        // The visible-columns submenu is the last action of the freshly built menu.
        return menu.actions().last()->menu();
    };
    QMenu *columns = columnsMenu();
    // A group entry carries no check of its own; only the lone column Действие does.
    QCOMPARE(captions(columns), QStringList({"Решение", "Действие ✓"}));
    QMenu *group = columns->actions().first()->menu();
    QCOMPARE(captions(group), QStringList({"Все поля ✓", "-", "код ✓", "текст ✓"}));
    // Все поля is the group submenu's default action.
    QCOMPARE(group->defaultAction(), group->actions().first());

    // Hiding код clears the Все поля check, because not all of the group is shown.
    item(group, QStringLiteral("код"))->trigger();
    QVERIFY(!grid->isColumnVisible(0));
    group = columnsMenu()->actions().first()->menu();
    QCOMPARE(captions(group), QStringList({"Все поля", "-", "код", "текст ✓"}));
    // "Все поля" hides the whole group, even if nothing else is left
    item(columnsMenu(), QStringLiteral("Действие"))->trigger();
    // Only текст is now visible.
    QVERIFY(!grid->isColumnVisible(2));
    group = columnsMenu()->actions().first()->menu();
    // Все поля is unchecked, so triggering it shows every column of the group.
    group->actions().first()->trigger(); // on
    QVERIFY(grid->isColumnVisible(0) && grid->isColumnVisible(1));
    group = columnsMenu()->actions().first()->menu();
    // Все поля is now checked, so triggering it hides both group columns, leaving no column
    // visible.
    group->actions().first()->trigger(); // off
    QVERIFY(!grid->isColumnVisible(0) && !grid->isColumnVisible(1));
    // the last visible column is never hidden by its own item
    item(columnsMenu(), QStringLiteral("Действие"))->trigger();
    QCOMPARE(grid->visibleColumnOrder(), QList<int>({2}));
    // The second trigger would hide the last visible column, so the column order stays {2}.
    item(columnsMenu(), QStringLiteral("Действие"))->trigger();
    QCOMPARE(grid->visibleColumnOrder(), QList<int>({2}));
}

// "Группировать по колонке" lists the shown columns; each click adds its column to the
// grouping or takes it away, and "Без группировки" shows the plain grid again.
void tst_GridCommands::groupingFromTheMenu()
{
    TfrmTestRegister window(*m_database, *m_transaction);
    Grid::DBGrid *grid = window.DBGridEh1;
    // Hiding текст leaves Решение with only код, which gives the item its combined caption
    // "Решение, код".
    grid->setColumnVisible(1, false);
    QMenu menu;
    auto groupMenu = [&] {
        TnxDBGridEhCenter::instance().DefaultBuildIndicatorTitleMenu(grid, &menu);
        return item(&menu, QStringLiteral("Группировать по колонке"))->menu();
    };
    QCOMPARE(captions(groupMenu()),
             QStringList({"Решение, код", "Действие", "-", "Без группировки (disabled)"}));
    item(groupMenu(), QStringLiteral("Действие"))->trigger();
    QCOMPARE(grid->groupColumns(), QList<int>({2}));
    item(groupMenu(), QStringLiteral("Решение, код"))->trigger();
    // Grouping keeps the order of the clicks: Действие first, then код.
    QCOMPARE(grid->groupColumns(), QList<int>({2, 0}));
    QCOMPARE(grid->groupModel()->rowCount(), 3); // three decisions, three effects
    QCOMPARE(captions(groupMenu()),
             QStringList({"Решение, код ✓", "Действие ✓", "-", "Без группировки"}));
    // Clicking a grouped column removes it and keeps the others in order.
    item(groupMenu(), QStringLiteral("Действие"))->trigger();
    QCOMPARE(grid->groupColumns(), QList<int>({0}));
    item(groupMenu(), QStringLiteral("Без группировки"))->trigger();
    QVERIFY(!grid->isGrouped());
    // Leaving grouping makes the plain view visible inside the grid again.
    QVERIFY(grid->view()->isVisibleTo(grid));
}

void tst_GridCommands::exportNameAndExtension_data()
{
    // The hint is set as the grid's tooltip and names the proposed file; with no hint the name
    // falls back to Данные. The proposed extension is .rtf in every row.
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("filter"); // as the file dialog hands it back
    QTest::addColumn<QString>("typed");  // the name typed after the proposed one's base
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("written"); // empty: nothing written, the reason is thrown
    QTest::newRow("no hint, RTF") << "" << "Rich Text Format (*.rtf)" << ".doc" << "Данные.rtf"
                                  << "Данные.rtf";
    QTest::newRow("hint, CSV over a typed extension")
        << "Решения" << "Данные, разделённые запятыми (*.csv)" << ".doc" << "Решения.rtf"
        << "Решения.csv";
    // The spreadsheet filter is recognised with two spaces before the bracket, as offered, or with
    // one, as the dialog may hand it back.
    QTest::newRow("XLS as offered") << "Решения" << "Книга Microsoft Excel  (*.xls)" << ".doc"
                                    << "Решения.rtf" << "Решения.xls";
    QTest::newRow("XLS with the spaces the dialog collapses")
        << "Решения" << "Книга Microsoft Excel (*.xls)" << ".doc" << "Решения.rtf"
        << "Решения.xls";
    // With a filter of ours, its extension wins over the typed one. With a filter not ours, a
    // typed .csv is kept but a typed .doc is refused.
    QTest::newRow("filter not ours, typed CSV") << "Решения" << "Все файлы (*)" << ".csv"
                                                << "Решения.rtf" << "Решения.csv";
    QTest::newRow("filter not ours, typed DOC") << "Решения" << "Все файлы (*)" << ".doc"
                                                << "Решения.rtf" << "";
}

void tst_GridCommands::exportNameAndExtension()
{
    QFETCH(QString, hint);
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, proposed);
    QFETCH(QString, written);
    TfrmTestRegister window(*m_database, *m_transaction);
    window.DBGridEh1->setToolTip(hint);
    QCOMPARE(TnxDBGridEhCenter::proposedExportName(window.DBGridEh1), proposed);
    QTemporaryDir dir;
    // The typed name is the proposed base plus the typed suffix: Решения.rtf and ".doc" give
    // Решения.doc in the temporary directory.
    const QString typedName = dir.filePath(QFileInfo(proposed).completeBaseName() + typed);
    if (written.isEmpty()) {
        try {
            // A refused format throws std::runtime_error, whose text must start with the file name
            // in «» followed by "не записан".
            TnxDBGridEhCenter::exportGrid(window.DBGridEh1, typedName, filter);
            QFAIL("an export without a format wrote something");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(
                         "Файл «" + QFileInfo(typedName).fileName() + "» не записан"),
                     error.what());
        }
        // The refusal must leave no file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        return;
    }
    // exportGrid returns the path it actually wrote, whose extension may differ from the typed
    // one.
    const QString file = TnxDBGridEhCenter::exportGrid(window.DBGridEh1, typedName, filter);
    QCOMPARE(QFileInfo(file).fileName(), written);
    QVERIFY(QFileInfo(file).size() > 0);
    // Only the CSV output is checked for content: the name of decision 2 must be in it.
    if (written.endsWith(".csv")) {
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(csv.readAll()).contains(QStringLiteral("Исключение")));
    }
}

// "Экспорт..." through the real file dialog: whichever of the offered types is chosen, the
// file is written in it and the user is asked whether to open it.
void tst_GridCommands::exportThroughTheDialog_data()
{
    QTest::addColumn<int>("filterIndex"); // among the offered filters
    QTest::addColumn<QString>("written");
    // Each index picks from the dialog's nameFilters in their order, and the written name is the
    // tooltip plus that filter's extension.
    QTest::newRow("text") << 0 << "Решения.txt";
    QTest::newRow("RTF, offered first") << 3 << "Решения.rtf";
    QTest::newRow("Excel") << 4 << "Решения.xls";
}

void tst_GridCommands::exportThroughTheDialog()
{
    QFETCH(int, filterIndex);
    QFETCH(QString, written);
    TfrmTestRegister window(*m_database, *m_transaction);
    window.DBGridEh1->setToolTip(QStringLiteral("Решения"));
    QTemporaryDir dir;
    QMenu menu;
    TnxDBGridEhCenter::instance().DefaultBuildIndicatorTitleMenu(window.DBGridEh1, &menu);
    QObject driver; // ends the waits when the row is done
    QString question;
    // The callback gets the file dialog once it is modal; it registers the message box handler
    // before accepting, so the question that export asks afterwards is answered too.
    whenModal<QFileDialog>(&driver, [&](QFileDialog *dialog) {
        dialog->selectNameFilter(dialog->nameFilters().value(filterIndex));
        dialog->selectFile(dir.filePath("Решения"));
        whenModal<QMessageBox>(&driver, [&](QMessageBox *box) {
            question = box->text();
            // Answering No declines to open the file, so the test only checks what was written.
            box->button(QMessageBox::No)->click();
        });
        static_cast<QDialog *>(dialog)->accept(); // accept() is protected in QFileDialog
    });
    // trigger returns only after both modal dialogs have been answered by the callbacks.
    item(&menu, QStringLiteral("Экспорт..."))->trigger();
    QCOMPARE(question, QStringLiteral("Экспорт успешно завершен. Открыть файл?"));
    // Exactly one file must exist in the directory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({written}));
    QVERIFY(QFileInfo(dir.filePath(written)).size() > 0);
}

void tst_GridCommands::editDialogTabsAndLabels()
{
    TfrmTestRegister window(*m_database, *m_transaction);
    Grid::DBGrid *grid = window.DBGridEh1;
    Framework::TnxEditDialog dialog(grid);
    QTabWidget *tabs = dialog.pageControl();
    // Действие, which belongs to no group, goes on the first tab; the Решение group gets a tab of
    // its own.
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Основные сведения"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Решение"));
    QStringList labels;
    for (QLabel *label : tabs->widget(1)->findChildren<QLabel *>())
        labels.append(label->text() + (label->font().bold() ? QStringLiteral(" bold") : ""));
    // A label is bold when its field is required: код is bold and текст is not.
    QCOMPARE(labels, QStringList({"код: bold", "текст:"}));
    // The label's buddy is the editor, and the integer field код gets a QSpinBox.
    QVERIFY(qobject_cast<QSpinBox *>(tabs->widget(1)->findChildren<QLabel *>().first()->buddy()));
    const QList<QLabel *> main = tabs->widget(0)->findChildren<QLabel *>();
    QCOMPARE(main.size(), 1);
    QCOMPARE(main.first()->text(), QStringLiteral("Действие:"));
    QVERIFY(main.first()->font().bold()); // EFFECT is not null
    QCOMPARE(dialog.minimumWidth(), 520);
    // OK is disabled right after the dialog opens.
    QVERIFY(!dialog.okButton()->isEnabled());

    // typing changes the grid's record in place; "Применить" posts it
    auto *name = qobject_cast<QLineEdit *>(tabs->widget(1)->findChildren<QLabel *>().at(1)->buddy());
    QVERIFY(name);
    name->setText(QStringLiteral("Прием в члены"));
    // setText does not emit textEdited, so the signal is emitted by hand to reach the dialog as a
    // user edit.
    emit name->textEdited(name->text());
    QCOMPARE(window.fdsDecision->state(), Db::DataSetState::Edit);
    QVERIFY(dialog.applyButton()->isEnabled());
    dialog.applyButton()->click();
    // Applying posts the record back to Browse, and the new name is read back from the table.
    QCOMPARE(window.fdsDecision->state(), Db::DataSetState::Browse);
    QCOMPARE(m_database->queryValue(QStringLiteral("select name from decision where id = 1")),
             QVariant(QStringLiteral("Прием в члены")));

    grid->setColumnVisible(0, false); // a hidden column gets no editor
    Framework::TnxEditDialog narrower(grid);
    // With код hidden, only текст's label remains on the Решение tab.
    QCOMPARE(narrower.pageControl()->widget(1)->findChildren<QLabel *>().size(), 1);
}

// The navigator of the dialog moves the grid's record and offers only what the record's
// state allows.
void tst_GridCommands::editDialogNavigator()
{
    TfrmTestRegister window(*m_database, *m_transaction);
    Db::DataSet *decisions = window.fdsDecision;
    // Starting at the first record should leave First and Prior disabled.
    decisions->first();
    Framework::TnxEditDialog dialog(window.DBGridEh1);
    Grid::DBNavigator *navigator = dialog.navigator();
    QCOMPARE(navigator->objectName(), QStringLiteral("DBNavigator1"));
    auto states = [navigator] {
        QStringList result;
        for (QToolButton *button : navigator->findChildren<QToolButton *>())
            result.append(button->toolTip() + (button->isEnabled() ? "" : " (disabled)"));
        return result;
    };
    // Post and Cancel are disabled while the data set is in Browse.
    QCOMPARE(states(), QStringList({"Первая запись (disabled)", "Предыдущая запись (disabled)",
                                    "Следующая запись", "Последняя запись", "Добавить запись",
                                    "Удалить запись", "Изменить запись",
                                    "Сохранить изменения (disabled)",
                                    "Отменить изменения (disabled)", "Перечитать данные"}));
    navigator->button(Grid::NavigatorButton::Last)->click();
    // Last moves to id 3, the last of the three seeded rows.
    QCOMPARE(decisions->value(QStringLiteral("ID")).toInt(), 3);
    QVERIFY(!navigator->button(Grid::NavigatorButton::Next)->isEnabled());
    QVERIFY(navigator->button(Grid::NavigatorButton::Prior)->isEnabled());
    navigator->button(Grid::NavigatorButton::Edit)->click();
    QCOMPARE(decisions->state(), Db::DataSetState::Edit);
    QVERIFY(navigator->button(Grid::NavigatorButton::Post)->isEnabled());
    // In Edit, Post is enabled and Edit is disabled; Cancel then returns to Browse.
    QVERIFY(!navigator->button(Grid::NavigatorButton::Edit)->isEnabled());
    navigator->button(Grid::NavigatorButton::Cancel)->click();
    QCOMPARE(decisions->state(), Db::DataSetState::Browse);
}

void tst_GridCommands::calculator_data()
{
    QTest::addColumn<QString>("keys"); // digits , + - * / = C, < backspace, ~ sign
    QTest::addColumn<QString>("shown");
    // The arithmetic is decimal: 0,1 + 0,2 shows exactly 0,3, with a comma as the separator.
    QTest::newRow("cents add up exactly") << "0,1+0,2=" << "0,3";
    // There is no precedence: pressing * takes 2+3 to 5, then 5*4 gives 20.
    QTest::newRow("one step after the other") << "2+3*4=" << "20";
    QTest::newRow("money times a count") << "1234,56*3=" << "3703,68";
    QTest::newRow("below zero") << "5-7,25=" << "-2,25";
    QTest::newRow("nine fraction digits, rounded") << "2/3=" << "0,666666667";
    // Pressing - right after + replaces the operation, so the sum is 8 - 2 = 6.
    QTest::newRow("another operation replaces the last") << "8+-2=" << "6";
    // 123 less two digits leaves 1, the 4 makes 14, and the sign change gives -14.
    QTest::newRow("backspace and sign") << "123<<4~=" << "-14";
    // Twenty digits are typed and only the first eighteen are kept.
    QTest::newRow("at most eighteen digits") << "12345678901234567890" << "123456789012345678";
    QTest::newRow("division by zero") << "1/0=" << "Деление на ноль";
    // The product has nineteen digits, more than eighteen, so an error text is shown instead.
    QTest::newRow("too large") << "999999999999999999*10=" << "Слишком большое число";
    // C clears the error, and 7 starts a new number.
    QTest::newRow("clear after a failure") << "1/0=C7" << "7";
}

void tst_GridCommands::calculator()
{
    QFETCH(QString, keys);
    Framework::Calculator calculator;
    using Operation = Framework::Calculator::Operation;
    for (const QChar key : keys) {
        switch (key.unicode()) {
        case ',': calculator.comma(); break;
        case '+': calculator.operation(Operation::Add); break;
        case '-': calculator.operation(Operation::Subtract); break;
        case '*': calculator.operation(Operation::Multiply); break;
        case '/': calculator.operation(Operation::Divide); break;
        case '=': calculator.equals(); break;
        case 'C': calculator.clear(); break;
        case '<': calculator.backspace(); break;
        case '~': calculator.negate(); break;
        // Any other key is taken as a digit through digitValue.
        default: calculator.digit(key.digitValue()); break;
        }
    }
    // QTEST reads the expected "shown" column of the current data row.
    QTEST(calculator.display(), "shown");
}

// Exact numbers and floats get a calculator under their editor's button; what is half typed
// waits, and a text the field refuses is shown once and kept as typed.
void tst_GridCommands::editDialogNumbers()
{
    // setAutoCommit(true) lets the posted values be read back through m_database below.
    Db::DataSet money(*m_database, *m_transaction);
    money.setSelectSql(QStringLiteral("select * from T_MONEY"));
    money.setUpdateTable(QStringLiteral("T_MONEY"));
    money.setKeyFields(QStringLiteral("ID"));
    money.setAutoCommit(true);
    money.open();
    Grid::DBGrid grid;
    grid.setDataSet(&money);
    QList<Grid::Column> columns;
    for (const char *field : {"SUMMA", "RATE", "AT_TIME", "AT_DATE", "CNT"})
        columns.append(Grid::Column(QString::fromLatin1(field)));
    // There is one column per field kind: exact numeric, float, time, date and integer.
    grid.setColumns(columns);
    Framework::TnxEditDialog dialog(&grid);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QList<Framework::CalculatorEdit *> numbers =
        dialog.findChildren<Framework::CalculatorEdit *>();
    // Only SUMMA and RATE get a CalculatorEdit, whose tooltip names the field class.
    QCOMPARE(numbers.size(), 2);
    QCOMPARE(numbers.at(0)->toolTip(), QStringLiteral("TBCDField"));
    QCOMPARE(numbers.at(1)->toolTip(), QStringLiteral("TFloatField"));
    Framework::CalculatorEdit *summa = numbers.at(0);
    // The seeded 100.25 is shown with a comma.
    QCOMPARE(summa->lineEdit()->text(), QStringLiteral("100,25"));

    summa->button()->click();
    QPointer<QWidget> popup = summa->calculator();
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(popup->findChild<QLineEdit *>()->text(), QStringLiteral("100,25"));
    // 100,25 / 3 = 33,41666…, then + 0,1 + 0,2 gives 33,71666…, which the numeric(15, 2) field
    // rounds to 33,72.
    QTest::keyClicks(popup, QStringLiteral("/3+0,1+0,2"));
    // Enter closes the popup and writes the result into both the editor and the record, which
    // stays in Edit.
    QTest::keyClick(popup, Qt::Key_Enter);
    QVERIFY(popup->isHidden());
    QCOMPARE(summa->lineEdit()->text(), QStringLiteral("33,72"));
    QCOMPARE(money.value(QStringLiteral("SUMMA")).value<Db::Decimal>(), Db::Decimal(3372, 2));
    QCOMPARE(money.state(), Db::DataSetState::Edit);

    // every message box is answered and noted
    QStringList messages;
    QTimer answering;
    connect(&answering, &QTimer::timeout, this, [&messages] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            messages.append(box->text());
            box->accept();
        }
    });
    // A zero interval fires on each pass of the event loop, including inside a message box's own
    // loop, so the boxes opened by applyChanges are answered and their texts noted.
    answering.start(0);
    // half typed: no message, kept, the record in edit state
    QLineEdit *time = dialog.findChildren<QLineEdit *>().at(3);
    QVERIFY(!qobject_cast<Framework::CalculatorEdit *>(time->parentWidget()));
    QVERIFY(!qobject_cast<QAbstractSpinBox *>(time->parentWidget()));
    time->setFocus();
    QTest::keyClicks(time, QStringLiteral("12:3"));
    QCOMPARE(time->text(), QStringLiteral("12:3"));
    // The "x" is accepted into the text as typed, and no message appears yet.
    QTest::keyClicks(summa->lineEdit(), QStringLiteral("x"));
    QCOMPARE(summa->lineEdit()->text(), QStringLiteral("33,72x"));
    QVERIFY(messages.isEmpty());
    // applyChanges fails on the SUMMA text the field refuses, shows exactly one message, and keeps
    // both the text and the Edit state.
    QVERIFY(!dialog.applyChanges());
    QCOMPARE(messages.size(), 1);
    QVERIFY(!messages.first().isEmpty());
    QCOMPARE(summa->lineEdit()->text(), QStringLiteral("33,72x"));
    QCOMPARE(money.state(), Db::DataSetState::Edit);
    summa->lineEdit()->setFocus();
    // Backspace removes the "x", and the 0 completes 12:30, so applyChanges now succeeds without
    // another message.
    QTest::keyClick(summa->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(time, Qt::Key_0);
    QVERIFY(dialog.applyChanges());
    QCOMPARE(messages.size(), 1);
    // SUMMA * 100 as integer gives 3372, and the time was stored as 12:30.
    QCOMPARE(m_database->queryValue(QStringLiteral("select cast(summa * 100 as integer) || ' ' "
                                                   "|| at_time from T_MONEY where id = 1")),
             QVariant(QStringLiteral("3372 12:30:00.0000")));

    // NULL shows empty in the date and number editors, and the empty value stores NULL again
    auto *date = dialog.findChild<Grid::DateLineEdit *>();
    auto *count = dialog.findChild<QSpinBox *>();
    QVERIFY(date && count);
    // AT_DATE and CNT were never set in the seeded row, so both editors start empty.
    QCOMPARE(date->text().trimmed(), QString());
    QCOMPARE(count->text().trimmed(), QString());
    date->setText(QStringLiteral("01.05.2024"));
    // As above, textEdited is emitted by hand because setText does not emit it.
    emit date->textEdited(date->text());
    count->setValue(7);
    QCOMPARE(money.value(QStringLiteral("AT_DATE")).toDate(), QDate(2024, 5, 1));
    QCOMPARE(money.value(QStringLiteral("CNT")).toInt(), 7);
    // Setting the spin box to its minimum stores NULL for CNT.
    count->setValue(count->minimum());
    QVERIFY(money.value(QStringLiteral("CNT")).isNull());
    // Ctrl+S posts and keeps the dialog open
    dialog.activateWindow();
    // The shortcut reaches the dialog only once its window is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(count, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(money.state(), Db::DataSetState::Browse);
    QVERIFY(dialog.isVisible());
    // coalesce turns the NULL CNT into -1, which shows that NULL, not a number, was stored.
    QCOMPARE(m_database->queryValue(QStringLiteral("select at_date || ' ' || coalesce(cnt, -1) "
                                                   "from T_MONEY where id = 1")),
             QVariant(QStringLiteral("2024-05-01 -1")));
    // No message box appeared after the first one.
    QVERIFY(messages.size() == 1);
}

QTEST_MAIN(tst_GridCommands)
#include "tst_gridcommands.moc"
