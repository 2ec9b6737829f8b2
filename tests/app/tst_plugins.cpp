/*
 * Exercises the plug-in manager against a real test database. Each test fills the interface table
 * with names, builds a manager pointed at the build's plug-in folder and connection, and checks
 * which actions appear and what triggering one does. The example library is also loaded here
 * through QLibrary, so the tests can read its exported counters before and after a trigger.
 * initTestCase must run first: it moves user settings to a temporary folder, creates the schema,
 * drops the table's key so a name can repeat, and loads the library. The last two tests build the
 * whole main window instead.
 */
#include "TestDatabase.h"

#include "app/ErrorGuard.h"
#include "app/PluginApi.h"
#include "app/ProcessSetup.h"
#include "app/Tdm.h"
#include "app/TfrmMain.h"
#include "app/TnxPluginManager.h"

#include <QAction>
#include <QLibrary>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>
#include <QtTest>

using namespace App;

// Plug-ins named in the table interface: which become commands and how a command runs.
class tst_Plugins : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commands_data();
    void commands();
    void commandCallsTheLibrary();
    void commandRaisesWindowWithItsCaption();
    void mainWindowListsModules();
    void unreadableListKeepsTheProgram_data();
    void unreadableListKeepsTheProgram();

private:
    // Replaces the whole interface table with the given names, in the given order; duplicates are
    // inserted as they are, since the key was dropped.
    void setRows(const QStringList &names);
    // Returns a manager that has already run loaded(), with the folder and the connection set
    // before that call, so actions() reflects the rows just written.
    std::unique_ptr<TnxPluginManager> loadedManager();
    int exampleCall(const char *function);

    QTemporaryDir m_home;
    TestDatabase m_test;
    std::unique_ptr<Tdm> m_dm;
    // Loaded from the same folder the manager reads; the tests call the library's exported
    // counters through this handle, and it stays loaded for the whole run, so counters keep
    // growing across tests.
    QLibrary m_example{QStringLiteral(VIRDA_PLUGIN_DIR "example.so")};
};

void tst_Plugins::initTestCase()
{
    QVERIFY(m_home.isValid());
    // User-scope INI settings go to the temporary folder, so the run neither reads nor changes the
    // real user's settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    initialiseProcess();
    QVERIFY(m_test.isValid());
    m_dm = std::make_unique<Tdm>(m_test.settings());
    QVERIFY(m_dm->create());
    // without the key a name can be listed twice, as it could be in an older register
    QVERIFY(m_dm->db.execute(
        QStringLiteral("alter table interface drop constraint PK_INTERFACE")));
    QVERIFY2(m_example.load(), qPrintable(m_example.errorString()));
}

void tst_Plugins::setRows(const QStringList &names)
{
    QVERIFY(m_dm->db.execute(QStringLiteral("delete from interface")));
    for (const QString &name : names)
        QVERIFY(m_dm->db.execute(QStringLiteral("insert into interface (name) values (?)"),
                                 {name}));
}

std::unique_ptr<TnxPluginManager> tst_Plugins::loadedManager()
{
    auto manager = std::make_unique<TnxPluginManager>();
    manager->setDirName(QStringLiteral(VIRDA_PLUGIN_DIR));
    manager->setFibDatabase(&m_dm->db, &m_dm->pFIBTransaction1);
    manager->loaded();
    return manager;
}

int tst_Plugins::exampleCall(const char *function)
{
    // Calls an exported function of the example library that takes no arguments and returns int; a
    // missing symbol gives -1, so a renamed export fails the comparison instead of crashing the
    // run.
    const auto call = reinterpret_cast<int (*)()>(m_example.resolve(function));
    return call ? call() : -1;
}

// Each row gives the table contents and the expected actions as objectName=text pairs, in order: a
// name listed twice still yields one action, and paths, a leading digit, a hyphen, an extension or
// an empty name yield none.
void tst_Plugins::commands_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("commands"); // name=caption
    const QString example = QStringLiteral("example=Пример модуля");
    QTest::newRow("empty table") << QStringList() << QStringList();
    QTest::newRow("one plug-in") << QStringList({QStringLiteral("example")})
                                 << QStringList({example});
    QTest::newRow("listed twice") << QStringList({QStringLiteral("example"),
                                                  QStringLiteral("example")})
                                  << QStringList({example});
    // A name whose library is absent is skipped without stopping the names after it.
    QTest::newRow("missing library first") << QStringList({QStringLiteral("missing"),
                                                           QStringLiteral("example")})
                                           << QStringList({example});
    QTest::newRow("not an identifier")
        << QStringList({QStringLiteral("../plugins/example"), QStringLiteral("/tmp/example"),
                        QStringLiteral("1example"), QStringLiteral("exam-ple"),
                        QStringLiteral("example.so"), QStringLiteral("")})
        << QStringList();
}

void tst_Plugins::commands()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, commands);
    setRows(rows);
    auto manager = loadedManager();
    QStringList found;
    for (QAction *action : manager->actions())
        found.append(action->objectName() + QLatin1Char('=') + action->text());
    QCOMPARE(found, commands);
    manager->LoadPlugins(); // a second load finds every name taken
    // Loading again over the same rows adds nothing: for the "listed twice" row the count stays 1,
    // and for the empty table it stays 0.
    QCOMPARE(manager->actions().size(), commands.size());
}

