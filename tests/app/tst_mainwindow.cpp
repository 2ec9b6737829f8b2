/*
 * Tests the main window over the data module of a test database. The areas covered are: how
 * register actions open, raise and record MDI child windows; how commands follow the focused grid;
 * how child menus merge into the menu bar; how the history viewer is found and shown; and what
 * ending the program does with unposted edits. initTestCase points user settings at a temporary
 * folder, builds the data module and registers TestRegisterWindow for every register tag, so
 * actions open light windows; a test that swaps a tag's factory registers another one afterwards.
 * init erases the «Окна» section before each test, and file URLs sent to the desktop are caught by
 * openFile instead of being opened.
 */
#include "EventWatch.h"
#include "TestDatabase.h"
#include "TestWindows.h"
#include "../framework/TestRegister.h"

#include "ModalDriver.h"

#include "app/ErrorGuard.h"
#include "app/HistoryFile.h"
#include "app/TfrmHistory.h"
#include "app/ProcessSetup.h"
#include "app/Tdm.h"
#include "app/TfrmMain.h"
#include "app/WindowRegistry.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "platform/report/FunctionRegistry.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportTemplate.h"
#include "reports/ReportShell.h"
#include "platform/ui/SettingsStore.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QAction>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSettings>
#include <QToolBar>
#include <QtTest>

using namespace App;

// The main window: dispatch of register windows, their record under "Окна", the commands
// that act on the focused grid, the merged menu and the argument "/h".
class tst_MainWindow : public QObject
{
    Q_OBJECT

public slots:
    // Slot invoked by name through QDesktopServices for file URLs once initTestCase registers it.
    // It only records the URL, so historyArgument can show that nothing was handed to the desktop.
    void openFile(const QUrl &url) { m_opened.append(url); } // the desktop's file handler

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void registerActions();
    void dispatchOpensOneWindow();
    void restoreReopensInListOrder();
    void exitKeepsWindowsRecorded();
    void endingPostsPendingChanges_data();
    void endingPostsPendingChanges();
    void exitAsksOnceForPendingWindows_data();
    void exitAsksOnceForPendingWindows();
    void historyArgument_data();
    void historyArgument();
    void historyFileFound_data();
    void historyFileFound();
    void opensMaximisedThenAsLeft();
    void gridCommandsFollowFocus();
    void dataGridSavesWithCtrlS();
    void childMenuStandsBeforeService();
    void tileNeedsChildWindows();
    void reportsMenu();
    void failedCreationOpensNothing();

private:
    // The default argument list holds only the program name, so no history window opens at start.
    std::unique_ptr<TfrmMain> createMain(const QStringList &arguments = {QStringLiteral("virda")});
    static QString windows(const QString &caption);
    static void setWindows(const QString &caption, bool open);
    static TestRegisterWindow *registerWindow(QMdiSubWindow *window);

    QTemporaryDir m_home;
    // Test database; its settings build the data module, and reportsMenu opens a second connection
    // to it.
    TestDatabase m_test;
    std::unique_ptr<Tdm> m_dm;
    // File URLs caught by openFile; the list is cleared before each test.
    QList<QUrl> m_opened;
};

