/*
 * Drives a database into each failure the database layer classifies, and checks the Error it
 * throws: kind, SQL code, object name, user text, server message and GDS codes. init() runs before
 * every test function. It gives each test a new TestDatabase and connection, plus one firm, one
 * person referring to that firm and one pkind row, which the data rows need to break key,
 * reference and uniqueness rules. failure() runs one statement in its own transaction and returns
 * the caught Error, so data-driven rows need no try block. The lock and lost-connection tests open
 * a second connection from the same TestDatabase.
 */
#include "TestDatabase.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QtTest>

using namespace Db;

// Each kind of database error, provoked for real and told apart by its GDS codes.
class tst_Errors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void kinds_data();
    void kinds();
    void lockConflictBetweenConnections();
    void lostConnection();
    void prepareErrorKeepsServerText();

private:
    Error failure(const QString &sql);

    // Replaced in init() together with m_database, so no test sees rows or connections left by
    // another.
    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<Database> m_database;
};

void tst_Errors::init()
{
    m_test = std::make_unique<TestDatabase>();
    m_database = m_test->connect();
    // Firm id 1 is the target of the person row below. The referenced-row case fails deleting it,
    // and the missing-target case points at 999 instead.
    m_database->queryValue(QStringLiteral(
        "insert into firm (id, opf, name, inn, ogrn) values (1, 'ООО', 'Ромашка', "
        "7701234567, 1027700132195)"));
    m_database->queryValue(QStringLiteral(
        "insert into person (f, firm_id) values ('Иванов', 1)"));
    // pkind id 1 makes the unique-key row collide on PK_PKIND, and gives the lock-conflict and
    // text-length cases a row to update.
    m_database->queryValue(QStringLiteral("insert into pkind (id, name) values (1, 'Совет')"));
}

// Returns the Error the statement throws. If the statement runs without error, an Other error with
// text "no error" comes back, so the comparisons in kinds() fail rather than pass unnoticed.
Error tst_Errors::failure(const QString &sql)
{
    Transaction transaction(*m_database);
    Query query(transaction);
    query.setSql(sql);
    try {
        query.execute();
    } catch (const Error &error) {
        return error;
    }
    return Error(ErrorKind::Other, QStringLiteral("no error"));
}

// Each row pairs a statement with the expected ErrorKind (as int), the server's SQL code, the
// constraint or column named by the error (empty when none) and a fragment the user text must
// contain.
void tst_Errors::kinds_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sqlCode");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("text");

    QTest::newRow("user exception")
        << "execute procedure add_bills(1, 0)" << int(ErrorKind::UserException) << -836
        << "E_NO_DUES" << "У фирмы нет членских взносов";
    QTest::newRow("foreign key, missing target")
        << "insert into person (f, firm_id) values ('Петров', 999)"
        << int(ErrorKind::ForeignKey) << -530 << "FK_PERSON_FIRM" << "ссылается на данные";
    QTest::newRow("foreign key, referenced row")
        << "delete from firm where id = 1" << int(ErrorKind::ForeignKey) << -530
        << "FK_PERSON_FIRM" << "ссылаются другие данные";
    QTest::newRow("unique key")
        << "insert into pkind (id, name) values (1, 'Ещё')" << int(ErrorKind::UniqueKey) << -803
        << "PK_PKIND" << "(\"ID\" = 1)";
    QTest::newRow("check constraint")
        << "insert into decision (id, name, effect) values (1, 'Странное', 9)"
        << int(ErrorKind::Check) << -297 << "CHK_DECISION_EFFECT" << "CHK_DECISION_EFFECT";
    QTest::newRow("not null")
        << "insert into firm (id, opf, inn, ogrn) values (2, 'ООО', 1, 1)"
        << int(ErrorKind::NotValid) << -625 << "\"FIRM\".\"NAME\"" << "NAME";
    // rpad to 60 characters goes past the length limit quoted in the expected text. The server
    // rejects the value as a conversion error naming no object.
    QTest::newRow("text too long on the server")
        << "update pkind set name = rpad(name, 60, 'я')" << int(ErrorKind::Conversion) << -802
        << "" << "допустимая длина 50";
    // A misspelt keyword gets no finer kind than Other but still carries its SQL code.
    QTest::newRow("syntax")
        << "selec 1 from rdb$database" << int(ErrorKind::Other) << -104 << "" << "Token unknown";
}

