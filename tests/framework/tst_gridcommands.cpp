#include "TestDatabase.h"
#include "TestRegister.h"

#include "framework/TnxDBGridEhCenter.h"
#include "framework/TnxEditDialog.h"

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "platform/ui/ColumnColors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using Framework::TnxDBGridEhCenter;

// The grid command menu built from the grid's state, its commands, and the record dialog.
class tst_GridCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menuItems();
    void conditions_data();
    void conditions();
    void radioGroupSwitchesTheOtherOff();
    void visibleColumns();
    void exportNameAndExtension_data();
    void exportNameAndExtension();
    void editDialogTabsAndLabels();

private:
    static QStringList captions(const QMenu *menu);
    static QAction *item(const QMenu *menu, const QString &caption);

    QTemporaryDir m_home;
    TestDatabase m_test;
    std::unique_ptr<Db::Database> m_database;
    std::unique_ptr<Db::Transaction> m_transaction;
};

void tst_GridCommands::initTestCase()
{
    QVERIFY(m_home.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    Ui::ColumnColors::initialise();
    QVERIFY(m_test.isValid());
    m_database = m_test.connect();
    for (const char *sql : {"insert into decision (id, name, effect) values (1, 'Прием', 1)",
                            "insert into decision (id, name, effect) values (2, 'Исключение', 2)",
                            "insert into decision (id, name, effect) values (3, 'Переход', 3)"})
        m_database->queryValue(QString::fromUtf8(sql));
    m_transaction = std::make_unique<Db::Transaction>(*m_database);
}

QStringList tst_GridCommands::captions(const QMenu *menu)
{
    QStringList result;
    for (QAction *action : menu->actions()) {
        QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
        if (action->isCheckable() && action->isChecked())
            text += QStringLiteral(" ✓");
        if (!action->isEnabled())
            text += QStringLiteral(" (disabled)");
        result.append(text);
    }
    return result;
}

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
    QCOMPARE(captions(&menu),
             QStringList({"Фильтр", "Просмотр...", "Экспорт...", "Перечитать данные",
                          "Редактировать в диалоге...", "-", "Автоширина колонок",
                          "Итоги", "Локальная сортировка ✓", "Навигатор", "Панель поиска",
                          "Настройки...", "Видимые колонки"}));
    // the checks follow the grid
    item(&menu, QStringLiteral("Итоги"))->trigger();
    item(&menu, QStringLiteral("Навигатор"))->trigger();
    item(&menu, QStringLiteral("Фильтр"))->trigger();
    TnxDBGridEhCenter::instance().DefaultBuildIndicatorTitleMenu(window.DBGridEh1, &menu);
    QVERIFY(item(&menu, QStringLiteral("Итоги"))->isChecked());
    QVERIFY(item(&menu, QStringLiteral("Навигатор"))->isChecked());
    QVERIFY(item(&menu, QStringLiteral("Фильтр"))->isChecked());
    QVERIFY(TnxDBGridEhCenter::TopToolbar(window.DBGridEh1));
    item(&menu, QStringLiteral("Навигатор"))->trigger();
    QVERIFY(!TnxDBGridEhCenter::TopToolbar(window.DBGridEh1));
}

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
    if (submenu->isEnabled())
        QCOMPARE(captions(submenu->menu()), expected);
    else
        QCOMPARE(QStringList({submenu->text() + QStringLiteral(" (disabled)")}), expected);
}

void tst_GridCommands::radioGroupSwitchesTheOtherOff()
{
    TfrmTestRegister window(*m_database, *m_transaction,
                            {{"Прием|1", "id = 1"}, {"Исключение|1", "id = 2"}});
    Db::DataSet *decisions = window.fdsDecision;
    QMenu menu;
    auto click = [&](const QString &caption) {
        TnxDBGridEhCenter::instance().DefaultBuildIndicatorTitleMenu(window.DBGridEh1, &menu);
        item(menu.actions().at(1)->menu(), caption)->trigger();
    };
    click(QStringLiteral("Прием"));
    QCOMPARE(decisions->rowCount(), 1);
    window.DBGridEh1->setFooterVisible(true);
    click(QStringLiteral("Исключение"));
    QVERIFY(!decisions->conditions().at(0).enabled);
    QVERIFY(decisions->conditions().at(1).enabled);
    QCOMPARE(decisions->value(QStringLiteral("ID")).toInt(), 2);
    QVERIFY(window.DBGridEh1->isFooterVisible()); // switching one on keeps the totals
    click(QStringLiteral("Исключение"));
    QVERIFY(!window.DBGridEh1->isFooterVisible()); // switching one off drops them
    decisions->fetchAll();
    QCOMPARE(decisions->rowCount(), 3);
}

