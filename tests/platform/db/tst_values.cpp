/*
 * Round-trips values of every column kind through a database opened from TestDatabase.
 * initTestCase connects and creates t_values. writeAndRead inserts one value under a fresh id in
 * its own committed transaction, then reads that column back by id. The data rows show which
 * QVariant types the parameter layer converts into each column type and which it refuses with a
 * Conversion error. Other slots cover NULLs, large blobs, column descriptions of a prepared
 * select, the output of INSERT ... RETURNING, and a second connection that uses the WIN1251
 * character set.
 */
#include "TestDatabase.h"

#include "platform/db/Decimal.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QtTest>

using namespace Db;

// Every column kind of the register, written through a parameter and read back.
class tst_Values : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void nullEveryKind();
    void largeBlobs();
    void columnDescriptions();
    void outputOfInsertReturning();
    void otherConnectionCharset();

private:
    // Each call commits its insert before reading through the shared connection, so every value
    // makes its own round trip.
    QVariant writeAndRead(const QString &column, const QVariant &value);

    TestDatabase m_test;
    // All slots use this connection, which initTestCase opens, so every later slot needs
    // initTestCase to have passed.
    std::unique_ptr<Database> m_database;
    // Bumped before each insert, refused ones included, so every row in the shared table gets a
    // new primary key.
    int m_nextId = 0;
};

void tst_Values::initTestCase()
{
    QVERIFY(m_test.isValid());
    m_database = m_test.connect();
    // c_num9 and c_num4 are the numerics that the rows below call integer and smallint storage.
    m_database->queryValue(QStringLiteral(
        "create table t_values (id integer not null primary key, c_text varchar(10), "
        "c_char char(3), c_small smallint, c_int integer, c_big bigint, "
        "c_money numeric(18,2), c_num9 numeric(9,3), c_num4 numeric(4,1), "
        "c_double double precision, c_date date, c_time time, c_stamp timestamp, "
        "c_flag boolean, c_memo blob sub_type text, c_blob blob sub_type 0)"));
}

QVariant tst_Values::writeAndRead(const QString &column, const QVariant &value)
{
    // Pre-increment makes the first id 1, and no two inserts share an id.
    const int id = ++m_nextId;
    Transaction transaction(*m_database);
    Query insert(transaction);
    // Only the column name is pasted into the SQL; the value itself always travels through the
    // parameter :v.
    insert.setSql(QStringLiteral("insert into t_values (id, %1) values (:id, :v)").arg(column));
    insert.setParameter(QStringLiteral("id"), id);
    insert.setParameter(QStringLiteral("v"), value);
    insert.execute();
    // The commit happens before the read so that the separate query sees the row.
    transaction.commit();
    return m_database->queryValue(
        QStringLiteral("select %1 from t_values where id = :id").arg(column), 0, {id});
}

