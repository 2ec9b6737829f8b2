/*
 * Exercises the program's start-up path with QtTest. It covers the process-wide settings (month
 * names, column colours, the settings file), the error guard that turns exceptions into boxes,
 * alias lookup, and Tdm::create. For create, the LoginUi prompt and showFailure callbacks are
 * lambdas that count calls and collect texts. initTestCase must run first: it points QSettings at
 * a temporary home, prepares the test database and a TestServer, and calls initialiseProcess.
 * serverSettings reaches the database through the server without a password, while
 * m_test.settings() opens the file directly; StartWithoutLogin records starts that must end before
 * any login.
 */
#include "TestDatabase.h"
#include "TestServer.h"
#include "ModalDriver.h"

#include "platform/ui/ColumnColors.h"
#include "app/ErrorGuard.h"
#include "app/ProcessSetup.h"
#include "app/SilentLogin.h"
#include "app/Tdm.h"
#include "app/TdlgLogin.h"
#include "app/TfrmMain.h"
#include "app/UserError.h"

#include "platform/db/DisplayFormat.h"
#include "platform/db/Error.h"
#include "platform/ui/SettingsStore.h"
#include "schema/upgrade/SchemaSteps.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

using namespace App;

// Registers std::function<void()> with Qt's meta-type system so errorGuard_data can put actions
// into a QTest data column and QFETCH can read them back.
Q_DECLARE_METATYPE(std::function<void()>)

// Start-up: process settings, the silent login, the login dialog and what a refusal ends in.
// The program's start on settings that must end it before any login: how often the login
// dialog was asked for, and the messages shown.
struct StartWithoutLogin
{
    // Builds the callbacks and runs dm.create inside the constructor, so all three fields are
    // filled by the time it returns; the LoginUi is local, so the lambdas capturing this live only
    // during create.
    explicit StartWithoutLogin(Tdm &dm)
    {
        LoginUi ui;
        // The prompt accepts without filling any login data; if a test then finds prompts above
        // zero, the dialog was asked for where start-up should have ended first.
        ui.prompt = [this](Db::LoginData &) {
            ++prompts;
            return true;
        };
        // Failure texts are kept in order, so tests can check that exactly one box was shown and
        // read its closing line.
        ui.showFailure = [this](const QString &text) { boxes.append(text); };
        created = dm.create(ui);
    }

    // Result of dm.create; false means the program would end.
    bool created = false;
    int prompts = 0;
    QStringList boxes;
};

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void processSettings();
    void lighter_data();
    void lighter();
    void errorGuard_data();
    void errorGuard();
    void aliasReplacesStoredSettings();
    void silentLoginOpensMainWindow();
    void promptedLogin_data();
    void promptedLogin();
    void loginDialogAndRefusalBox();
    void settingsNoLoginMends_data();
    void settingsNoLoginMends();
    void otherDatabaseVersionEnds_data();
    void otherDatabaseVersionEnds();
    void secondCopyOnTheSameFile();

private:
    Db::ConnectionSettings serverSettings() const;

    // Temporary home for user-scope INI settings, so the stored settings and aliases written here
    // stay out of the real user's files; as a member it lives for all tests.
    QTemporaryDir m_home;
    // Created in initTestCase only after the settings path is set; the unique_ptr lets
    // construction wait until then.
    std::unique_ptr<TestServer> m_server;
    TestDatabase m_test;
};

void tst_Startup::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before initialiseProcess and any settings store are used, so every user-scope INI file
    // the tests read or write lies under m_home.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    QVERIFY(m_test.isValid());
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->isValid(), qPrintable(m_server->error()));
    // Runs the process set-up once for all tests; processSettings calls it again to check that it
    // restores what was changed.
    initialiseProcess();
}

Db::ConnectionSettings tst_Startup::serverSettings() const
{
    Db::ConnectionSettings settings;
    // The database is named through the test server under the test file's path, so login goes
    // through the server rather than opening the file directly.
    settings.databaseName = m_server->databaseName(m_test.path());
    settings.userName = QStringLiteral("sysdba"); // no password stored: the server refuses
    return settings;
}

