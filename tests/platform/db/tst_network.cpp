/*
 * Repeats the database layer's login, value, dataset, backup, event and reconnection behaviour
 * against a TestServer reached over loopback, serving a TestDatabase file. initTestCase() starts
 * the server once. settings() builds every connection from the server's database name, the sysdba
 * user and the server's password. Each test opens its own Database objects and leaves the server
 * running, except lostConnection(), which kills it; QtTest runs slots in declaration order, so it
 * must stay last.
 */
#include "TestDatabase.h"
#include "TestServer.h"

#include "platform/db/BackupService.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/EventListener.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Db;

// The same connection, data, backup and event behaviour through a real server on loopback,
// the way the program reaches the register in the office.
class tst_Network : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void login();
    void valuesAndDataSet();
    void backupThroughServiceManager();
    void eventsThroughServer();
    void reconnectKeepsTypedRows();
    void lostConnection(); // last: it kills the server

private:
    // Builds a fresh copy on each call, so a test can change one field, such as the password,
    // without touching the others.
    ConnectionSettings settings() const;

    std::unique_ptr<TestServer> m_server;
    // A member by value, so it exists before initTestCase() starts the server that serves its
    // file.
    TestDatabase m_test;
};

void tst_Network::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->isValid(), qPrintable(m_server->error()));
    QVERIFY(m_test.isValid());
}

ConnectionSettings tst_Network::settings() const
{
    ConnectionSettings settings;
    settings.databaseName = m_server->databaseName(m_test.path());
    settings.userName = QStringLiteral("sysdba");
    settings.password = m_server->password();
    return settings;
}

void tst_Network::login()
{
    Database database(settings());
    // A network database name splits into the server part, localhost/port, and the plain file path
    // on the server.
    QCOMPARE(database.serverPart(), QStringLiteral("localhost/%1").arg(m_server->port()));
    QCOMPARE(database.filePart(), m_test.path());
    database.open();
    QCOMPARE(database.currentUser(), QStringLiteral("SYSDBA"));

    ConnectionSettings wrong = settings();
    wrong.password = QStringLiteral("wrong");
    Database refused(wrong);
    // A wrong password makes open() throw. The user text is the server's message unchanged, and
    // the Database stays disconnected.
    try {
        refused.open();
        QFAIL("a wrong password was accepted");
    } catch (const Error &error) {
        QVERIFY2(error.serverMessage().contains(QStringLiteral("user name and password")),
                 qPrintable(error.serverMessage()));
        QCOMPARE(error.userText(), error.serverMessage());
    }
    QVERIFY(!refused.isConnected());

    // the prompt's values are used for the attempt
    ConnectionSettings withoutPassword = settings();
    withoutPassword.password.clear();
    Database prompted(withoutPassword);
    prompted.setLoginPromptEnabled(true);
    const QString password = m_server->password();
    // The prompt fills in the password and returns true to go on. open() then attaches with it,
    // and loginPassword() reports what the prompt supplied.
    prompted.setLoginPrompt([password](LoginData &data) {
        data.password = password;
        return true;
    });
    prompted.open();
    QVERIFY(prompted.isConnected());
    QCOMPARE(prompted.loginPassword(), password);
}

void tst_Network::valuesAndDataSet()
{
    Database database(settings());
    database.open();
    // One value read with a bound parameter over the network; the pay_kind row with this code
    // comes with the test database.
    QCOMPARE(database.queryValue(QStringLiteral("select name from pay_kind where code = ?"), 0,
                                 {QStringLiteral("ОДО")}),
             QVariant(QStringLiteral("Взнос в КФ обеспечения договорных обязательств")));
    Transaction transaction(database);
    // With auto-commit on, post() stores the appended row at once, so a second, separate
    // connection reads it right after.
    DataSet kinds(database, transaction);
    kinds.setSelectSql(QStringLiteral("select * from pkind order by 1"));
    kinds.setUpdateTable(QStringLiteral("PKIND"));
    kinds.setKeyFields(QStringLiteral("ID"));
    kinds.setAutoCommit(true);
    kinds.open();
    kinds.append();
    kinds.setValue(QStringLiteral("ID"), 5);
    kinds.setValue(QStringLiteral("NAME"), QStringLiteral("Общее собрание"));
    kinds.post();
    Database other(settings());
    other.open();
    QCOMPARE(other.queryValue(QStringLiteral("select name from pkind where id = 5")),
             QVariant(QStringLiteral("Общее собрание")));
}