void tst_Values::roundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<QVariant>("out");

    QTest::newRow("text") << "c_text" << QVariant(QStringLiteral("Привет")) << QVariant(QStringLiteral("Привет"));
    // Ten Cyrillic letters fill varchar(10) exactly. Eleven are refused in refused_data, so the
    // length check counts characters here.
    QTest::newRow("text at its limit") << "c_text" << QVariant(QStringLiteral("ЯблокоГруш"))
                                       << QVariant(QStringLiteral("ЯблокоГруш"));
    QTest::newRow("text from a number") << "c_text" << QVariant(42) << QVariant(QStringLiteral("42"));
    // The two letters are stored padded to char(3), and the padding is gone when read back.
    QTest::newRow("char loses its padding") << "c_char" << QVariant(QStringLiteral("аб"))
                                            << QVariant(QStringLiteral("аб"));
    QTest::newRow("smallint") << "c_small" << QVariant(-32768) << QVariant(-32768);
    // Surrounding spaces are trimmed before the text is converted to a number.
    QTest::newRow("smallint from text") << "c_small" << QVariant(QStringLiteral(" 12 ")) << QVariant(12);
    QTest::newRow("integer") << "c_int" << QVariant(2147483647) << QVariant(2147483647);
    // Decimal(500, 2) is 5.00, which is whole, so it is accepted into an integer column and read
    // as 5.
    QTest::newRow("integer from whole decimal") << "c_int" << QVariant::fromValue(Decimal(500, 2))
                                                << QVariant(5);
    QTest::newRow("bigint") << "c_big" << QVariant(qlonglong(7701234567LL))
                            << QVariant(qlonglong(7701234567LL));
    QTest::newRow("bigint eighteen digits") << "c_big" << QVariant(QStringLiteral("999999999999999999"))
                                            << QVariant(qlonglong(999999999999999999LL));
    QTest::newRow("money") << "c_money" << QVariant::fromValue(Decimal(123456, 2))
                           << QVariant::fromValue(Decimal(123456, 2));
    // Spaces group the digits and a comma marks the fraction: -1234.5 at scale 2 gives units
    // -123450.
    QTest::newRow("money from text") << "c_money" << QVariant(QStringLiteral("-1 234,5"))
                                     << QVariant::fromValue(Decimal(-123450, 2));
    QTest::newRow("money from integer") << "c_money" << QVariant(7) << QVariant::fromValue(Decimal(700, 2));
    // Eighteen nines of units at scale 2 is the largest money value these rows accept.
    QTest::newRow("money largest") << "c_money" << QVariant::fromValue(Decimal(999999999999999999LL, 2))
                                   << QVariant::fromValue(Decimal(999999999999999999LL, 2));
    // Decimal(-1, 3) is -0.001, the smallest step of numeric(9,3).
    QTest::newRow("numeric in integer storage") << "c_num9" << QVariant::fromValue(Decimal(-1, 3))
                                                << QVariant::fromValue(Decimal(-1, 3));
    // "999.9" is read at scale 1 as units 9999.
    QTest::newRow("numeric in smallint storage") << "c_num4" << QVariant(QStringLiteral("999.9"))
                                                 << QVariant::fromValue(Decimal(9999, 1));
    QTest::newRow("double") << "c_double" << QVariant(0.5) << QVariant(0.5);
    QTest::newRow("date") << "c_date" << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29));
    QTest::newRow("date from dd.mm.yyyy") << "c_date" << QVariant(QStringLiteral("05.01.2024"))
                                          << QVariant(QDate(2024, 1, 5));
    QTest::newRow("date from iso") << "c_date" << QVariant(QStringLiteral("2024-01-05"))
                                   << QVariant(QDate(2024, 1, 5));
    QTest::newRow("date at the epoch") << "c_date" << QVariant(QDate(1858, 11, 17))
                                       << QVariant(QDate(1858, 11, 17));
    QTest::newRow("date early") << "c_date" << QVariant(QDate(1, 1, 1)) << QVariant(QDate(1, 1, 1));
    QTest::newRow("date late") << "c_date" << QVariant(QDate(9999, 12, 31))
                               << QVariant(QDate(9999, 12, 31));
    // Writing a timestamp into a date column keeps only the date part.
    QTest::newRow("date from timestamp") << "c_date" << QVariant(QDateTime(QDate(2023, 7, 1), QTime(23, 59)))
                                         << QVariant(QDate(2023, 7, 1));
    QTest::newRow("time") << "c_time" << QVariant(QTime(13, 45, 10, 500)) << QVariant(QTime(13, 45, 10, 500));
    QTest::newRow("timestamp") << "c_stamp" << QVariant(QDateTime(QDate(2024, 3, 1), QTime(8, 0, 1, 250)))
                               << QVariant(QDateTime(QDate(2024, 3, 1), QTime(8, 0, 1, 250)));
    // Writing a date into a timestamp column gives midnight of that day.
    QTest::newRow("timestamp from date") << "c_stamp" << QVariant(QDate(2024, 3, 1))
                                         << QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    QTest::newRow("true") << "c_flag" << QVariant(true) << QVariant(true);
    QTest::newRow("false") << "c_flag" << QVariant(false) << QVariant(false);
    QTest::newRow("flag from text") << "c_flag" << QVariant(QStringLiteral("1")) << QVariant(true);
    QTest::newRow("memo") << "c_memo" << QVariant(QStringLiteral("Строка 1\nСтрока 2 — «кавычки»"))
                          << QVariant(QStringLiteral("Строка 1\nСтрока 2 — «кавычки»"));
    // An empty, non-null memo comes back as an empty string, not NULL.
    QTest::newRow("empty memo stays empty") << "c_memo" << QVariant(QString(QLatin1String("")))
                                            << QVariant(QString(QLatin1String("")));
    QTest::newRow("blob bytes") << "c_blob" << QVariant(QByteArray("\0\1\2\xff", 4))
                                << QVariant(QByteArray("\0\1\2\xff", 4));
}

void tst_Values::roundTrip()
{
    QFETCH(QString, column);
    QFETCH(QVariant, in);
    QFETCH(QVariant, out);
    const QVariant read = writeAndRead(column, in);
    // The types must match first, so reading a bigint back as an int, for example, fails even when
    // the numbers agree.
    QCOMPARE(read.metaType(), out.metaType());
    // A Decimal is compared by units and scale separately, so 5.00 and 5.0 count as different
    // results.
    if (out.metaType() == QMetaType::fromType<Decimal>()) {
        QCOMPARE(read.value<Decimal>().units(), out.value<Decimal>().units());
        QCOMPARE(read.value<Decimal>().scale(), out.value<Decimal>().scale());
    } else {
        QCOMPARE(read, out);
    }
}