void tst_Startup::processSettings()
{
    // Spoils the month names first, so the checks below pass only if initialiseProcess sets them
    // again rather than keeping what was there.
    Db::DisplayFormat::setShortMonthNames(QStringList(12, QStringLiteral("x")));
    initialiseProcess();
    QCOMPARE(Db::DisplayFormat::formatDateTime(QDateTime(QDate(2024, 1, 5), QTime()),
                                               QStringLiteral("d mmm yyyy")),
             QStringLiteral("5 января 2024"));
    QCOMPARE(Db::DisplayFormat::shortMonthNames().last(), QStringLiteral("декабря"));
    // The settings file is an INI named after the test executable inside the temporary home set in
    // initTestCase.
    QVERIFY(programSettings().fileName().endsWith(QStringLiteral("/Brelkov/tst_startup.ini")));
    const Ui::ColumnColors &colors = Ui::columnColors();
    QCOMPARE(colors.editable, QGuiApplication::palette().color(QPalette::ToolTipBase));
    QCOMPARE(colors.filterRow, QColor(196, 228, 255));
    QCOMPARE(colors.filterRowLight, QColor(237, 247, 255));
    QCOMPARE(colors.readOnly, QColor(230, 230, 240));
    QCOMPARE(colors.readOnlyLight, QColor(243, 243, 248));
    // editableLight is the tooltip colour lightened by 70 percent, the same rule the lighter rows
    // check.
    QCOMPARE(colors.editableLight, Ui::Lighter(colors.editable, 70));
    // the desktop's tooltip colour changes: the editable columns follow it, the lightened
    // one stays as it was at start-up
    const QPalette before = QGuiApplication::palette();
    // Copied before the palette change so the check below compares against the start-up value.
    const QColor light = colors.editableLight;
    QPalette changed = before;
    changed.setColor(QPalette::ToolTipBase, QColor(250, 240, 200));
    QApplication::setPalette(changed);
    QCOMPARE(Ui::columnColors().editable, QColor(250, 240, 200));
    QCOMPARE(Ui::columnColors().editableLight, light);
    // Restores the palette so later tests see the desktop colours, and confirms that editable
    // follows the change back.
    QApplication::setPalette(before);
    QCOMPARE(Ui::columnColors().editable, before.color(QPalette::ToolTipBase));
}

void tst_Startup::lighter_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QColor>("expected");
    // The rows fit moving each channel toward 255 by the given share of the gap: 0 leaves the
    // colour, 100 gives white.
    QTest::newRow("0 keeps") << QColor(10, 20, 30) << 0 << QColor(10, 20, 30);
    QTest::newRow("100 white") << QColor(10, 20, 30) << 100 << QColor(255, 255, 255);
    // Example: 230 + 25 × 0.5 = 242.5 becomes 243, and 240 + 15 × 0.5 = 247.5 becomes 248, so
    // halves round up; with 70, 196 + 59 × 0.7 = 237.3 gives 237.
    QTest::newRow("half rounds up") << QColor(230, 230, 240) << 50 << QColor(243, 243, 248);
    QTest::newRow("70") << QColor(196, 228, 255) << 70 << QColor(237, 247, 255);
}

void tst_Startup::lighter()
{
    QFETCH(QColor, color);
    QFETCH(int, percent);
    QFETCH(QColor, expected);
    QCOMPARE(Ui::Lighter(color, percent), expected);
}

void tst_Startup::errorGuard_data()
{
    QTest::addColumn<std::function<void()>>("action");
    QTest::addColumn<QString>("shown"); // empty: no box
    // The box must equal the error's user message exactly, so the server text passed as the third
    // argument must not appear in it.
    QTest::newRow("database error") << std::function<void()>([] {
        throw Db::Error(Db::ErrorKind::Check, QStringLiteral("Значение не прошло проверку"),
                        QStringLiteral("server text"));
    }) << QStringLiteral("Значение не прошло проверку");
    QTest::newRow("shell error") << std::function<void()>([] {
        throw UserError(QStringLiteral("Не задан компонент сервиса"));
    }) << QStringLiteral("Не задан компонент сервиса");
    QTest::newRow("other") << std::function<void()>([] {
        // The expected box repeats what() unchanged, so a std::exception's text reaches the user
        // as is.
        throw std::runtime_error("нет места");
    }) << QStringLiteral("нет места");
    // Nothing thrown: runGuarded reports success and shows nothing, which the empty shown string
    // marks.
    QTest::newRow("no error") << std::function<void()>([] {}) << QString();
}

