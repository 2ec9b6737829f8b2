/*
 * Checks that ParsedSql::parse replaces named and bare parameter marks in SQL with plain question
 * marks and records one entry per mark, in order of appearance. Named marks are recorded
 * upper-cased, and bare marks are recorded by their count. Text inside string literals,
 * double-quoted identifiers and comments passes through unchanged. The data slot feeds sql,
 * converted and names rows to parse(), and a separate slot checks how uniqueNames collapses
 * repeats.
 */
#include "platform/db/SqlParameters.h"

#include <QtTest>

using namespace Db;

class tst_SqlParameters : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void uniqueNamesKeepFirstOrder();
};

void tst_SqlParameters::parse_data()
{
    // converted is the exact SQL expected back, and names is the expected positions list: one
    // entry for every mark, repeats included.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("converted");
    QTest::addColumn<QStringList>("names");

    // Both a lower-case and a mixed-case name come back upper-cased, so ":id" is recorded as "ID".
    QTest::newRow("colon names")
        << "select * from p_i where firm_id=:id and kind=:Kind"
        << "select * from p_i where firm_id=? and kind=?" << QStringList{"ID", "KIND"};
    QTest::newRow("question names")
        << "EXECUTE PROCEDURE ADD_BILLS (?FIRM_ID, ?SHIFT)"
        << "EXECUTE PROCEDURE ADD_BILLS (?, ?)" << QStringList{"FIRM_ID", "SHIFT"};
    QTest::newRow("old and master prefixes")
        << "select * from pay where( firm_id=:MAS_ID ) and ( PAY.ID = :OLD_ID )"
        << "select * from pay where( firm_id=? ) and ( PAY.ID = ? )"
        << QStringList{"MAS_ID", "OLD_ID"};
    QTest::newRow("dollar in names")
        << "UPDATE IBE$REPORTS SET IBE$REPORT_SOURCE = :IBE$REPORT_SOURCE "
           "WHERE IBE$REPORT_ID = :OLD_IBE$REPORT_ID"
        << "UPDATE IBE$REPORTS SET IBE$REPORT_SOURCE = ? WHERE IBE$REPORT_ID = ?"
        << QStringList{"IBE$REPORT_SOURCE", "OLD_IBE$REPORT_ID"};
    // A repeated name is not merged here: positions keeps one entry per mark, so x and X give "X"
    // twice.
    QTest::newRow("same name twice")
        << "select * from t where a=:x or b=:X" << "select * from t where a=? or b=?"
        << QStringList{"X", "X"};
    QTest::newRow("string literals untouched")
        << "select ':no', 'it''s :no ?no', :yes from rdb$database"
        << "select ':no', 'it''s :no ?no', ? from rdb$database" << QStringList{"YES"};
    QTest::newRow("quoted identifiers untouched")
        << "select \"a:b\" from t where c=:c" << "select \"a:b\" from t where c=?"
        << QStringList{"C"};
    QTest::newRow("line comment untouched")
        << "select a -- where x=:no\nfrom t where y=:yes"
        << "select a -- where x=:no\nfrom t where y=?" << QStringList{"YES"};
    QTest::newRow("block comment untouched")
        << "select /* :no ?no */ a from t where y=?yes"
        << "select /* :no ?no */ a from t where y=?" << QStringList{"YES"};
    // A bare mark is named by its count among bare marks only: the two question marks become "1"
    // and "2", and the named third mark stays "C".
    QTest::newRow("bare marks by position")
        << "insert into t values (?, ?, :c)" << "insert into t values (?, ?, ?)"
        << QStringList{"1", "2", "C"};
    QTest::newRow("cyrillic literal")
        << "select * from pay where kind='членские' and y=:y"
        << "select * from pay where kind='членские' and y=?" << QStringList{"Y"};
    // An opening quote with no closing quote makes the rest of the text literal, so ":a" is
    // neither replaced nor recorded.
    QTest::newRow("unterminated literal keeps the rest")
        << "select ':a from t" << "select ':a from t" << QStringList{};
    // A colon followed by a space is not a mark and stays as written.
    QTest::newRow("colon not followed by a name")
        << "select a from t where b = : c" << "select a from t where b = : c" << QStringList{};
}

void tst_SqlParameters::parse()
{
    QFETCH(QString, sql);
    const ParsedSql parsed = ParsedSql::parse(sql);
    QTEST(parsed.sql, "converted");
    QTEST(parsed.positions, "names");
}

void tst_SqlParameters::uniqueNamesKeepFirstOrder()
{
    // Positions here are B, A, B, 1, A: the lone question mark is the first bare mark, so it is
    // "1". uniqueNames drops the later repeats and keeps first appearance order, giving B, A, 1.
    const ParsedSql parsed = ParsedSql::parse(QStringLiteral(":b :a :b ? :a"));
    QCOMPARE(parsed.uniqueNames(), (QStringList{"B", "A", "1"}));
}

QTEST_GUILESS_MAIN(tst_SqlParameters)
#include "tst_sqlparameters.moc"
