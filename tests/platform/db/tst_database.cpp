/*
 * Checks ConnectionSettings, Database, Transaction and Query against embedded test databases. The
 * areas covered are the default settings and alias overrides, the split of a database name into
 * server and file parts, and connecting, reconnecting and closing. They also cover the Error kinds
 * for bad settings and a cancelled login prompt, queryValue's single-value results and the way it
 * commits on its own, and execute() reporting failure through its return value and lastError().
 * Each test builds its own TestDatabase, and several use a second connection to see only what was
 * committed.
 */
#include "TestDatabase.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QtTest>

using namespace Db;

class tst_Database : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndAlias();
    void nameParts_data();
    void nameParts();
    void connectsEmbedded();
    void badSettings_data();
    void badSettings();
    void loginPrompt();
    void queryValue();
    void queryValueRollsBackOnError();
    void executeNeverThrows();
    void commitRetainingIsVisibleToAnotherConnection();
    void transactionParameters();
    void closeEndsTransactionsAndQueries();
};

void tst_Database::defaultsAndAlias()
{
    // A default-constructed ConnectionSettings already names the stored default database, user and
    // character set, with dialect 3 and an empty password.
    ConnectionSettings settings;
    QCOMPARE(settings.databaseName, QStringLiteral("localhost/3052:p"));
    QCOMPARE(settings.userName, QStringLiteral("sysdba"));
    QCOMPARE(settings.lcCtype, QStringLiteral("UTF8"));
    QCOMPARE(settings.dialect(), 3);
    QVERIFY(settings.password.isEmpty());

    // each value present replaces its setting; the rest stay
    settings.applyAlias({{QStringLiteral("Database Name"), QStringLiteral("srv/3050:/data/v.fdb")},
                         {QStringLiteral("sql_role_name"), QStringLiteral("BUH")},
                         {QStringLiteral("SQL_DIALECT"), QStringLiteral("1")},
                         {QStringLiteral("unrelated"), QStringLiteral("x")}});
    // The keys come with a space, with underscores, in upper and lower case, and each is expected
    // to match. The text "1" becomes the integer dialect 1. The unrelated key changes nothing.
    QCOMPARE(settings.databaseName, QStringLiteral("srv/3050:/data/v.fdb"));
    QCOMPARE(settings.roleName, QStringLiteral("BUH"));
    QCOMPARE(settings.dialect(), 1);
    QCOMPARE(settings.userName, QStringLiteral("sysdba"));
    QCOMPARE(settings.lcCtype, QStringLiteral("UTF8"));

    // A second alias changes only the user, character set and client library; the database, role
    // and dialect set before stay.
    settings.applyAlias({{QStringLiteral("user_name"), QStringLiteral("ivanov")},
                         {QStringLiteral("lc_ctype"), QStringLiteral("WIN1251")},
                         {QStringLiteral("CLIENT_LIB"), QStringLiteral("other.so")}});
    QCOMPARE(settings.userName, QStringLiteral("ivanov"));
    QCOMPARE(settings.lcCtype, QStringLiteral("WIN1251"));
    QCOMPARE(settings.clientLibrary, QStringLiteral("other.so"));
}

void tst_Database::nameParts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("file");
    // Expected splits: the server part ends at the colon before the path unless only a drive
    // letter precedes it. So "srv:C:\db\v.fdb" gives server "srv", while "C:\db\v.fdb" has no
    // server. An inet URL keeps scheme, host and port as the server and drops the slash before the
    // path.
    QTest::newRow("stored default") << "localhost/3052:p" << "localhost/3052" << "p";
    QTest::newRow("server and path") << "db.local:/var/db/v.fdb" << "db.local" << "/var/db/v.fdb";
    QTest::newRow("windows path on server") << "srv:C:\\db\\v.fdb" << "srv" << "C:\\db\\v.fdb";
    QTest::newRow("local windows file") << "C:\\db\\v.fdb" << "" << "C:\\db\\v.fdb";
    QTest::newRow("embedded file") << "/tmp/v.fdb" << "" << "/tmp/v.fdb";
    QTest::newRow("inet url") << "inet://srv:3052/data/v.fdb" << "inet://srv:3052" << "data/v.fdb";
}

void tst_Database::nameParts()
{
    QFETCH(QString, name);
    ConnectionSettings settings;
    settings.databaseName = name;
    // Splitting needs no connection; databaseName() returns the text unchanged.
    Database database(settings);
    QCOMPARE(database.databaseName(), name);
    QTEST(database.serverPart(), "server");
    QTEST(database.filePart(), "file");
}

void tst_Database::connectsEmbedded()
{
    TestDatabase test;
    QVERIFY(test.isValid());
    Database database(test.settings());
    QVERIFY(!database.isConnected());
    // The native handle is 0 while not attached and non-zero once open.
    QCOMPARE(database.nativeHandle(), quintptr(0));
    database.open();
    QVERIFY(database.isConnected());
    QCOMPARE(database.currentUser(), QStringLiteral("SYSDBA"));
    QCOMPARE(database.currentRole(), QStringLiteral("NONE"));
    QVERIFY(database.nativeHandle() != 0);
    database.open(); // already open: nothing happens
    // The same object attaches again after close().
    database.close();
    QVERIFY(!database.isConnected());
    database.open();
    QVERIFY(database.isConnected());
}