void tst_Startup::errorGuard()
{
    QFETCH(std::function<void()>, action);
    QFETCH(QString, shown);
    QStringList boxes;
    // Replaces the message box with a collector so no modal box blocks the test.
    setErrorPresenter([&boxes](QWidget *, const QString &text) { boxes.append(text); });
    const bool done = runGuarded(nullptr, action);
    // Reset before the comparisons, because a failing QCOMPARE returns at once and would leave the
    // presenter holding a reference to this local list.
    setErrorPresenter({});
    // runGuarded returns true only when the action finished without throwing.
    QCOMPARE(done, shown.isEmpty());
    QCOMPARE(boxes, shown.isEmpty() ? QStringList() : QStringList({shown}));
}

void tst_Startup::aliasReplacesStoredSettings()
{
    // Without an alias the stored settings fall back to this default name; that holds only while
    // no alias section exists in the temporary home.
    QCOMPARE(Tdm::storedSettings().databaseName, QStringLiteral("localhost/3052:p"));
    Ui::SettingsStore aliases = Ui::SettingsStore::aliases();
    // Writes the alias section with the keys storedSettings reads, and flushes them out before it
    // reads.
    aliases.writeString(QStringLiteral("virda"), QStringLiteral("Database Name"), m_test.path());
    aliases.writeString(QStringLiteral("virda"), QStringLiteral("user_name"),
                        QStringLiteral("SYSDBA"));
    aliases.flush();
    const Db::ConnectionSettings settings = Tdm::storedSettings();
    // Erased and flushed before the checks, so a failing comparison does not leave the alias
    // behind for later tests that expect the default.
    aliases.eraseSection(QStringLiteral("virda"));
    aliases.flush();
    QCOMPARE(settings.databaseName, m_test.path());
    QCOMPARE(settings.userName, QStringLiteral("SYSDBA"));
}

void tst_Startup::silentLoginOpensMainWindow()
{
    // Constructing a Tdm makes it the instance App::dm() returns, as the next line checks.
    Tdm dm(m_test.settings());
    QCOMPARE(App::dm(), &dm);
    LoginUi ui;
    // Warns and refuses if reached: the stored settings connect directly, so create must not need
    // the prompt.
    ui.prompt = [](Db::LoginData &) {
        qWarning("the login dialog opened although the stored parameters work");
        return false;
    };
    ui.showFailure = [](const QString &text) { qWarning("box: %s", qPrintable(text)); };
    QVERIFY(dm.create(ui));
    QVERIFY(dm.db.isConnected());
    QVERIFY(dm.pFIBTransaction1.isActive());
    // The whole list is compared, so the order of the transaction parameters matters as well as
    // their presence.
    QCOMPARE(dm.pFIBTransaction1.parameters(),
             QStringList({QStringLiteral("write"), QStringLiteral("nowait"),
                          QStringLiteral("rec_version"), QStringLiteral("read_committed")}));
    // Opened with the argument list {virda}, the main window must show maximized with the title
    // compared below.
    TfrmMain frmMain(dm, {QStringLiteral("virda")});
    frmMain.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&frmMain));
    QCOMPARE(frmMain.windowTitle(), QStringLiteral("ВИРДА"));
    QVERIFY(frmMain.isMaximized());
}

void tst_Startup::promptedLogin_data()
{
    QTest::addColumn<bool>("typed");       // the dialog is confirmed, not cancelled
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("boxShown");
    // Only a confirmed dialog with the right password connects; a wrong password gives one refusal
    // box, and a cancel ends quietly without one.
    QTest::newRow("right password") << true << true << true << false;
    QTest::newRow("wrong password") << true << false << false << true;
    QTest::newRow("cancelled") << false << false << false << false;
}

void tst_Startup::promptedLogin()
{
    QFETCH(bool, typed);
    QFETCH(bool, rightPassword);
    QFETCH(bool, connected);
    QFETCH(bool, boxShown);

    // serverSettings carries no password, so create must ask the prompt exactly once in every row.
    Tdm dm(serverSettings());
    int prompts = 0;
    QString promptedDatabase;
    QString promptedUser;
    QStringList boxes;
    LoginUi ui;
    ui.prompt = [&](Db::LoginData &data) {
        ++prompts;
        promptedDatabase = data.databaseName;
        promptedUser = data.userName;
        // The password written into data is what create tries next; in the cancelled row the
        // lambda returns false, so that password must never be used.
        data.password = rightPassword ? m_server->password() : QStringLiteral("wrong");
        return typed;
    };
    ui.showFailure = [&](const QString &text) { boxes.append(text); };

    QCOMPARE(dm.create(ui), connected);
    QCOMPARE(prompts, 1);
    QCOMPARE(promptedDatabase, serverSettings().databaseName);
    QCOMPARE(promptedUser, QStringLiteral("sysdba"));
    QCOMPARE(dm.db.isConnected(), connected);
    QCOMPARE(dm.pFIBTransaction1.isActive(), connected);
    QCOMPARE(boxes.size(), boxShown ? 1 : 0);
    if (boxShown) {
        // The server's refusal text is passed into the box, followed by the closing line.
        QVERIFY2(boxes.first().contains(QStringLiteral("user name and password")),
                 qPrintable(boxes.first()));
        QVERIFY(boxes.first().endsWith(QStringLiteral("\nПрограмма будет закрыта.")));
    }
}