void tst_GridCommands::visibleColumns()
{
    TfrmTestRegister window(*m_database, *m_transaction);
    Grid::DBGrid *grid = window.DBGridEh1;
    QMenu menu;
    auto columnsMenu = [&] {
        TnxDBGridEhCenter::instance().DefaultBuildIndicatorTitleMenu(grid, &menu);
        return menu.actions().last()->menu();
    };
    QMenu *columns = columnsMenu();
    QCOMPARE(captions(columns), QStringList({"Решение", "Действие ✓"}));
    QMenu *group = columns->actions().first()->menu();
    QCOMPARE(captions(group), QStringList({"Все поля ✓", "-", "код ✓", "текст ✓"}));
    QCOMPARE(group->defaultAction(), group->actions().first());

    item(group, QStringLiteral("код"))->trigger();
    QVERIFY(!grid->isColumnVisible(0));
    group = columnsMenu()->actions().first()->menu();
    QCOMPARE(captions(group), QStringList({"Все поля", "-", "код", "текст ✓"}));
    // "Все поля" hides the whole group, even if nothing else is left
    item(columnsMenu(), QStringLiteral("Действие"))->trigger();
    QVERIFY(!grid->isColumnVisible(2));
    group = columnsMenu()->actions().first()->menu();
    group->actions().first()->trigger(); // on
    QVERIFY(grid->isColumnVisible(0) && grid->isColumnVisible(1));
    group = columnsMenu()->actions().first()->menu();
    group->actions().first()->trigger(); // off
    QVERIFY(!grid->isColumnVisible(0) && !grid->isColumnVisible(1));
    // the last visible column is never hidden by its own item
    item(columnsMenu(), QStringLiteral("Действие"))->trigger();
    QCOMPARE(grid->visibleColumnOrder(), QList<int>({2}));
    item(columnsMenu(), QStringLiteral("Действие"))->trigger();
    QCOMPARE(grid->visibleColumnOrder(), QList<int>({2}));
}

void tst_GridCommands::exportNameAndExtension_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no hint, RTF") << "" << 4 << "Данные.rtf" << "Данные.rtf";
    QTest::newRow("hint, CSV over a typed extension") << "Решения" << 2 << "Решения.rtf"
                                                      << "Решения.csv";
    QTest::newRow("XLS") << "Решения" << 5 << "Решения.rtf" << "Решения.xls";
}

void tst_GridCommands::exportNameAndExtension()
{
    QFETCH(QString, hint);
    QFETCH(int, filterIndex);
    QFETCH(QString, proposed);
    QFETCH(QString, written);
    TfrmTestRegister window(*m_database, *m_transaction);
    window.DBGridEh1->setToolTip(hint);
    QCOMPARE(TnxDBGridEhCenter::proposedExportName(window.DBGridEh1), proposed);
    QTemporaryDir dir;
    const QString file = TnxDBGridEhCenter::exportGrid(
        window.DBGridEh1, dir.filePath(QFileInfo(proposed).completeBaseName() + ".doc"),
        filterIndex);
    QCOMPARE(QFileInfo(file).fileName(), written);
    QVERIFY(QFileInfo(file).size() > 0);
    if (filterIndex == 2) {
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(csv.readAll()).contains(QStringLiteral("Исключение")));
    }
}

void tst_GridCommands::editDialogTabsAndLabels()
{
    TfrmTestRegister window(*m_database, *m_transaction);
    Grid::DBGrid *grid = window.DBGridEh1;
    Framework::TnxEditDialog dialog(grid);
    QTabWidget *tabs = dialog.pageControl();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Основные сведения"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Решение"));
    QStringList labels;
    for (QLabel *label : tabs->widget(1)->findChildren<QLabel *>())
        labels.append(label->text() + (label->font().bold() ? QStringLiteral(" bold") : ""));
    QCOMPARE(labels, QStringList({"код: bold", "текст:"}));
    QVERIFY(qobject_cast<QSpinBox *>(tabs->widget(1)->findChildren<QLabel *>().first()->buddy()));
    const QList<QLabel *> main = tabs->widget(0)->findChildren<QLabel *>();
    QCOMPARE(main.size(), 1);
    QCOMPARE(main.first()->text(), QStringLiteral("Действие:"));
    QVERIFY(main.first()->font().bold()); // EFFECT is not null
    QCOMPARE(dialog.minimumWidth(), 520);
    QVERIFY(!dialog.okButton()->isEnabled());

    // typing changes the grid's record in place; "Применить" posts it
    auto *name = qobject_cast<QLineEdit *>(tabs->widget(1)->findChildren<QLabel *>().at(1)->buddy());
    QVERIFY(name);
    name->setText(QStringLiteral("Прием в члены"));
    emit name->textEdited(name->text());
    QCOMPARE(window.fdsDecision->state(), Db::DataSetState::Edit);
    QVERIFY(dialog.applyButton()->isEnabled());
    dialog.applyButton()->click();
    QCOMPARE(window.fdsDecision->state(), Db::DataSetState::Browse);
    QCOMPARE(m_database->queryValue(QStringLiteral("select name from decision where id = 1")),
             QVariant(QStringLiteral("Прием в члены")));

    grid->setColumnVisible(0, false); // a hidden column gets no editor
    Framework::TnxEditDialog narrower(grid);
    QCOMPARE(narrower.pageControl()->widget(1)->findChildren<QLabel *>().size(), 1);
}

QTEST_MAIN(tst_GridCommands)
#include "tst_gridcommands.moc"