void tst_Database::badSettings_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("kind");
    // Bad dialect text, a dialect out of range, an absent library and a library that loads but is
    // not a client library are Settings errors. An unreachable server or a missing file is Other.
    QTest::newRow("dialect not a number") << "SQL_DIALECT" << "три" << int(ErrorKind::Settings);
    QTest::newRow("dialect out of range") << "SQL_DIALECT" << "7" << int(ErrorKind::Settings);
    QTest::newRow("missing client library") << "CLIENT_LIB" << "libnothing-here.so"
                                            << int(ErrorKind::Settings);
    QTest::newRow("not a client library") << "CLIENT_LIB" << "libz.so.1" << int(ErrorKind::Settings);
    QTest::newRow("unreachable server") << "Database Name" << "127.0.0.1/1:/nowhere.fdb"
                                        << int(ErrorKind::Other);
    QTest::newRow("missing file") << "Database Name" << "/nonexistent/dir/v.fdb"
                                  << int(ErrorKind::Other);
}

void tst_Database::badSettings()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, kind);
    TestDatabase test;
    ConnectionSettings settings = test.settings();
    // Only the field under test is changed from settings that otherwise connect, so the error
    // comes from that field alone.
    settings.applyAlias({{field, value}});
    Database database(settings);
    try {
        database.open();
        QFAIL("connected with bad settings");
    } catch (const Error &error) {
        QCOMPARE(int(error.kind()), kind);
        QVERIFY2(!error.userText().isEmpty(), "the user is told why");
    }
    QVERIFY(!database.isConnected());
}

void tst_Database::loginPrompt()
{
    TestDatabase test;
    Database database(test.settings());
    // The prompt runs only when enabled; it gets a LoginData filled from the settings, and its
    // return value decides whether open() goes on.
    database.setLoginPromptEnabled(true);
    LoginData shown;
    database.setLoginPrompt([&](LoginData &data) {
        shown = data;
        return false;
    });
    try {
        database.open();
        QFAIL("a cancelled prompt connected");
    } catch (const Error &error) {
        // A cancel stops before the server is asked, so there is no server message.
        QCOMPARE(error.kind(), ErrorKind::LoginCancelled);
        QVERIFY(error.serverMessage().isEmpty());
    }
    QCOMPARE(shown.databaseName, test.path());
    QCOMPARE(shown.userName, QStringLiteral("SYSDBA"));
    QVERIFY(!database.isConnected());

    // the values typed are used for this attempt
    database.setLoginPrompt([](LoginData &data) {
        data.userName = QStringLiteral("petrov");
        return true;
    });
    database.open();
    QCOMPARE(database.currentUser(), QStringLiteral("PETROV"));
    // The typed user is used for that attempt only; settings() keeps the configured one.
    QCOMPARE(database.settings().userName, QStringLiteral("SYSDBA"));
}

void tst_Database::queryValue()
{
    TestDatabase test;
    auto database = test.connect();
    // The second argument picks the column: column 1 of the single row.
    QCOMPARE(database->queryValue(QStringLiteral("select 1, 'два' from rdb$database"), 1),
             QVariant(QStringLiteral("два")));
    // Values bind by position, here to the one named :code; count(*) comes back as qlonglong.
    QCOMPARE(database->queryValue(
                 QStringLiteral("select count(*) from pay_kind where code = :code"), 0,
                 {QStringLiteral("членские")}),
             QVariant(qlonglong(1)));
    // no row: NULL
    QVERIFY(database->queryValue(QStringLiteral("select 1 from rdb$database where 1 = 0"))
                .isNull());
    // no columns: false
    QCOMPARE(database->queryValue(QStringLiteral("update pay_kind set name = name")),
             QVariant(false));
    // a value written by QueryValue is committed at once
    database->queryValue(QStringLiteral("insert into pkind (id, name) values (7, 'Общее собрание')"));
    // A second connection sees the row, so queryValue committed the insert itself.
    auto other = test.connect();
    QCOMPARE(other->queryValue(QStringLiteral("select name from pkind where id = 7")),
             QVariant(QStringLiteral("Общее собрание")));
    // procedure outputs count as the row
    QCOMPARE(database->queryValue(QStringLiteral(
                 "execute block returns (a integer) as begin a = 5; suspend; end")),
             QVariant(5));
    // Column 3 of a two-column result is out of range and throws.
    QVERIFY_THROWS_EXCEPTION(Error, database->queryValue(
                                        QStringLiteral("select 1 from rdb$database"), 3));
}