// The real dialog and box: the dialog shows the database and the stored user, the refusal
// box carries the server's text and the closing line.
void tst_Startup::loginDialogAndRefusalBox()
{
    Tdm dm(serverSettings());
    QString shownDatabase;
    QString shownUser;
    QString boxText;
    // whenModal runs the handler when a TdlgLogin goes modal inside dm.create, filling it as a
    // user would; the box handler is registered before accept, so it is waiting when the refusal
    // box opens after the failed login.
    whenModal<TdlgLogin>(this, [&](TdlgLogin *dialog) {
        shownDatabase = dialog->findChild<QLabel *>(QStringLiteral("database"))->text();
        shownUser = dialog->findChild<QLineEdit *>(QStringLiteral("userName"))->text();
        dialog->findChild<QLineEdit *>(QStringLiteral("password"))->setText(
            QStringLiteral("wrong"));
        whenModal<QMessageBox>(this, [&](QMessageBox *box) {
            boxText = box->text();
            box->accept();
        });
        dialog->accept();
    });
    // create() without a LoginUi uses the real dialog and box.
    QVERIFY(!dm.create());
    QCOMPARE(shownDatabase, serverSettings().databaseName);
    QCOMPARE(shownUser, QStringLiteral("sysdba"));
    QVERIFY2(boxText.endsWith(QStringLiteral("\nПрограмма будет закрыта.")), qPrintable(boxText));
    // A refused login leaves no transaction open.
    QVERIFY(!dm.pFIBTransaction1.isActive());
}

void tst_Startup::settingsNoLoginMends_data()
{
    QTest::addColumn<QString>("key"); // of the alias
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("client library missing")
        << "CLIENT_LIB" << "libvirda-no-such-client.so"
        << "Не удалось загрузить клиентскую библиотеку Firebird «libvirda-no-such-client.so»";
    QTest::newRow("not a client library")
        << "CLIENT_LIB" << "libz.so.1"
        << "Библиотека «libz.so.1» не является клиентской библиотекой Firebird.";
    QTest::newRow("dialect 2") << "SQL_DIALECT" << "2"
                               << "Неверный диалект SQL в настройках подключения: «2». "
                                  "Допустимы 1 и 3.";
    QTest::newRow("dialect not a number") << "SQL_DIALECT" << "три"
                                          << "Неверный диалект SQL в настройках подключения: "
                                             "«три». Допустимы 1 и 3.";
}

// A wrong client library or dialect in the alias: the user is told what is wrong and the
// program ends, without a login dialog that could not help.
void tst_Startup::settingsNoLoginMends()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    Db::ConnectionSettings settings = m_test.settings();
    // The alias entry overrides one field of otherwise working settings, so only the wrong value
    // can make start-up fail.
    settings.applyAlias({{key, value}});
    Tdm dm(settings);
    // prompts must stay zero: these faults are found before any login dialog is asked for.
    const StartWithoutLogin start(dm);
    QVERIFY(!start.created);
    QCOMPARE(start.prompts, 0);
    const QStringList &boxes = start.boxes;
    QCOMPARE(boxes.size(), 1);
    // startsWith, since the box may carry further detail after the expected sentence and before
    // the closing line.
    QVERIFY2(boxes.first().startsWith(shown), qPrintable(boxes.first()));
    QVERIFY(boxes.first().endsWith(QStringLiteral("\nПрограмма будет закрыта.")));
    QVERIFY(!dm.db.isConnected());
    QVERIFY(!dm.pFIBTransaction1.isActive());
}