void tst_Values::refused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("in");
    // range is true when the user text must contain the word "диапазон".
    QTest::addColumn<bool>("range");
    QTest::newRow("text over its length") << "c_text" << QVariant(QStringLiteral("Одиннадцать")) << false;
    QTest::newRow("latin text over its length") << "c_text" << QVariant(QStringLiteral("abcdefghijk")) << false;
    QTest::newRow("smallint overflow") << "c_small" << QVariant(32768) << true;
    QTest::newRow("integer overflow") << "c_int" << QVariant(qlonglong(2147483648LL)) << true;
    // Unlike a whole Decimal, a fractional text is refused for an integer column.
    QTest::newRow("integer from fraction") << "c_int" << QVariant(QStringLiteral("1.5")) << false;
    QTest::newRow("integer from words") << "c_int" << QVariant(QStringLiteral("пять")) << false;
    // An integer converts into money, but a double does not, and "1.005" is refused rather than
    // rounded to two decimals.
    QTest::newRow("money from double") << "c_money" << QVariant(0.1) << false;
    QTest::newRow("money with three decimals") << "c_money" << QVariant(QStringLiteral("1.005")) << false;
    // Seventeen nines at scale 2 need units of 9999999999999999900, which exceeds the bigint
    // maximum of 9223372036854775807.
    QTest::newRow("money overflow") << "c_money" << QVariant(QStringLiteral("99999999999999999")) << true;
    // 3276.8 at scale 1 needs units 32768, one more than the smallint limit of 32767.
    QTest::newRow("numeric(4,1) overflow") << "c_num4" << QVariant(QStringLiteral("3276.8")) << true;
    QTest::newRow("impossible date") << "c_date" << QVariant(QStringLiteral("31.02.2024")) << false;
    QTest::newRow("date from words") << "c_date" << QVariant(QStringLiteral("вчера")) << false;
    QTest::newRow("flag from words") << "c_flag" << QVariant(QStringLiteral("может быть")) << false;
    QTest::newRow("time from words") << "c_time" << QVariant(QStringLiteral("полдень")) << false;
}

void tst_Values::refused()
{
    QFETCH(QString, column);
    QFETCH(QVariant, in);
    const int id = ++m_nextId;
    Transaction transaction(*m_database);
    Query insert(transaction);
    insert.setSql(QStringLiteral("insert into t_values (id, %1) values (:id, :v)").arg(column));
    insert.setParameter(QStringLiteral("id"), id);
    insert.setParameter(QStringLiteral("v"), in);
    // The conversion error must come from execute(). Reaching the next line means a bad value was
    // written.
    try {
        insert.execute();
        QFAIL("a value that does not fit was written");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), ErrorKind::Conversion);
        // The message must name the parameter upper-cased in «», as the mark ":v" is recorded as
        // V.
        QVERIFY2(error.userText().contains(QStringLiteral("«V»")), qPrintable(error.userText()));
        QTEST(error.userText().contains(QStringLiteral("диапазон")), "range");
    }
    // The transaction is committed anyway; the count of zero then proves the refused insert left
    // no row behind.
    transaction.commit();
    QCOMPARE(m_database->queryValue(QStringLiteral("select count(*) from t_values where id = ?"),
                                    0, {id}),
             QVariant(qlonglong(0)));
}

void tst_Values::nullEveryKind()
{
    const QStringList columns{"c_text", "c_char", "c_small", "c_int", "c_big", "c_money",
                              "c_num9", "c_double", "c_date", "c_time", "c_stamp", "c_flag",
                              "c_memo", "c_blob"};
    for (const QString &column : columns) {
        // Both an invalid QVariant and a null-typed QString variant must come back as NULL, that
        // is an invalid QVariant.
        QVERIFY2(!writeAndRead(column, QVariant()).isValid(), qPrintable(column));
        QVERIFY2(!writeAndRead(column, QVariant(QMetaType::fromType<QString>())).isValid(),
                 qPrintable(column));
    }
    // a non-null empty text is not NULL
    QCOMPARE(writeAndRead(QStringLiteral("c_text"), QString(QLatin1String(""))),
             QVariant(QString(QLatin1String(""))));
}

void tst_Values::largeBlobs()
{
    QString memo;
    // This builds tens of thousands of characters of Cyrillic text, far beyond any short string
    // value.
    for (int i = 0; i < 20000; ++i)
        memo += QStringLiteral("Ж%1 ").arg(i);
    QCOMPARE(writeAndRead(QStringLiteral("c_memo"), memo), QVariant(memo));

    QByteArray bytes(300 * 1024, '\0');
    // Because 7 and 256 share no factor, i * 7 cycles through all 256 byte values, including zero,
    // across the buffer.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    QCOMPARE(writeAndRead(QStringLiteral("c_blob"), bytes), QVariant(bytes));
}

