/*
 * Exercises BackupService and EventListener against a local TestDatabase, with no network server.
 * A backup runs as start(), then nextLine() until it returns false, then detach(); one test
 * restores the result with the gbak tool and compares rows. credentials() is checked against the
 * ISC_USER and ISC_PASSWORD environment variables. The event tests rely on the listener's first
 * answer from the server only setting the counts, so events counted before start() go unreported.
 * countOfOneEvent() gives the count reported for a single event posted right after start().
 */
#include "TestDatabase.h"

#include "platform/db/BackupService.h"
#include "platform/db/Error.h"
#include "platform/db/EventListener.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace Db;

// The server's services: backups through the service manager and database events.
class tst_Services : public QObject
{
    Q_OBJECT

private slots:
    void backupRestoresWithTheSameRows();
    void backupWithoutLog();
    void backupCredentials();
    void backupErrors();
    void eventReachesAnotherConnection();
    void eventRightAfterStart();
    void eventBeforeStartNotReported();
    void listenerDeletedWhileEventArrives();

private:
    // What a listener on `listening` reports for one "firm" event posted on `posting` right
    // after its start; 0 when nothing arrives.
    static int countOfOneEvent(Database &listening, Database &posting);

    // One TestDatabase for the whole test object; each test opens its own connections to it.
    TestDatabase m_test;
};

void tst_Services::backupRestoresWithTheSameRows()
{
    auto database = m_test.connect();
    database->queryValue(QStringLiteral("insert into pkind (id, name) values (1, 'Совет')"));
    database->queryValue(QStringLiteral("insert into pkind (id, name) values (2, 'Собрание')"));

    QTemporaryDir folder;
    const QString backup = folder.filePath(QStringLiteral("p20240105.fbk"));
    BackupService service;
    service.setConnection(*database);
    // Without a server part, the service manager name is just service_mgr.
    QCOMPARE(service.serviceManagerName(), QStringLiteral("service_mgr"));
    const auto [user, password] = BackupService::credentials(*database);
    service.setCredentials(user, password);
    service.setBackupFile(backup);
    // Verbose output gives log lines for each table, PKIND among them.
    service.setVerbose(true);
    service.start();
    QVERIFY(service.isActive());
    QStringList lines;
    QString line;
    // nextLine() returns false once the log ends; only then is detach() called, after which the
    // service is no longer active.
    while (service.nextLine(&line))
        lines.append(line);
    service.detach();
    QVERIFY(!service.isActive());
    QVERIFY2(lines.size() > 20, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("PKIND")));
    QVERIFY(QFile::exists(backup));

    const QString restored = folder.filePath(QStringLiteral("restored.fdb"));
    QProcess gbak;
    // gbak -c creates a new database from the backup. The restored copy must list both pkind names
    // in id order.
    gbak.start(QStandardPaths::findExecutable(QStringLiteral("gbak")),
               {QStringLiteral("-c"), backup, restored});
    QVERIFY(gbak.waitForFinished(120000));
    QCOMPARE(gbak.exitCode(), 0);
    ConnectionSettings settings = m_test.settings();
    settings.databaseName = restored;
    Database copy(settings);
    copy.open();
    QCOMPARE(copy.queryValue(QStringLiteral("select list(name, ',') from (select name from pkind order by id)")),
             QVariant(QStringLiteral("Совет,Собрание")));
}

void tst_Services::backupWithoutLog()
{
    auto database = m_test.connect();
    QTemporaryDir folder;
    BackupService service;
    service.setConnection(*database);
    service.setBackupFile(folder.filePath(QStringLiteral("quiet.fbk")));
    service.setVerbose(false);
    service.setOptions(BackupService::IgnoreLimbo | 0x100); // bits past 6 are dropped
    // 0x100 lies outside the accepted bits, so options() keeps IgnoreLimbo alone.
    QCOMPARE(service.options(), int(BackupService::IgnoreLimbo));
    service.start();
    QString line;
    // Without verbose output, the log is still drained to its end before detach().
    while (service.nextLine(&line)) {
    }
    service.detach();
    // QTRY polls until the backup file is non-empty or 30 s pass.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folder.filePath(QStringLiteral("quiet.fbk"))).size() > 0, 30000);
}

void tst_Services::backupCredentials()
{
    ConnectionSettings settings = m_test.settings();
    settings.userName = QStringLiteral("IVANOV");
    settings.password = QStringLiteral("secret");
    Database database(settings);
    database.open();
    // Each case sets both environment variables and names the pair credentials() must return for
    // this connection.
    struct Case
    {
        const char *user;
        const char *password;
        QString expectedUser;
        QString expectedPassword;
    };
    const Case cases[] = {
        {"ADMIN", "masterkey", QStringLiteral("ADMIN"), QStringLiteral("masterkey")},
        {"ADMIN", "", QStringLiteral("IVANOV"), QStringLiteral("secret")},
        {"", "masterkey", QStringLiteral("IVANOV"), QStringLiteral("secret")},
    };
    for (const Case &c : cases) {
        qputenv("ISC_USER", c.user);
        qputenv("ISC_PASSWORD", c.password);
        const auto [user, password] = BackupService::credentials(database);
        QCOMPARE(user, c.expectedUser);
        QCOMPARE(password, c.expectedPassword);
    }
    // Unsetting them keeps the variables from reaching later tests.
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
}

