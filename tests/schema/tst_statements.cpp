/*
 * Checks the schema against the program's SQL. A data-driven test prepares every statement listed
 * in the statements file, and a plan test checks that the firm register query is served by
 * indexes. initTestCase must run first, because both tests use the one connection it stores in
 * m_database.
 */
#include "TestDatabase.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QtTest>

using namespace Db;

// The schema accepts every statement the program sends: each one prepares.
class tst_Statements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void prepares_data();
    void prepares();
    void firmRegisterWalksTheNameIndex();

private:
    TestDatabase m_test;
    std::unique_ptr<Database> m_database;
};

void tst_Statements::initTestCase()
{
    // If the test database was not set up, initTestCase fails and the later tests do not run.
    QVERIFY(m_test.isValid());
    m_database = m_test.connect();
}

void tst_Statements::prepares_data()
{
    QTest::addColumn<QString>("sql");
    // STATEMENTS_FILE is a macro that names the file; each line that is neither blank nor starting
    // with '#' is one statement.
    QFile file(QStringLiteral(STATEMENTS_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int lineNumber = 0;
    int statements = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The row name carries the line number and the first 50 characters, so a failing statement
        // can be found in the file.
        const QString name = QStringLiteral("line %1: %2").arg(lineNumber).arg(line.left(50));
        QTest::newRow(qPrintable(name)) << line;
        ++statements;
    }
    // A low count means the file was cut short or read wrongly, so the data step fails instead of
    // passing on a few rows.
    QVERIFY(statements > 80);
}

void tst_Statements::prepares()
{
    QFETCH(QString, sql);
    // Each statement is only prepared, never executed, inside its own transaction that is rolled
    // back afterwards.
    Transaction transaction(*m_database);
    Query query(transaction);
    query.setSql(sql);
    try {
        query.prepare();
    } catch (const Error &error) {
        // The server's message becomes the failure text of that row.
        QFAIL(qPrintable(error.serverMessage()));
    }
    transaction.rollback();
}

void tst_Statements::firmRegisterWalksTheNameIndex()
{
    // the first screen of the register must not wait for a sort of every firm
    Transaction transaction(*m_database);
    Query query(transaction);
    query.setSql(QStringLiteral(
        "SELECT firm.*, chv.amount chvmount, (select f||' '||i||' '||o from person where "
        "firm_id=firm.id order by post_id rows 1) boss, member.* FROM FIRM left join "
        "member(firm.id) on 1=1 left join chv on chv.vv= member.vv and chv.odo= member.odo "
        "and chv.virda=:bf order by upper(firm.shortname)"));
    // The plan is checked as text: FIRM must be read in the order of the upper-case short name
    // index with no sort step, and CHV must be reached through its primary key.
    const QString plan = query.plan();
    QVERIFY2(plan.contains(QStringLiteral("FIRM ORDER IX_FIRM_UPPER_SHORTNAME")), qPrintable(plan));
    QVERIFY2(!plan.contains(QStringLiteral("SORT")), qPrintable(plan));
    QVERIFY2(plan.contains(QStringLiteral("CHV INDEX (PK_CHV)")), qPrintable(plan));
}

QTEST_GUILESS_MAIN(tst_Statements)
#include "tst_statements.moc"