void tst_Values::columnDescriptions()
{
    Transaction transaction(*m_database);
    Query query(transaction);
    query.setSql(QStringLiteral(
        "select f.id, f.opf, f.inn, f.adress, f.affilant, f.comment, p.cost, p.paydate, "
        "p.kind as pay_kind, f.name || '!' from firm f join pay p on p.firm_id = f.id"));
    // Preparing without executing is enough to fill columns().
    query.prepare();
    const QList<ColumnInfo> &columns = query.columns();
    // There is one description per select item: nine columns and one expression.
    QCOMPARE(columns.size(), 10);
    QCOMPARE(columns[0].kind, FieldKind::Integer);
    QVERIFY(!columns[0].nullable);
    QCOMPARE(columns[1].kind, FieldKind::Text);
    QCOMPARE(columns[1].size, 10);
    // relation is the source table, upper-cased.
    QCOMPARE(columns[1].relation, QStringLiteral("FIRM"));
    QCOMPARE(columns[2].kind, FieldKind::BigInt);
    QCOMPARE(columns[3].size, 400);
    QVERIFY(columns[3].nullable);
    QCOMPARE(columns[4].kind, FieldKind::Boolean);
    QCOMPARE(columns[5].kind, FieldKind::Memo);
    QCOMPARE(columns[6].kind, FieldKind::Numeric);
    QCOMPARE(columns[6].scale, 2);
    QCOMPARE(columns[7].kind, FieldKind::Date);
    // name keeps the source column, while alias holds the AS name.
    QCOMPARE(columns[8].name, QStringLiteral("KIND"));
    QCOMPARE(columns[8].alias, QStringLiteral("PAY_KIND"));
    // columnIndex matches either the alias or the name in any letter case, and gives -1 when
    // nothing matches.
    QCOMPARE(query.columnIndex(QStringLiteral("pay_kind")), 8);
    QCOMPARE(query.columnIndex(QStringLiteral("Inn")), 2);
    QCOMPARE(query.columnIndex(QStringLiteral("nothing")), -1);
    // The expression has no AS, so its alias is the name the server gives it.
    QCOMPARE(columns[9].alias, QStringLiteral("CONCATENATION"));
    QCOMPARE(query.statementType(), StatementType::Select);
}

void tst_Values::outputOfInsertReturning()
{
    // This firm row, written outside the transaction below, is what firm_id 1 in the pay insert
    // refers to.
    m_database->queryValue(QStringLiteral(
        "insert into firm (id, opf, name, inn, ogrn) values (1, 'ООО', 'Ромашка', 7701234567, "
        "1027700132195)"));
    Transaction transaction(*m_database);
    Query insert(transaction);
    insert.setSql(QStringLiteral("insert into pay (firm_id, paydate, cost) values (1, :d, :c) "
                                 "returning id, y, kind"));
    insert.setParameter(QStringLiteral("d"), QDate(2025, 6, 30));
    insert.setParameter(QStringLiteral("c"), QVariant::fromValue(Decimal(100050, 2)));
    insert.execute();
    // An INSERT with RETURNING is reported as ExecProcedure, and its output arrives as one row
    // without a fetch.
    QCOMPARE(insert.statementType(), StatementType::ExecProcedure);
    QVERIFY(insert.hasRow());
    QVERIFY(insert.value(QStringLiteral("ID")).toInt() > 0);
    // Y and KIND are not in the insert's column list, so these values are produced on the database
    // side and come back through RETURNING.
    QCOMPARE(insert.value(QStringLiteral("Y")), QVariant(2025));
    QCOMPARE(insert.value(QStringLiteral("KIND")), QVariant(QStringLiteral("членские")));
    // The output holds exactly one row, so next() finds no more.
    QVERIFY(!insert.next());
    // The rollback discards the pay row, while the firm row stays, since it was written outside
    // this transaction.
    transaction.rollback();
}

void tst_Values::otherConnectionCharset()
{
    // A windows-1251 decoder is checked for first, and the slot is skipped if it is missing.
    if (!QStringDecoder("windows-1251").isValid())
        QSKIP("this Qt has no windows-1251 codec");
    ConnectionSettings settings = m_test.settings();
    // This is a second connection with its own character set. The Cyrillic parameter and the
    // Cyrillic result must both be converted through WIN1251.
    settings.lcCtype = QStringLiteral("WIN1251");
    Database database(settings);
    database.open();
    QCOMPARE(database.queryValue(QStringLiteral("select name from pay_kind where code = ?"), 0,
                                 {QStringLiteral("ВВ")}),
             QVariant(QStringLiteral("Взнос в КФ возмещения вреда")));
}

QTEST_GUILESS_MAIN(tst_Values)
#include "tst_values.moc"