void tst_Database::queryValueRollsBackOnError()
{
    TestDatabase test;
    auto database = test.connect();
    // Both inserts run as one statement, and the second breaks the key.
    const QString sql = QStringLiteral(
        "execute block as begin "
        "insert into pkind (id, name) values (8, 'x'); "
        "insert into pkind (id, name) values (8, 'y'); end");
    try {
        database->queryValue(sql);
        QFAIL("duplicate key accepted");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), ErrorKind::UniqueKey);
    }
    // Count 0: the first insert of id 8 was undone together with the failing one.
    QCOMPARE(database->queryValue(QStringLiteral("select count(*) from pkind where id = 8")),
             QVariant(qlonglong(0)));
    // the internal transaction works again after the failure
    QCOMPARE(database->queryValue(QStringLiteral("select 2 from rdb$database")), QVariant(2));
}

void tst_Database::executeNeverThrows()
{
    TestDatabase test;
    auto database = test.connect();
    // Success returns true and leaves lastError empty.
    QVERIFY(database->execute(QStringLiteral("insert into pkind (id, name) values (3, 'Совет')")));
    QVERIFY(database->lastError().isEmpty());
    // The same key again: false with a message, and no exception.
    QVERIFY(!database->execute(QStringLiteral("insert into pkind (id, name) values (3, 'Совет')")));
    QVERIFY(!database->lastError().isEmpty());
    QVERIFY(!database->execute(QStringLiteral("this is not sql")));
    // One named parameter given two values is refused the same way.
    QVERIFY(!database->execute(QStringLiteral("select :missing from rdb$database"), {1, 2}));

    Database closed(test.settings());
    // A Database never opened also answers false instead of throwing.
    QVERIFY(!closed.execute(QStringLiteral("select 1 from rdb$database")));
}

void tst_Database::commitRetainingIsVisibleToAnotherConnection()
{
    TestDatabase test;
    auto writer = test.connect();
    auto reader = test.connect();
    Transaction transaction(*writer);
    transaction.start();
    // The insert runs in the writer's explicit transaction, so the reader cannot see it until
    // commitRetaining.
    Query insert(*writer, transaction);
    insert.setSql(QStringLiteral("insert into pkind (id, name) values (:id, :name)"));
    insert.setParameter(QStringLiteral("id"), 11);
    insert.setParameter(QStringLiteral("name"), QStringLiteral("Правление"));
    insert.execute();
    QCOMPARE(insert.rowsAffected(), qint64(1));

    const QString count = QStringLiteral("select count(*) from pkind where id = 11");
    QCOMPARE(reader->queryValue(count), QVariant(qlonglong(0)));
    // Commits the insert but keeps the same transaction running.
    transaction.commitRetaining();
    QVERIFY(transaction.isActive());
    QCOMPARE(reader->queryValue(count), QVariant(qlonglong(1)));

    // the retained transaction goes on and sees others' commits (read committed)
    reader->queryValue(QStringLiteral("insert into pkind (id, name) values (12, 'Комиссия')"));
    // Count 2: id 11 from this transaction, and id 12, which the reader committed after the
    // retaining commit.
    Query select(*writer, transaction);
    select.setSql(QStringLiteral("select count(*) from pkind where id in (11, 12)"));
    select.execute();
    QVERIFY(select.next());
    QCOMPARE(select.value(0), QVariant(qlonglong(2)));
    select.close();
    // Id 11 was already made permanent by commitRetaining, so the rollback leaves the reader's
    // count at 1.
    transaction.rollback();
    QCOMPARE(reader->queryValue(count), QVariant(qlonglong(1)));
}

void tst_Database::transactionParameters()
{
    TestDatabase test;
    auto database = test.connect();
    // The defaults: read-write, no waiting on locks, record versions, read committed.
    QCOMPARE(Transaction::defaultParameters(),
             QStringList({QStringLiteral("write"), QStringLiteral("nowait"),
                          QStringLiteral("rec_version"), QStringLiteral("read_committed")}));
    // An unknown parameter name throws as soon as the Transaction is built.
    QVERIFY_THROWS_EXCEPTION(Error, Transaction(*database, {QStringLiteral("writ")}));

    Transaction readOnly(*database, {QStringLiteral("read"), QStringLiteral("read_committed")});
    Query query(*database, readOnly);
    query.setSql(QStringLiteral("insert into pkind (id, name) values (1, 'x')"));
    // A read-only transaction refuses the insert.
    QVERIFY_THROWS_EXCEPTION(Error, query.execute());
    QVERIFY(readOnly.isActive()); // started by the query
    // Committing a transaction that was never started throws.
    QVERIFY_THROWS_EXCEPTION(Error, Transaction(*database).commit());
}

void tst_Database::closeEndsTransactionsAndQueries()
{
    TestDatabase test;
    auto database = test.connect();
    Transaction transaction(*database);
    Query query(*database, transaction);
    query.setSql(QStringLiteral("select code from pay_kind order by code"));
    query.execute();
    QVERIFY(query.next());
    // Closing the connection ends its transactions and closes its queries.
    database->close();
    QVERIFY(!transaction.isActive());
    QVERIFY(!query.isOpen());
    QVERIFY(!query.hasRow());
    // Executing while the connection is closed throws.
    QVERIFY_THROWS_EXCEPTION(Error, query.execute());

    database->open();
    query.execute(); // prepared again on the new attachment
    QVERIFY(query.next());
    QCOMPARE(query.value(0), QVariant(QStringLiteral("ВВ")));
}

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