void tst_Startup::otherDatabaseVersionEnds_data()
{
    QTest::addColumn<QString>("change"); // of the database
    QTest::addColumn<QString>("shown");
    // Expected texts are built from the current schema version, so the rows stay right when
    // upgrade steps are added.
    const int current = Schema::currentVersion();
    // Keeping only versions up to 3 makes the database report version 3.
    QTest::newRow("older") << "delete from SCHEMA_VERSION where VERSION > 3"
                           << QString("База данных версии 3, программе нужна версия %1. Обновите "
                                      "базу: virda-dbupgrade --database ").arg(current);
    // Without the version table the database counts as version 1.
    QTest::newRow("without versions")
        << "drop table SCHEMA_VERSION"
        << QString("База данных версии 1, программе нужна версия %1.").arg(current);
    // One above current: the program is older than the database.
    QTest::newRow("newer")
        << QString("insert into SCHEMA_VERSION (VERSION, NAME) values (%1, 'x')").arg(current + 1)
        << QString("Программа старше базы данных: база версии %1").arg(current + 1);
    QTest::newRow("older server's file") << "ODS 11"
                                         << "записан сервером Firebird прежней версии "
                                            "(структура ODS 11, а этот сервер открывает только "
                                            "ODS 12)";
}

// A database of another schema version, or a file of an older server: the user is told what
// to do and the program ends without a window and without writing anything.
void tst_Startup::otherDatabaseVersionEnds()
{
    QFETCH(QString, change);
    QFETCH(QString, shown);
    TestDatabase other;
    QVERIFY(other.isValid());
    // The ODS row edits the file's header bytes directly; the other rows run SQL on a fresh test
    // database.
    if (change == "ODS 11") {
        QFile file(other.path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(18)); // the header page's ODS version: 0x8000 | major
        // Both bytes must be written, otherwise the header is unchanged and the row would test
        // nothing.
        QVERIFY(file.write(QByteArray::fromHex("0b80")) == 2);
    } else {
        // queryValue only runs the change; its result is not used.
        other.connect()->queryValue(change);
    }
    Tdm dm(other.settings());
    const StartWithoutLogin start(dm);
    QVERIFY(!start.created);
    QCOMPARE(start.prompts, 0);
    const QStringList &boxes = start.boxes;
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(shown), qPrintable(boxes.first()));
    // The engine's own wording must not reach the user; only the program's message is shown.
    QVERIFY2(!boxes.first().contains("unsupported"), qPrintable(boxes.first()));
    QVERIFY(boxes.first().endsWith(QStringLiteral("\nПрограмма будет закрыта.")));
    QVERIFY(!dm.db.isConnected());
    QVERIFY(!dm.pFIBTransaction1.isActive());
    if (change != "ODS 11") // nothing written: the change log is as empty as it was
        QCOMPARE(other.connect()->queryValue("select count(*) from CHANGE_LOG").toInt(), 0);
}

// Another program's embedded engine has the database file open (a first copy of the program;
// here isql): the second copy says so in Russian and asks for no password.
void tst_Startup::secondCopyOnTheSameFile()
{
    // The test needs isql-fb as the first process holding the file, so it is skipped where that
    // tool is absent.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        QSKIP("isql-fb is not installed");
    QProcess first;
    // Merged so readAll collects both output and errors into said.
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(isql, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), m_test.path()});
    QVERIFY(first.waitForStarted());
    // The query makes isql attach to the file; waiting for its answer ensures the file is held
    // before the second open.
    first.write("select 'attached' from rdb$database;\n");
    QByteArray said;
    // The wait ends on the answer or on isql exiting, and gives up after 20000 ms.
    QTRY_VERIFY_WITH_TIMEOUT((said += first.readAll()).contains("attached")
                                 || first.state() == QProcess::NotRunning,
                             20000);
    // If isql has exited, its collected output becomes the failure message.
    QVERIFY2(first.state() == QProcess::Running, said.constData());
    // Ends isql whenever the test returns, including after a failed check: closing its input lets
    // it quit, and it is killed after 10000 ms.
    const auto ends = qScopeGuard([&first] {
        first.closeWriteChannel();
        if (!first.waitForFinished(10000))
            first.kill();
    });
    Tdm dm(m_test.settings());
    const StartWithoutLogin start(dm);
    QVERIFY(!start.created);
    QCOMPARE(start.prompts, 0);
    const QStringList &boxes = start.boxes;
    // Exactly one box with this text, and nothing from the engine or a password prompt.
    QCOMPARE(boxes, QStringList({QStringLiteral("База данных уже открыта другой копией программы.\n"
                                                "Программа будет закрыта.")}));
}

// QTEST_MAIN creates the QApplication that the palette checks and widgets need.
QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