void tst_Network::backupThroughServiceManager()
{
    Database database(settings());
    database.open();
    QTemporaryDir folder;
    BackupService service;
    service.setConnection(database);
    // Through a server, the service manager name is the server part followed by :service_mgr.
    QCOMPARE(service.serviceManagerName(),
             QStringLiteral("localhost/%1:service_mgr").arg(m_server->port()));
    // credentials() takes the user and password for the service from the connection;
    // tst_Services::backupCredentials covers how the environment can take their place.
    const auto [user, password] = BackupService::credentials(database);
    service.setCredentials(user, password);
    service.setBackupFile(folder.filePath(QStringLiteral("net.fbk")));
    service.start();
    int lines = 0;
    QString line;
    // The log is read to its end before detach(). More than 20 lines and a non-empty file show the
    // backup ran.
    while (service.nextLine(&line))
        ++lines;
    service.detach();
    QVERIFY(lines > 20);
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("net.fbk"))).size() > 0);

    BackupService refused;
    refused.setConnection(database);
    refused.setCredentials(QStringLiteral("SYSDBA"), QStringLiteral("wrong"));
    refused.setBackupFile(folder.filePath(QStringLiteral("no.fbk")));
    // Wrong credentials make start() itself throw, before any log line.
    QVERIFY_THROWS_EXCEPTION(Error, refused.start());
}

void tst_Network::eventsThroughServer()
{
    Database listening(settings());
    listening.open();
    Database posting(settings());
    posting.open();
    // The listener's connection only listens while the other connection posts. The spy's second
    // argument is the count reported for the event.
    EventListener listener(listening, {QStringLiteral("firm")});
    QSignalSpy received(&listener, &EventListener::eventReceived);
    listener.start();
    posting.queryValue(QStringLiteral("execute block as begin post_event 'firm'; end"));
    // wait() runs the event loop for up to 10 s until the signal comes.
    QVERIFY(received.wait(10000));
    QCOMPARE(received.first().at(1).toInt(), 1);
}