void tst_Services::backupErrors()
{
    BackupService service;
    // Port 1 on loopback has no service manager, so start() throws and the service never becomes
    // active.
    service.setServerName(QStringLiteral("127.0.0.1/1"));
    QCOMPARE(service.serviceManagerName(), QStringLiteral("127.0.0.1/1:service_mgr"));
    service.setDatabaseName(QStringLiteral("/nowhere.fdb"));
    service.setBackupFile(QStringLiteral("/tmp/nowhere.fbk"));
    QVERIFY_THROWS_EXCEPTION(Error, service.start());
    QVERIFY(!service.isActive());

    // the engine in this process refuses a file it cannot open: the log says so or start fails
    BackupService local;
    local.setDatabaseName(QStringLiteral("/nonexistent/db.fdb"));
    local.setBackupFile(QStringLiteral("/tmp/x.fbk"));
    bool failed = false;
    try {
        local.start();
        QString line;
        while (local.nextLine(&line)) {
        }
        local.detach();
    } catch (const Error &error) {
        failed = true;
        QVERIFY(!error.userText().isEmpty());
    }
    // Passes if an Error with a user text was thrown at start() or while reading, or if no backup
    // file was written.
    QVERIFY(failed || !QFile::exists(QStringLiteral("/tmp/x.fbk")));
}

void tst_Services::eventReachesAnotherConnection()
{
    auto listening = m_test.connect();
    auto posting = m_test.connect();
    // Registers two events; the spy's arguments are the event name and its count.
    EventListener listener(*listening, {QStringLiteral("firm"), QStringLiteral("other")});
    QSignalSpy received(&listener, &EventListener::eventReceived);
    listener.start();
    QVERIFY(listener.isListening());
    QTest::qWait(200);
    QCOMPARE(received.count(), 0); // the first answer only sets the counts

    posting->queryValue(QStringLiteral(
        "execute block as begin post_event 'firm'; post_event 'firm'; end"));
    QVERIFY(received.wait(10000));
    QCOMPARE(received.first().at(0).toString(), QStringLiteral("firm"));
    QCOMPARE(received.first().at(1).toInt(), 2);

    // it keeps listening
    posting->queryValue(QStringLiteral("execute block as begin post_event 'other'; end"));
    QVERIFY(received.wait(10000));
    QCOMPARE(received.last().at(0).toString(), QStringLiteral("other"));
    // stop() ends listening, as isListening() then reports.
    listener.stop();
    QVERIFY(!listener.isListening());
}

// start() returns once the server holds the registration: an event committed right after it
// is delivered (the same case through a server is tst_Network::eventsThroughServer).
void tst_Services::eventRightAfterStart()
{
    auto listening = m_test.connect();
    auto posting = m_test.connect();
    QCOMPARE(countOfOneEvent(*listening, *posting), 1);
}

int tst_Services::countOfOneEvent(Database &listening, Database &posting)
{
    // The listener lives only for this call; the 10 s wait gives 0 on timeout.
    EventListener listener(listening, {QStringLiteral("firm")});
    QSignalSpy received(&listener, &EventListener::eventReceived);
    listener.start();
    posting.queryValue(QStringLiteral("execute block as begin post_event 'firm'; end"));
    if (!received.wait(10000))
        return 0;
    return received.first().at(1).toInt();
}

// The server's first answer counts what was posted before the start; that is not reported.
void tst_Services::eventBeforeStartNotReported()
{
    auto listening = m_test.connect();
    auto posting = m_test.connect();
    EventListener earlier(*posting, {QStringLiteral("firm")}); // the server counts "firm" now
    earlier.start();
    posting->queryValue(QStringLiteral("execute block as begin post_event 'firm'; end"));
    EventListener listener(*listening, {QStringLiteral("firm")});
    QSignalSpy received(&listener, &EventListener::eventReceived);
    // The post made before this start is in the count of the first answer, which is not reported.
    // Only the two posts after it arrive, as a count of 2.
    listener.start();
    posting->queryValue(QStringLiteral(
        "execute block as begin post_event 'firm'; post_event 'firm'; end"));
    QVERIFY(received.wait(10000));
    QCOMPARE(received.first().at(1).toInt(), 2);
}

// A listener deleted while the server's answer is on its way: the answer reaches nothing,
// and the next listener on the same connection still hears its events.
void tst_Services::listenerDeletedWhileEventArrives()
{
    auto listening = m_test.connect();
    auto posting = m_test.connect();
    // Twenty rounds each create, start and delete a listener right after an event is posted. Odd
    // rounds run the event loop first, so the deleted listener may already have an answer queued.
    for (int round = 0; round < 20; ++round) {
        auto *listener = new EventListener(*listening, {QStringLiteral("firm")});
        listener->start();
        posting->queryValue(QStringLiteral("execute block as begin post_event 'firm'; end"));
        if (round % 2)
            QCoreApplication::processEvents(); // an answer may be queued for it by now
        delete listener;
    }
    // Delivers whatever answers are still queued for deleted listeners. Then a new listener on the
    // same connection must still hear one event.
    QCoreApplication::processEvents();
    QCOMPARE(countOfOneEvent(*listening, *posting), 1);
}

QTEST_GUILESS_MAIN(tst_Services)
#include "tst_services.moc"