// Besides the per-row fields, every error must carry a non-empty server message and GDS code list,
// and what() must give the user text as UTF-8.
void tst_Errors::kinds()
{
    QFETCH(QString, sql);
    QFETCH(int, kind);
    QFETCH(int, sqlCode);
    QFETCH(QString, object);
    QFETCH(QString, text);
    const Error error = failure(sql);
    QCOMPARE(int(error.kind()), kind);
    QCOMPARE(error.sqlCode(), sqlCode);
    QCOMPARE(error.objectName(), object);
    // QVERIFY2 prints the actual user text when the fragment is missing.
    QVERIFY2(error.userText().contains(text), qPrintable(error.userText()));
    QVERIFY(!error.serverMessage().isEmpty());
    QVERIFY(!error.gdsCodes().isEmpty());
    QCOMPARE(QString::fromUtf8(error.what()), error.userText());
}

// The first connection's uncommitted update holds the row, so the second connection's update of
// the same row must throw LockConflict instead of going through.
void tst_Errors::lockConflictBetweenConnections()
{
    auto other = m_test->connect();
    Transaction first(*m_database);
    Query update(first);
    update.setSql(QStringLiteral("update pkind set name = 'Первый' where id = 1"));
    update.execute();

    Transaction second(*other);
    Query competing(second);
    competing.setSql(QStringLiteral("update pkind set name = 'Второй' where id = 1"));
    try {
        competing.execute();
        QFAIL("two connections changed one row at once");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), ErrorKind::LockConflict);
    }
    // Committing the first and rolling back the second leaves the first value, which the other
    // connection then reads.
    first.commit();
    second.rollback();
    QCOMPARE(other->queryValue(QStringLiteral("select name from pkind where id = 1")),
             QVariant(QStringLiteral("Первый")));
}

// Ends this test's own attachment from another connection by deleting its row in mon$attachments.
// Then checks that the next statement reports LostConnection and that the Database can be opened
// again.
void tst_Errors::lostConnection()
{
    auto administrator = m_test->connect();
    // current_connection gives this attachment's id, bound as the delete's single parameter.
    const QVariant victim = m_database->queryValue(
        QStringLiteral("select current_connection from rdb$database"));
    administrator->queryValue(
        QStringLiteral("delete from mon$attachments where mon$attachment_id = ?"), 0, {victim});

    Transaction transaction(*m_database);
    Query query(transaction);
    query.setSql(QStringLiteral("select count(*) from firm"));
    try {
        query.execute();
        // The loss may surface at execute() or at the first fetch, so both sit inside the try.
        query.next();
        QFAIL("a killed connection answered");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), ErrorKind::LostConnection);
        QVERIFY(error.userText().startsWith(QStringLiteral("Нет подключения к базе данных.\n")));
    }
    // the connection is closed, the program goes on and may connect again
    QVERIFY(!m_database->isConnected());
    QVERIFY(!transaction.isActive());
    // Once disconnected, execute() returns false instead of throwing.
    QVERIFY(!m_database->execute(QStringLiteral("select 1 from rdb$database")));
    // open() on the same Database attaches again; the count of 1 is the firm row inserted by
    // init().
    m_database->open();
    QCOMPARE(m_database->queryValue(QStringLiteral("select count(*) from firm")),
             QVariant(qlonglong(1)));
}

void tst_Errors::prepareErrorKeepsServerText()
{
    // An unknown column fails when the statement is prepared. The server's text names the column
    // in upper case, and the kind stays Other.
    const Error error = failure(QStringLiteral("select nothing_here from firm"));
    QCOMPARE(error.kind(), ErrorKind::Other);
    QVERIFY(error.serverMessage().contains(QStringLiteral("NOTHING_HERE")));
    QVERIFY(error.hasGdsCode(335544569)); // dsql error
}

QTEST_GUILESS_MAIN(tst_Errors)
#include "tst_errors.moc"