// The attachment ends under an open dataset with a row being edited and one being inserted:
// after reconnecting, the dataset reads its rows again (its statement described anew) and
// both rows are typed again, still unposted; the edited one is stored once posted.
void tst_Network::reconnectKeepsTypedRows()
{
    // A separate admin connection creates the table and later ends every other attachment, so it
    // survives to check what was stored.
    Database admin(settings());
    admin.open();
    QVERIFY(admin.execute(QStringLiteral(
        "recreate table T_RECONNECT (ID integer not null primary key, NAME varchar(30), "
        "SUMMA numeric(18,2))")));
    QVERIFY(admin.execute(QStringLiteral(
        "insert into T_RECONNECT values (1, 'один', 10.50)")));
    QVERIFY(admin.execute(QStringLiteral(
        "insert into T_RECONNECT values (2, 'два', 20)")));
    Database database(settings());
    database.open();
    int lost = 0;
    // Counts how often the Database reports losing its attachment; exactly one report is expected.
    database.setConnectionLostHandler([&lost] { ++lost; });
    Transaction transaction(database);
    DataSet rows(database, transaction);
    rows.setSelectSql(QStringLiteral("select ID, NAME, SUMMA from T_RECONNECT order by ID"));
    rows.setUpdateTable(QStringLiteral("T_RECONNECT"));
    rows.setKeyFields(QStringLiteral("ID"));
    rows.setAutoCommit(true);
    rows.open();
    // Rows are indexed from 0, so row 1 is ID 2. Setting NAME puts the dataset into Edit without
    // posting.
    rows.setCurrentRow(1);
    rows.setValue(QStringLiteral("NAME"), QStringLiteral("два с половиной"));
    // A second dataset on the same transaction fetches one row per page, so only one of the two
    // rows is read and the other waits for fetchMore().
    DataSet paged(database, transaction);
    paged.setSelectSql(rows.selectSql());
    paged.setPageSize(1);
    paged.open();
    QCOMPARE(paged.rowCount(), 1);

    // Deletes every attachment except admin's own, which ends the datasets' connection.
    QVERIFY(admin.execute(QStringLiteral(
        "delete from mon$attachments where mon$attachment_id <> current_connection")));
    // Posting on the dead connection throws, runs the lost handler once, and leaves the dataset in
    // Edit with the typed value.
    QVERIFY_THROWS_EXCEPTION(Error, rows.post());
    QCOMPARE(lost, 1);
    QVERIFY(!database.isConnected());
    QCOMPARE(rows.state(), DataSetState::Edit);
    // rows not read yet are not taken for the end of the list
    QVERIFY_THROWS_EXCEPTION(Error, paged.fetchMore());
    QVERIFY(!paged.isAllFetched());

    // takePendingRow() lifts the unposted edit off the dataset and returns it to Browse, so
    // reconnecting and reopening do not discard it.
    const std::optional<DataSet::PendingRow> typed = rows.takePendingRow();
    QVERIFY(typed);
    QCOMPARE(rows.state(), DataSetState::Browse);
    database.reconnect();
    QCOMPARE(database.currentUser(), QStringLiteral("SYSDBA"));
    // reopenLocate() reads the rows again on the new attachment and returns to the same current
    // row. The three fields show the statement was described again.
    rows.reopenLocate();
    QCOMPARE(rows.fieldCount(), 3);
    QCOMPARE(rows.currentRow(), 1);
    paged.reopenLocate();
    // With the attachment back, the paged dataset reads past its first page and finds both rows.
    paged.fetchAll();
    QCOMPARE(paged.rowCount(), 2);
    // restorePendingRow() puts the edit back on its row and into Edit. post() then writes it
    // through auto-commit, and admin reads it.
    QVERIFY(rows.restorePendingRow(*typed));
    QCOMPARE(rows.state(), DataSetState::Edit);
    QCOMPARE(rows.value(QStringLiteral("NAME")).toString(), QStringLiteral("два с половиной"));
    rows.post();
    QCOMPARE(admin.queryValue(QStringLiteral("select NAME from T_RECONNECT where ID = 2")).toString(),
             QStringLiteral("два с половиной"));

    // a new row comes back as a new row; one whose edited row is gone does not come back
    rows.insert();
    rows.setValue(QStringLiteral("ID"), 3);
    rows.setValue(QStringLiteral("SUMMA"), QStringLiteral("7.25"));
    // SUMMA is set from text; whatever value the dataset holds for it must come back unchanged
    // after take and restore.
    const QVariant summa = rows.value(QStringLiteral("SUMMA"));
    QVERIFY(!summa.isNull());
    const std::optional<DataSet::PendingRow> inserted = rows.takePendingRow();
    QVERIFY(inserted);
    // Taking the inserted row removes it from the dataset, leaving the two stored rows.
    QCOMPARE(rows.rowCount(), 2);
    QVERIFY(rows.restorePendingRow(*inserted));
    QCOMPARE(rows.state(), DataSetState::Insert);
    QCOMPARE(rows.value(QStringLiteral("SUMMA")), summa);
    QCOMPARE(rows.value(QStringLiteral("ID")).toInt(), 3);
    rows.cancel();
    rows.first();
    rows.setValue(QStringLiteral("NAME"), QStringLiteral("первый"));
    const std::optional<DataSet::PendingRow> edited = rows.takePendingRow();
    // Deleting ID 1 from another connection before reopening leaves the pending edit no row to
    // return to. Restore then fails, the dataset stays in Browse, and only ID 2 remains.
    QVERIFY(admin.execute(QStringLiteral("delete from T_RECONNECT where ID = 1")));
    rows.reopenLocate();
    QVERIFY(!rows.restorePendingRow(*edited));
    QCOMPARE(rows.state(), DataSetState::Browse);
    QCOMPARE(rows.rowCount(), 1);
}

// Kills the server under a started transaction. The query must fail with LostConnection, and the
// Database and transaction must end up closed. execute() afterwards returns false, and lastError()
// holds the sentence that opens the user text in tst_Errors::lostConnection.
void tst_Network::lostConnection()
{
    Database database(settings());
    database.open();
    Transaction transaction(database);
    transaction.start();
    m_server->kill();
    // This Query is given the database as well as the transaction, unlike the one-argument form
    // used elsewhere.
    Query query(database, transaction);
    query.setSql(QStringLiteral("select count(*) from firm"));
    try {
        query.execute();
        query.next();
        QFAIL("a dead server answered");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), ErrorKind::LostConnection);
    }
    QVERIFY(!database.isConnected());
    QVERIFY(!transaction.isActive());
    QVERIFY(!database.execute(QStringLiteral("select 1 from rdb$database")));
    QCOMPARE(database.lastError(), QStringLiteral("Нет подключения к базе данных."));
}

QTEST_GUILESS_MAIN(tst_Network)
#include "tst_network.moc"