void tst_MainWindow::initTestCase()
{
    QVERIFY(m_home.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    initialiseProcess();
    QVERIFY(m_test.isValid());
    m_dm = std::make_unique<Tdm>(m_test.settings());
    // The data module must be created successfully before any main window is built on it.
    QVERIFY(m_dm->create());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFile");
    // Every register tag gets a factory for TestRegisterWindow, so triggering a register action
    // opens a light window in place of a real register.
    for (int tag : {tagFirm, tagOrd, tagProtocol, tagPerson, tagDic})
        registerWindowClass(tag, [] { return new TestRegisterWindow; });
}

void tst_MainWindow::cleanupTestCase()
{
    // The handler is removed so that QDesktopServices keeps no reference to this object after the
    // run.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void tst_MainWindow::init()
{
    programSettings().eraseSection(QStringLiteral("Окна"));
    // Cleared so each test sees only the URLs it caused.
    m_opened.clear();
}

std::unique_ptr<TfrmMain> tst_MainWindow::createMain(const QStringList &arguments)
{
    auto main = std::make_unique<TfrmMain>(*m_dm, arguments);
    main->show();
    main->activateWindow();
    // Keyboard tests such as Ctrl+H and Ctrl+S need the main window to be active, and the last
    // session's windows open only after the first paint, so this waits for both. A timeout only
    // warns, leaving the checks that follow to fail if it matters.
    if (!QTest::qWaitForWindowActive(main.get()))
        qWarning("the main window did not become active");
    // the last session's windows open just after the first paint
    if (!QTest::qWaitFor([&main] { return main->areWindowsRestored(); }))
        qWarning("the windows of the last session were not opened again");
    return main;
}

QString tst_MainWindow::windows(const QString &caption)
{
    // Values are written with writeBool and read back here as text, so the tests compare against
    // "1" and "0". failedCreationOpensNothing expects an empty string for a caption that was never
    // written.
    return programSettings().readString(QStringLiteral("Окна"), caption);
}

void tst_MainWindow::setWindows(const QString &caption, bool open)
{
    programSettings().writeBool(QStringLiteral("Окна"), caption, open);
}

TestRegisterWindow *tst_MainWindow::registerWindow(QMdiSubWindow *window)
{
    // The cast assumes the child's widget is a TestRegisterWindow, which holds only while the tag
    // keeps the factory set in initTestCase; a null sub-window gives null.
    return window ? static_cast<TestRegisterWindow *>(window->widget()) : nullptr;
}

void tst_MainWindow::registerActions()
{
    auto main = createMain();
    QStringList rows;
    for (QAction *action : main->registerActions()) {
        // Each row is the object name, text, status tip and checkable flag, which arg prints as 1.
        // An empty status tip leaves two spaces in a row.
        rows.append(QStringLiteral("%1 %2 %3 %4").arg(action->objectName(), action->text(),
                                                      action->statusTip())
                        .arg(action->isCheckable()));
    }
    QCOMPARE(rows, QStringList({
        QStringLiteral("aFirm Фирмы Реестр фирм — членов ВИРДА 1"),
        QStringLiteral("Action2 Приказы Приказы 1"),
        QStringLiteral("aProtocol Протоколы  1"),
        QStringLiteral("aPerson Персоны  1"),
        QStringLiteral("aDic Словари  1"),
        QStringLiteral("aChangeLog Журнал изменений  1"),
    }));
    auto *toolBar = main->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    QStringList buttons;
    for (QAction *action : toolBar->actions())
        buttons.append(action->text());
    // The toolbar puts Протоколы before Приказы and leaves out the change log, unlike the list of
    // register actions.
    QCOMPARE(buttons, QStringList({QStringLiteral("Фирмы"), QStringLiteral("Протоколы"),
                                   QStringLiteral("Приказы"), QStringLiteral("Персоны"),
                                   QStringLiteral("Словари")}));
    QStringList menus;
    for (QAction *action : main->menuBar()->actions())
        menus.append(action->text());
    // With no child window open there is no merged child menu, so the bar holds just these five.
    QCOMPARE(menus, QStringList({QStringLiteral("Данные"), QStringLiteral("Отчеты"),
                                 QStringLiteral("Сервис"), QStringLiteral("Окна"),
                                 QStringLiteral("Справка")}));
    QCOMPARE(main->action(QStringLiteral("DataSetPost1"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(main->action(QStringLiteral("aFilter"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+Alt+F")));
    QCOMPARE(main->action(QStringLiteral("aHistory"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+H")));
}

void tst_MainWindow::dispatchOpensOneWindow()
{
    auto main = createMain();
    QAction *firms = main->action(QStringLiteral("aFirm"));
    // The first trigger creates the window through the tag's factory, titles it with the action's
    // text and records it as open.
    firms->trigger();
    QMdiSubWindow *first = main->childWindow(tagFirm);
    QVERIFY(first);
    QCOMPARE(first->windowTitle(), QStringLiteral("Фирмы"));
    main->action(QStringLiteral("aPerson"))->trigger();
    QCOMPARE(main->frame()->activeSubWindow(), main->childWindow(tagPerson));

    firms->trigger(); // the second click only raises the open window
    QCOMPARE(main->frame()->subWindowList().size(), 2);
    QCOMPARE(main->childWindow(tagFirm), first);
    QCOMPARE(main->frame()->activeSubWindow(), first);
    QVERIFY(firms->isChecked());
    QCOMPARE(windows(QStringLiteral("Фирмы")), QStringLiteral("1"));

    QPointer<QMdiSubWindow> closed = first;
    // A sub-window closed by the user is deleted later, so QTRY_VERIFY waits for the QPointer to
    // clear. Only then must the check mark go off and the record drop to "0".
    first->close(); // the user closes it
    QTRY_VERIFY(!closed);
    QVERIFY(!firms->isChecked());
    QCOMPARE(windows(QStringLiteral("Фирмы")), QStringLiteral("0"));

    // A closed register opens again from the same action.
    firms->trigger();
    QVERIFY(main->childWindow(tagFirm));
    QVERIFY(firms->isChecked());
    QCOMPARE(windows(QStringLiteral("Фирмы")), QStringLiteral("1"));
}

void tst_MainWindow::restoreReopensInListOrder()
{
    // written in the opposite order: the list order decides
    setWindows(QStringLiteral("Словари"), true);
    setWindows(QStringLiteral("Персоны"), true);
    setWindows(QStringLiteral("Фирмы"), false);
    // the frame is painted first, the windows open after it
    int windowsAtFirstPaint = -1;
    // Built here rather than through createMain, so the paint watcher is installed before show().
    // The watcher keeps only the sub-window count seen at the first paint; 0 there shows that
    // restoring waits until the frame has been painted.
    auto main = std::make_unique<TfrmMain>(*m_dm, QStringList{QStringLiteral("virda")});
    EventWatch firstPaint(main.get(), QEvent::Paint, [&] {
        if (windowsAtFirstPaint < 0)
            windowsAtFirstPaint = int(main->frame()->subWindowList().size());
    });
    main->show();
    QTRY_VERIFY(main->areWindowsRestored());
    QCOMPARE(windowsAtFirstPaint, 0);
    QStringList titles;
    // Creation order follows the register list, Персоны before Словари, whatever order the
    // settings were written in. Фирмы, recorded as false, stays closed, and the last window opened
    // ends up active.
    for (QMdiSubWindow *window : main->frame()->subWindowList(QMdiArea::CreationOrder))
        titles.append(window->windowTitle());
    QCOMPARE(titles, QStringList({QStringLiteral("Персоны"), QStringLiteral("Словари")}));
    QCOMPARE(main->frame()->activeSubWindow(), main->childWindow(tagDic));
    QVERIFY(main->action(QStringLiteral("aPerson"))->isChecked());
    QVERIFY(!main->action(QStringLiteral("aFirm"))->isChecked());
}

void tst_MainWindow::exitKeepsWindowsRecorded()
{
    auto main = createMain();
    main->action(QStringLiteral("aProtocol"))->trigger();
    // Leaving through aExit hides the main window without marking its children as closed, unlike
    // the user closing a child in dispatchOpensOneWindow. The record stays "1" after the main
    // window is destroyed, and a new main window reopens the register.
    main->action(QStringLiteral("aExit"))->trigger();
    QVERIFY(!main->isVisible());
    main.reset();
    QCOMPARE(windows(QStringLiteral("Протоколы")), QStringLiteral("1"));
    auto again = createMain();
    QVERIFY(again->childWindow(tagProtocol));
}

void tst_MainWindow::endingPostsPendingChanges_data()
{
    // refused decides whether the pending edit can be posted; quietly chooses an end by signal
    // through postPendingChanges(true) over closing the window.
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("quietly");
    QTest::newRow("closing, a change that can be posted") << false << false;
    QTest::newRow("closing, a refused change") << true << false;
    QTest::newRow("a signal, a change that can be posted") << false << true;
    QTest::newRow("a signal, a refused change") << true << true;
}

// The program's end posts what the register windows hold. Closing with a refused change
// keeps the program and the window, with the reason shown; an end by a signal posts what it
// can and writes the rest to the error output.
void tst_MainWindow::endingPostsPendingChanges()
{
    QFETCH(bool, refused);
    QFETCH(bool, quietly);
    // One known row, so the stored name shows whether the edit was posted.
    m_dm->db.queryValue(QStringLiteral("delete from decision"));
    m_dm->db.queryValue(
        QStringLiteral("insert into decision (id, name, effect) values (1, 'Прием', 1)"));
    QPointer<TfrmTestRegister> form;
    // The factory captures `form` by reference, so the scope guard puts the default factory back
    // even when a failed check returns early. The QPointer shows whether the form still exists at
    // the end.
    registerWindowClass(tagDic, [&] {
        form = new TfrmTestRegister(m_dm->db, m_dm->pFIBTransaction1);
        return form.data();
    });
    const auto restore = qScopeGuard([] {
        unregisterWindowClass(tagDic);
        registerWindowClass(tagDic, [] { return new TestRegisterWindow; });
    });
    auto main = createMain();
    main->action(QStringLiteral("aDic"))->trigger();
    QVERIFY(form);
    // a decision without its number is refused before anything is sent
    form->fdsDecision->setValue(QStringLiteral("NAME"), QStringLiteral("Принять"));
    if (refused)
        form->fdsDecision->setValue(QStringLiteral("ID"), QVariant());
    bool ended = false;
    QString shown;
    if (quietly) {
        // The quiet end reports the refusal as a warning that names the reason; ignoreMessage
        // declares that warning as expected.
        if (refused)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                                   "не сохранено при завершении программы: "
                                                   ".*должно быть заполнено")));
        ended = main->postPendingChanges(true);
    } else {
        // the user says «Да» to saving; a refusal is shown after it
        whenModal<QMessageBox>(this, [this, refused, &shown](QMessageBox *question) {
            QCOMPARE(question->text(), QStringLiteral("Сохранить изменения в окне «Словари»?"));
            if (refused) {
                // The refusal box appears only after Yes is clicked, so its handler is queued from
                // inside the question's handler, before the click.
                whenModal<QMessageBox>(this, [&shown](QMessageBox *box) {
                    shown = box->text();
                    box->close();
                });
            }
            question->button(QMessageBox::Yes)->click();
        });
        // close() returns false when the close is refused, so `ended` tells whether the program
        // may end.
        ended = main->close();
    }
    QCOMPARE(ended, !refused);
    // A refused post leaves the old name in place; a posted one stores the new name.
    QCOMPARE(m_dm->db.queryValue(QStringLiteral("select name from decision")),
             QVariant(refused ? QStringLiteral("Прием") : QStringLiteral("Принять")));
    if (refused) {
        QVERIFY(form);
        // A refused change keeps the form alive and its data set in Edit. When the end came from
        // closing, the refusal is also shown and the main window stays visible.
        QCOMPARE(form->fdsDecision->state(), Db::DataSetState::Edit);
        if (!quietly) {
            QVERIFY(shown.contains(QStringLiteral("должно быть заполнено")));
            QVERIFY(main->isVisible());
        }
        // Cancelled so no pending edit is left when the main window is destroyed below.
        form->fdsDecision->cancel();
    }
    main.reset();
}

void tst_MainWindow::exitAsksOnceForPendingWindows_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("«Нет» drops both changes") << int(QMessageBox::No);
    QTest::newRow("«Отмена» keeps the program open") << int(QMessageBox::Cancel);
}

// «Выход» with unposted rows in two windows asks once, naming both; neither «Нет» nor
// «Отмена» stores anything.
void tst_MainWindow::exitAsksOnceForPendingWindows()
{
    QFETCH(int, answer);
    m_dm->db.queryValue(QStringLiteral("delete from decision"));
    m_dm->db.queryValue(
        QStringLiteral("insert into decision (id, name, effect) values (48, 'Прием', 1)"));
    // Forms are collected in creation order, Персоны first. The guard restores both factories
    // because these capture `forms` by reference.
    QList<QPointer<TfrmTestRegister>> forms;
    for (const int tag : {tagPerson, tagDic}) {
        registerWindowClass(tag, [&forms, this] {
            forms.append(new TfrmTestRegister(m_dm->db, m_dm->pFIBTransaction1));
            return forms.last().data();
        });
    }
    const auto restore = qScopeGuard([] {
        for (const int tag : {tagPerson, tagDic}) {
            unregisterWindowClass(tag);
            registerWindowClass(tag, [] { return new TestRegisterWindow; });
        }
    });
    auto main = createMain();
    main->action(QStringLiteral("aPerson"))->trigger();
    main->action(QStringLiteral("aDic"))->trigger();
    QCOMPARE(forms.size(), 2);
    // One form gets a new name and the other a new id, so both windows hold unposted changes and
    // the one question must name both.
    forms[0]->fdsDecision->setValue(QStringLiteral("NAME"), QStringLiteral("ИванZZ"));
    forms[1]->fdsDecision->setValue(QStringLiteral("ID"), 489);
    QString asked;
    int questions = 0;
    // Every question is counted, so a second prompt would show up in `questions`.
    whenModal<QMessageBox>(this, [&asked, &questions, answer](QMessageBox *question) {
        asked = question->text();
        ++questions;
        question->button(QMessageBox::StandardButton(answer))->click();
    });
    const bool ended = main->close();
    QCOMPARE(asked, QStringLiteral("Сохранить изменения в окнах «Персоны», «Словари»?"));
    QCOMPARE(ended, answer == QMessageBox::No);
    // Joining id and name checks that neither column changed under either answer.
    QCOMPARE(m_dm->db.queryValue(QStringLiteral("select id || name from decision")),
             QVariant(QStringLiteral("48Прием")));
    for (const QPointer<TfrmTestRegister> &form : std::as_const(forms)) {
        QVERIFY(form);
        // «Нет» drops the edits and returns both data sets to Browse. «Отмена» leaves them in Edit
        // with the program still open, and they are cancelled below so nothing is pending at
        // teardown.
        QCOMPARE(form->fdsDecision->state(), answer == QMessageBox::No
                                                 ? Db::DataSetState::Browse
                                                 : Db::DataSetState::Edit);
    }
    if (answer == QMessageBox::Cancel) {
        QVERIFY(main->isVisible());
        for (const QPointer<TfrmTestRegister> &form : std::as_const(forms))
            form->fdsDecision->cancel();
    }
    QCOMPARE(questions, 1);
    main.reset();
}

void tst_MainWindow::historyArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("opened");
    // Only a lowercase /h directly after the program name opens the history at start; upper case
    // or a later position does not.
    QTest::newRow("/h") << QStringList({QStringLiteral("virda"), QStringLiteral("/h")}) << true;
    QTest::newRow("/H") << QStringList({QStringLiteral("virda"), QStringLiteral("/H")}) << false;
    QTest::newRow("none") << QStringList({QStringLiteral("virda")}) << false;
    QTest::newRow("second") << QStringList({QStringLiteral("virda"), QStringLiteral("x"),
                                            QStringLiteral("/h")}) << false;
}

void tst_MainWindow::historyArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, opened);
    auto main = createMain(arguments);
    // The history viewer is looked up as a child of the main window.
    const auto history = [&main] { return main->findChild<TfrmHistory *>(); };
    QCOMPARE(history() != nullptr, opened);
    // Deleted whether or not the argument opened it, so Ctrl+H must open it again; deleting a null
    // pointer does nothing.
    delete history();
    QTest::keyClick(main.get(), Qt::Key_H, Qt::ControlModifier);
    TfrmHistory *shown = history();
    QVERIFY(shown && shown->isVisible());
    // the program's own window: no viewer of the desktop is asked
    QVERIFY(m_opened.isEmpty());
    // The viewer shows the file named by historyFilePath for the current and program folders. When
    // that file cannot be read, it shows a message naming the path.
    const QString path =
        historyFilePath(QDir::currentPath(), QCoreApplication::applicationDirPath());
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        QCOMPARE(shown->text(), QString::fromUtf8(file.readAll()));
    else
        QCOMPARE(shown->text(), QStringLiteral("Файл истории версий не найден: %1").arg(path));
    QTest::keyClick(main.get(), Qt::Key_H, Qt::ControlModifier);
    // A second Ctrl+H reuses the open viewer instead of adding another.
    QCOMPARE(main->findChildren<TfrmHistory *>().size(), 1);
}

void tst_MainWindow::historyFileFound_data()
{
    QTest::addColumn<QStringList>("present"); // of "current", "program", "installed"
    QTest::addColumn<QString>("found");
    QTest::newRow("current folder first") << QStringList({"current", "program", "installed"})
                                          << "current";
    QTest::newRow("beside the program") << QStringList({"program", "installed"}) << "program";
    QTest::newRow("installed") << QStringList({"installed"}) << "installed";
    // With no copy anywhere, the path in the current folder is still returned, and that is the
    // path the not-found message names.
    QTest::newRow("nowhere") << QStringList() << "current";
}

// The shipped history is found from any current folder; one there still comes first.
void tst_MainWindow::historyFileFound()
{
    QFETCH(QStringList, present);
    QFETCH(QString, found);
    QTemporaryDir root;
    // The installed copy sits under share next to bin below one parent. Only the current and
    // program folders are passed to historyFilePath, so the installed copy has to be reached from
    // the program folder.
    const QMap<QString, QString> folders{{"current", root.filePath("work")},
                                         {"program", root.filePath("usr/bin")},
                                         {"installed", root.filePath("usr/share/virda")}};
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(folder));
    for (const QString &place : present) {
        QFile file(QDir(folders.value(place)).filePath("history.txt"));
        // Opening for writing creates an empty history.txt, and the QFile closes it at the end of
        // each pass.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(historyFilePath(folders.value("current"), folders.value("program")),
             QDir(folders.value(found)).filePath("history.txt"));
}

// The first start fills the screen; the next one shows the window as it was closed.
void tst_MainWindow::opensMaximisedThenAsLeft()
{
    // The stored properties of frmMain are erased, so the first showAsLeft sees no saved state.
    Ui::SettingsStore::windowProperties().eraseSection(QStringLiteral("frmMain"));
    {
        // The enclosing block destroys this window, after close() has stored its state, before the
        // second one is built.
        TfrmMain main(*m_dm, {QStringLiteral("virda")});
        main.showAsLeft();
        QVERIFY(main.isMaximized());
        main.showNormal();
        // Geometry is set in the normal state, so 700 by 500 is what gets stored. Only the size is
        // compared later, since the window system may move the position.
        main.setGeometry(40, 60, 700, 500);
        QVERIFY(main.close());
    }
    TfrmMain again(*m_dm, {QStringLiteral("virda")});
    again.showAsLeft();
    QVERIFY(again.isVisible());
    QVERIFY(!again.isMaximized());
    QCOMPARE(again.geometry().size(), QSize(700, 500));
    // Closed while maximised: the third start must maximise again and still keep the normal size
    // stored earlier.
    again.showMaximized();
    QVERIFY(again.close());
    TfrmMain third(*m_dm, {QStringLiteral("virda")});
    third.showAsLeft();
    QVERIFY(third.isMaximized());
    third.showNormal();
    QCOMPARE(third.geometry().size(), QSize(700, 500)); // the normal size is kept
}

void tst_MainWindow::gridCommandsFollowFocus()
{
    auto main = createMain();
    QAction *post = main->action(QStringLiteral("DataSetPost1"));
    QAction *filter = main->action(QStringLiteral("aFilter"));
    // updateActions is called by hand before each check, so the enabled and checked states reflect
    // the current focus and grid state.
    main->updateActions();
    QVERIFY(!post->isEnabled());
    QVERIFY(!filter->isEnabled());

    main->action(QStringLiteral("aFirm"))->trigger();
    TestRegisterWindow *window = registerWindow(main->childWindow(tagFirm));
    // With the focus in the window's editor rather than its grid, both grid commands stay
    // disabled.
    window->editor->setFocus();
    main->updateActions();
    QVERIFY(!post->isEnabled());
    QVERIFY(!filter->isEnabled());

    window->grid->setFocus();
    QCOMPARE(QApplication::focusWidget(), window->grid);
    main->updateActions();
    QVERIFY(!post->isEnabled()); // an unchanged record: nothing to save
    QVERIFY(filter->isEnabled());
    // Ctrl+S with nothing changed must post nothing.
    QTest::keyClick(window->grid, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(window->grid->posts, 0);

    // Once the grid reports an edit, Save becomes enabled and Ctrl+S posts exactly once.
    window->grid->editing = true;
    main->updateActions();
    QVERIFY(post->isEnabled());
    QTest::keyClick(window->grid, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(window->grid->posts, 1);

    // Ctrl+Alt+F toggles the grid's filter row on each press, and the check mark follows the
    // grid's own filterRow even when it is set directly.
    QTest::keyClick(window->grid, Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(window->grid->filterRow);
    main->updateActions();
    QVERIFY(filter->isChecked());
    QTest::keyClick(window->grid, Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(!window->grid->filterRow);
    window->grid->filterRow = true; // the grid's own command shows it
    main->updateActions();
    QVERIFY(filter->isChecked());
}

// The real data grid answers "Сохранить" and "Фильтр" with the focus in its table.
void tst_MainWindow::dataGridSavesWithCtrlS()
{
    m_dm->db.queryValue(QStringLiteral("insert into pkind (id, name) values (1, 'Совет')"));
    Db::DataSet kinds(m_dm->db, m_dm->pFIBTransaction1);
    kinds.setSelectSql(QStringLiteral("select * from pkind order by 1"));
    kinds.setUpdateTable(QStringLiteral("PKIND"));
    kinds.setKeyFields(QStringLiteral("ID"));
    // The update table, key field and auto-commit let a post write the row and commit it, which
    // the query below reads back.
    kinds.setAutoCommit(true);
    kinds.open();
    QPointer<Grid::DBGrid> grid;
    // The factory makes the data grid itself the register window for tagDic, bound to the local
    // data set.
    registerWindowClass(tagDic, [&] {
        grid = new Grid::DBGrid;
        grid->setDataSet(&kinds);
        grid->setColumns({Grid::Column(QStringLiteral("ID"), QStringLiteral("№"), 40),
                          Grid::Column(QStringLiteral("NAME"), QStringLiteral("Вид"), 200)});
        return grid.data();
    });
    auto main = createMain();
    main->action(QStringLiteral("aDic"))->trigger();
    QVERIFY(grid);
    QWidget *table = grid->findChild<QAbstractItemView *>();
    QVERIFY(table);
    // The focus goes to the item view inside the grid, which the commands must recognise as the
    // grid's table.
    table->setFocus();
    QAction *post = main->action(QStringLiteral("DataSetPost1"));
    main->updateActions();
    QVERIFY(!post->isEnabled());
    QVERIFY(main->action(QStringLiteral("aFilter"))->isEnabled());

    // Changing a field puts the data set into an edit, which enables Save. Ctrl+S then posts the
    // edit, and the data set returns to Browse.
    kinds.setValue(QStringLiteral("NAME"), QStringLiteral("Правление"));
    main->updateActions();
    QVERIFY(post->isEnabled());
    QTest::keyClick(table, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(kinds.state(), Db::DataSetState::Browse);
    QCOMPARE(m_dm->db.queryValue(QStringLiteral("select name from pkind where id = 1")),
             QVariant(QStringLiteral("Правление")));
    QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(grid->isFilterRowVisible());
    // The main window, which holds the grid that points at `kinds`, is destroyed first. Then the
    // factory that captures `grid` and `kinds` by reference is removed.
    main.reset();
    unregisterWindowClass(tagDic);
}

void tst_MainWindow::childMenuStandsBeforeService()
{
    // Приказы gets a window that brings its own menu, named Проверка.
    registerWindowClass(tagOrd, [] { return new TestRegisterWindow(QStringLiteral("Проверка")); });
    auto main = createMain();
    const auto menus = [&main] {
        QStringList titles;
        for (QAction *action : main->menuBar()->actions())
            titles.append(action->text());
        return titles.join(QLatin1Char(' '));
    };
    main->action(QStringLiteral("Action2"))->trigger();
    // The active child's menu stands after Отчеты and before Сервис. It leaves when a child
    // without a menu becomes active and comes back when Приказы is raised again.
    QCOMPARE(menus(), QStringLiteral("Данные Отчеты Проверка Сервис Окна Справка"));
    main->action(QStringLiteral("aFirm"))->trigger();
    QCOMPARE(menus(), QStringLiteral("Данные Отчеты Сервис Окна Справка"));
    main->action(QStringLiteral("Action2"))->trigger();
    QCOMPARE(menus(), QStringLiteral("Данные Отчеты Проверка Сервис Окна Справка"));
    // The default factory is put back for the tests that follow.
    registerWindowClass(tagOrd, [] { return new TestRegisterWindow; });
}

void tst_MainWindow::tileNeedsChildWindows()
{
    auto main = createMain();
    QAction *tile = main->action(QStringLiteral("WindowTileVertical1"));
    // Tile is disabled while no child window is open and enabled once two are.
    main->updateActions();
    QVERIFY(!tile->isEnabled());
    main->action(QStringLiteral("aFirm"))->trigger();
    main->action(QStringLiteral("aPerson"))->trigger();
    main->updateActions();
    QVERIFY(tile->isEnabled());
    tile->trigger();
    const QMdiSubWindow *firms = main->childWindow(tagFirm);
    const QMdiSubWindow *persons = main->childWindow(tagPerson);
    // After a vertical tile, both windows share the top edge, fill the height of the frame's
    // viewport and do not overlap horizontally, so they stand side by side.
    QCOMPARE(firms->geometry().top(), persons->geometry().top());
    QCOMPARE(firms->height(), main->frame()->viewport()->height());
    QVERIFY(firms->geometry().right() < persons->geometry().left()
            || persons->geometry().right() < firms->geometry().left());
}

// The menu "Отчеты" lists the reports of group 0; choosing one loads it into the shared report
// and shows it; the report editor then edits that report and saves through the data module.
void tst_MainWindow::reportsMenu()
{
    // Builds the saved form of a report with one title band that holds the given text.
    const auto source = [](const QString &band) {
        Rpt::Report report;
        Rpt::ReportTemplate t;
        t.bands = {{Rpt::BandType::ReportTitle, "Title", {}, {}, {}, false, band, 1}};
        report.setReportTemplate(t);
        return report.saveToBytes();
    };
    {
        // The rows are written and committed through a separate connection before the main window
        // is built, so its reports menu can list them.
        auto db = m_test.connect();
        Db::Transaction transaction(*db);
        Db::Query insert(transaction);
        insert.setSql("insert into IBE$REPORTS (IBE$REPORT_ID, IBE$REPORT_PARENT_ID, "
                      "IBE$REPORT_NAME, IBE$REPORT_SOURCE) values (?, ?, ?, ?)");
        // Reports 11 and 12 are in group 0 and belong in the menu; report 13 is in group 3 and
        // must not appear.
        const QList<QVariantList> rows = {{11, 0, "Реестр", source("<p>Реестр членов</p>")},
                                          {12, 0, "Акты", source("<p>[Stop()]</p>")},
                                          {13, 3, "Счет", source("<p>Счет</p>")}};
        for (const QVariantList &row : rows) {
            insert.setParameters(row);
            insert.execute();
        }
        transaction.commit();
    }
    // Stop aborts the report it runs in; the title band of the report named Акты calls it.
    Rpt::FunctionRegistry::global().registerFunction(
        {"Stop", "function Stop: string", "Тест", ""},
        [](const QString &, const QVariantList &) -> QVariant { throw Rpt::ReportError::aborted(); });
    // The shell hooks are replaced so they record what would be shown or designed, and the saved
    // copy restores them at the end.
    const Reports::ReportShell savedShell = Reports::reportShell();
    QStringList shown;
    QStringList errors;
    Reports::reportShell().showPrepared = [&shown](Rpt::Report &report, QWidget *) {
        shown.append(report.fileName() + ": " + report.toPlainText().trimmed());
    };
    // The designer hook exercises the save path. A message box that appears during save is
    // answered «Нет», save returns false, and the report stays modified.
    Reports::reportShell().design = [&shown](Rpt::Report &report, QWidget *) {
        shown.append(QString("дизайнер %1 %2").arg(report.tag()).arg(report.fileName()));
        whenModal<QMessageBox>(qApp, [](QMessageBox *box) {
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!Reports::reportShell().save(report, false)); // the data module's hook
        QVERIFY(report.isModified());
    };
    setErrorPresenter([&errors](QWidget *, const QString &text) { errors.append(text); });

    auto main = createMain();
    QStringList captions;
    for (QAction *action : main->reportsMenu()->actions())
        captions.append(action->text());
    // Only the two reports of group 0 are listed, Акты first.
    QCOMPARE(captions, (QStringList{"Акты", "Реестр"}));
    // Choosing Реестр shows it, with the report name as its file name. The editor then opens that
    // same loaded report, with its id as the tag. Акты stops inside its script, which shows
    // nothing and raises no error.
    main->reportsMenu()->actions().at(1)->trigger();
    main->action(QStringLiteral("aReportEditor"))->trigger();
    main->reportsMenu()->actions().at(0)->trigger(); // its script stops silently
    QCOMPARE(shown, (QStringList{"Реестр: Реестр членов", "дизайнер 11 Реестр"}));
    QCOMPARE(errors, QStringList());

    // The error presenter, shell hooks and Stop function are reset so the tests that follow see
    // the defaults.
    setErrorPresenter({});
    Reports::reportShell() = savedShell;
    Rpt::FunctionRegistry::global().unregisterFunction("Stop");
}

// A register window whose creation fails: the error is shown, no window, no check mark, and
// nothing recorded as open.
void tst_MainWindow::failedCreationOpensNothing()
{
    // The factory throws, so opening Персоны fails, and the error presenter collects the
    // exception's text instead of showing it.
    registerWindowClass(tagPerson, []() -> QWidget * {
        throw std::runtime_error("условие не применено");
    });
    QStringList errors;
    setErrorPresenter([&errors](QWidget *, const QString &text) { errors.append(text); });
    auto main = createMain();
    QAction *persons = main->action(QStringLiteral("aPerson"));
    persons->trigger();
    QCOMPARE(errors, QStringList{"условие не применено"});
    QVERIFY(!persons->isChecked());
    QVERIFY(!main->childWindow(tagPerson));
    // An empty string means nothing was written under «Окна» for the caption.
    QCOMPARE(windows(persons->text()), QString());
    setErrorPresenter({});
    // The default factory is put back for any test that follows.
    registerWindowClass(tagPerson, [] { return new TestRegisterWindow; });
}

// The test class is declared in this source file, so its moc output is included at the end for the
// Q_OBJECT slots.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