void tst_Plugins::commandCallsTheLibrary()
{
    setRows({QStringLiteral("example")});
    auto manager = loadedManager();
    QCOMPARE(manager->actions().size(), 1);
    // The counter is read first because earlier tests may already have triggered the library.
    const int runs = exampleCall("ExampleRunCount");
    manager->actions().first()->trigger();
    QCOMPARE(exampleCall("ExampleRunCount"), runs + 1);
    QCOMPARE(exampleCall("ExampleLastEntry"), 1); // FibPluginExec with the connection
    const auto attachment = reinterpret_cast<uintptr_t (*)()>(
        m_example.resolve("ExampleLastAttachment"));
    // The handle the library recorded must equal the connection's native handle and must not be
    // zero, so zero on both sides cannot pass.
    QCOMPARE(quintptr(attachment()), m_dm->db.nativeHandle());
    QVERIFY(attachment() != 0);

    // Without a connection the same action is expected to use the other entry point, recorded as
    // 2.
    manager->setFibDatabase(nullptr, nullptr); // no connection: PluginExec
    manager->actions().first()->trigger();
    QCOMPARE(exampleCall("ExampleRunCount"), runs + 2);
    QCOMPARE(exampleCall("ExampleLastEntry"), 2);
}

// When a subwindow of the frame already has the plug-in's caption, triggering the action only
// activates that window: the library is not called, so its run count stays the same.
void tst_Plugins::commandRaisesWindowWithItsCaption()
{
    setRows({QStringLiteral("example")});
    auto manager = loadedManager();
    QMdiArea frame;
    QMdiSubWindow *plugin = frame.addSubWindow(new QWidget);
    plugin->setWindowTitle(QStringLiteral("Пример модуля"));
    QMdiSubWindow *other = frame.addSubWindow(new QWidget);
    other->setWindowTitle(QStringLiteral("Фирмы"));
    frame.show();
    // Another window is made active first, so the comparison shows that the trigger changed the
    // active window.
    frame.setActiveSubWindow(other);
    manager->setFrame(&frame);
    const int runs = exampleCall("ExampleRunCount");
    manager->actions().first()->trigger();
    QCOMPARE(frame.activeSubWindow(), plugin);
    QCOMPARE(exampleCall("ExampleRunCount"), runs);
}

void tst_Plugins::mainWindowListsModules()
{
    setRows({QStringLiteral("example")});
    TfrmMain main(*m_dm, {QStringLiteral("virda")});
    // the plug-ins are loaded once the main window is on the screen, not before its first paint
    QVERIFY(!main.pluginManager());
    main.show();
    // The test expects the manager to exist once the main window reports its windows restored.
    QVERIFY(QTest::qWaitFor([&main] { return main.areWindowsRestored(); }));
    // the program's folder holds no plug-ins: the test's folder is not bin/
    QMenu *modules = nullptr;
    for (QAction *action : main.serviceMenu()->actions()) {
        if (action->menu() && action->text() == QStringLiteral("Модули"))
            modules = action->menu();
    }
    QVERIFY(modules);
    QCOMPARE(main.pluginManager()->dirName(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/plugins/"));
    // The Modules menu holds exactly the manager's actions, in the same order.
    QCOMPARE(modules->actions(), main.pluginManager()->actions());
}

void tst_Plugins::unreadableListKeepsTheProgram_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("statement"); // run on the database first
    // Each row makes the list unreadable in its own way, before the program connects as the row's
    // user: one revokes the right to read the table, the other drops it.
    QTest::newRow("no right to read") << "IVANOV" << "revoke select on interface from PUBLIC";
    QTest::newRow("no table") << "SYSDBA" << "drop table interface";
}

// The list of plug-ins cannot be read: the main window opens all the same, says why and
// offers no plug-in commands.
void tst_Plugins::unreadableListKeepsTheProgram()
{
    QFETCH(QString, user);
    QFETCH(QString, statement);
    // A fresh database for each row, because both statements damage the interface table.
    TestDatabase base;
    QVERIFY(base.isValid());
    QVERIFY(base.connect()->execute(statement));
    Db::ConnectionSettings settings = base.settings();
    settings.userName = user;
    Tdm dm(settings);
    QVERIFY(dm.create());
    QStringList errors;
    // Error texts are captured by reference into the local list; the presenter is cleared again
    // once the window has finished starting and before the list is checked.
    setErrorPresenter([&errors](QWidget *, const QString &text) { errors.append(text); });
    auto main = std::make_unique<TfrmMain>(dm, QStringList{QStringLiteral("virda")});
    main->show();
    QVERIFY(QTest::qWaitFor([&main] { return main->areWindowsRestored(); }));
    setErrorPresenter({});
    // Exactly one message is shown; it starts with the fixed text and must name the interface
    // table.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith("Список модулей не прочитан, команды модулей недоступны.\n")
                 && errors.first().contains("INTERFACE", Qt::CaseInsensitive),
             qPrintable(errors.first()));
    QMenu *modules = nullptr;
    for (QAction *action : main->serviceMenu()->actions()) {
        if (action->menu() && action->text() == QStringLiteral("Модули"))
            modules = action->menu();
    }
    QVERIFY(modules);
    QVERIFY(modules->actions().isEmpty());
    // The menu is still there, but it is empty and disabled.
    QVERIFY(!modules->isEnabled());
    QVERIFY(main->pluginManager()->actions().isEmpty());
    // The failed read leaves the database connection open.
    QVERIFY(dm.db.isConnected());
}

QTEST_MAIN(tst_Plugins)
#include "tst_plugins.moc"
