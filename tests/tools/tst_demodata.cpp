/*
 * Tests the demo-data generator against databases built from the test template. initTestCase
 * builds two databases with seed 7 and one with seed 8 in a temporary directory. Most tests open
 * the first of these and query it, while a few build their own databases with changed options.
 * Queries run through forEachRow in short read-only read-committed transactions, and tableDigest
 * hashes a whole table so that results from different seeds can be compared.
 */
#include "TestDatabase.h"

#include "DemoDataGenerator.h"
#include "TaxNumbers.h"

#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace DemoData;

namespace {

DemoOptions smallOptions(quint64 seed)
{
    DemoOptions options;
    options.firms = 60;
    options.payments = 3000;
    options.seed = seed;
    options.commitEvery = 500; // several commits even in a small load
    return options;
}

// Connects as SYSDBA with no password set; the returned pointer owns the connection.
std::unique_ptr<Db::Database> openDatabase(const QString &path)
{
    Db::ConnectionSettings settings;
    settings.databaseName = path;
    settings.userName = QStringLiteral("SYSDBA");
    auto database = std::make_unique<Db::Database>(settings);
    database->open();
    return database;
}

// Runs a statement and hands every row to the callback.
template<typename Row>
void forEachRow(Db::Database &database, const QString &sql, const QVariantList &params, Row row)
{
    // A read-only read-committed transaction for each call, committed after the last row.
    Db::Transaction transaction(database, {QStringLiteral("read"),
                                           QStringLiteral("read_committed")});
    Db::Query query(database, transaction);
    query.setSql(sql);
    query.setParameters(params);
    query.execute();
    while (query.next())
        row(query);
    transaction.commit();
}

// Text form for digests: null becomes "<null>" so it differs from an empty string, and Decimal
// values use their own toString.
QString shown(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("<null>");
    if (value.metaType() == QMetaType::fromType<Db::Decimal>())
        return value.value<Db::Decimal>().toString();
    return value.toString();
}

// A digest of every value of a table in key order, leaving out the given column.
QByteArray tableDigest(Db::Database &database, const QString &table, const QString &order,
                       const QString &skipped = QString())
{
    // SHA-256 over each value's text followed by "|", so values split differently, such as
    // "ab","c" and "a","bc", hash differently.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    forEachRow(database, QStringLiteral("select * from %1 order by %2").arg(table, order), {},
               [&](const Db::Query &query) {
                   for (int c = 0; c < query.columnCount(); ++c) {
                       // Only the column named skipped is left out; sameSeedSameData passes an
                       // empty name for tables with nothing to skip.
                       if (query.columns()[c].name == skipped)
                           continue;
                       hash.addData(shown(query.value(c)).toUtf8());
                       hash.addData(QByteArray("|"));
                   }
               });
    return hash.result();
}

} // namespace

class tst_DemoData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void checkDigits_data();
    void checkDigits();
    void everyFirmHasValidNumbers();
    void sameSeedSameData_data();
    void sameSeedSameData();
    void registerListsEveryFirmOnce();
    void membershipStates();
    void payRowsAsRequested_data();
    void payRowsAsRequested();
    void statisticsAreComputed();
    void refusesToOverwrite();
    void nothingDatedAfterTheLastDay();

private:
    QString create(const QString &name, const DemoOptions &options);

    QTemporaryDir m_dir;
    QString m_first;
    QString m_again;   // same options as m_first
    QString m_other;   // another seed
};

// Builds a database from the test template under name in the temporary directory and returns its
// path.
QString tst_DemoData::create(const QString &name, const DemoOptions &options)
{
    const QString path = m_dir.filePath(name);
    DemoDataGenerator(options).create(TestDatabase::templatePath(), path, false);
    return path;
}

// m_first and m_again share seed 7 to test repeatability; m_other differs from them only in its
// seed.
void tst_DemoData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_first = create(QStringLiteral("first.fdb"), smallOptions(7));
    m_again = create(QStringLiteral("again.fdb"), smallOptions(7));
    m_other = create(QStringLiteral("other.fdb"), smallOptions(8));
}

void tst_DemoData::checkDigits_data()
{
    QTest::addColumn<qint64>("inn");
    QTest::addColumn<qint64>("ogrn");
    QTest::addColumn<bool>("valid");
    // numbers of well-known firms, as published in the state register
    QTest::newRow("Сбербанк") << 7707083893LL << 1027700132195LL << true;
    QTest::newRow("Газпром") << 7736050003LL << 1027700070518LL << true;
    QTest::newRow("Яндекс") << 7736207543LL << 1027700229193LL << true;
    QTest::newRow("last digit changed") << 7707083894LL << 1027700132196LL << false;
    QTest::newRow("two digits swapped") << 7707038893LL << 1027700123195LL << false;
    QTest::newRow("too short") << 770708389LL << 102770013219LL << false;
}

// isValidInn is expected to be true only for valid rows of at least ten digits. For valid rows,
// makeInn and makeOgrn, given the number without its last digit, must return the whole number, so
// that last digit is the check digit they compute.
void tst_DemoData::checkDigits()
{
    QFETCH(qint64, inn);
    QFETCH(qint64, ogrn);
    QFETCH(bool, valid);
    QCOMPARE(TaxNumbers::isValidInn(inn), valid && inn >= 1000000000LL);
    QCOMPARE(TaxNumbers::isValidOgrn(ogrn), valid);
    if (valid) {
        QCOMPARE(TaxNumbers::makeInn(inn / 10), inn);
        QCOMPARE(TaxNumbers::makeOgrn(ogrn / 10), ogrn);
    }
}

// Every firm has an INN of at least ten digits and an OGRN that pass the checks. No two firms
// share an INN, since the set's size must equal the row count of 60.
void tst_DemoData::everyFirmHasValidNumbers()
{
    auto database = openDatabase(m_first);
    QSet<qint64> inns;
    int firms = 0;
    forEachRow(*database, QStringLiteral("select INN, OGRN from FIRM"), {},
               [&](const Db::Query &query) {
                   const qint64 inn = query.value(0).toLongLong();
                   const qint64 ogrn = query.value(1).toLongLong();
                   ++firms;
                   inns.insert(inn);
                   QVERIFY2(inn >= 1000000000LL && TaxNumbers::isValidInn(inn),
                            qPrintable(QString::number(inn)));
                   QVERIFY2(TaxNumbers::isValidOgrn(ogrn), qPrintable(QString::number(ogrn)));
               });
    QCOMPARE(firms, 60);
    QCOMPARE(inns.size(), firms);
}

// Each row names a table, its sort order for the digest, a column to leave out, and whether
// another seed must change the table.
void tst_DemoData::sameSeedSameData_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("skipped");
    QTest::addColumn<bool>("seedMatters");
    // FIRM.MODIFIED is the time the database stamped the row
    QTest::newRow("FIRM") << "FIRM" << "ID" << "MODIFIED" << true;
    QTest::newRow("PERSON") << "PERSON" << "ID" << "" << true;
    QTest::newRow("PHONE") << "PHONE" << "FIRM_ID, NUMER" << "" << true;
    QTest::newRow("PAY") << "PAY" << "ID" << "" << true;
    QTest::newRow("P_I") << "P_I" << "FIRM_ID, DATE_" << "" << true;
    QTest::newRow("FIRMCHECK") << "FIRMCHECK" << "ORD_ID, FIRM_ID" << "" << true;
    QTest::newRow("CHECKNP") << "CHECKNP" << "ORD_ID, N, NP_ID" << "" << true;
    // PROTOCOL and chv must come out the same under any seed, so their digests for seed 8 must
    // match those for seed 7.
    QTest::newRow("PROTOCOL") << "PROTOCOL" << "DATE_, BUSINESS, KIND" << "" << false;
    QTest::newRow("chv") << "chv" << "virda, vv, odo" << "" << false;
}

void tst_DemoData::sameSeedSameData()
{
    QFETCH(QString, table);
    QFETCH(QString, order);
    QFETCH(QString, skipped);
    QFETCH(bool, seedMatters);
    auto first = openDatabase(m_first);
    auto again = openDatabase(m_again);
    auto other = openDatabase(m_other);
    const QByteArray digest = tableDigest(*first, table, order, skipped);
    QCOMPARE(tableDigest(*again, table, order, skipped), digest);
    // The same seed must give equal digests; for seedMatters tables the other seed's digest must
    // differ, and for the rest it must not.
    QCOMPARE(tableDigest(*other, table, order, skipped) != digest, seedMatters);
}

// Runs a register listing query with one parameter and requires one row per firm, a non-empty BOSS
// for each, and a CHVMOUNT for every row whose RN is above 0.
void tst_DemoData::registerListsEveryFirmOnce()
{
    auto database = openDatabase(m_first);
    QSet<int> ids;
    int rows = 0;
    int membersWithoutDues = 0;
    forEachRow(*database,
               QStringLiteral(
                   "SELECT firm.*, chv.amount chvmount, (select f||' '||i||' '||o from person "
                   "where firm_id=firm.id order by post_id rows 1) boss, member.* FROM FIRM "
                   "left join member(firm.id) on 1=1 left join chv on chv.vv= member.vv and "
                   "chv.odo= member.odo and chv.virda=:bf order by upper(firm.shortname)"),
               {QStringLiteral("С")}, [&](const Db::Query &query) {
                   ++rows;
                   ids.insert(query.value(QStringLiteral("ID")).toInt());
                   QVERIFY(!query.value(QStringLiteral("BOSS")).toString().isEmpty());
                   if (query.value(QStringLiteral("RN")).toInt() > 0
                       && query.value(QStringLiteral("CHVMOUNT")).isNull())
                       ++membersWithoutDues;
               });
    QCOMPARE(rows, 60);
    QCOMPARE(ids.size(), rows);
    QCOMPARE(membersWithoutDues, 0); // chv has every pair of levels the members have
}

// Counts member rows (RN above 0) of every firm: both states must occur and be the only ones,
// register numbers must be unique, and fewer than all 60 firms may be members.
void tst_DemoData::membershipStates()
{
    auto database = openDatabase(m_first);
    QHash<QString, int> states;
    QSet<int> numbers;
    int members = 0;
    forEachRow(*database,
               QStringLiteral("select m.RN, m.STATE from FIRM f left join member(f.ID) m "
                              "on 1 = 1 where m.RN > 0"),
               {}, [&](const Db::Query &query) {
                   ++members;
                   numbers.insert(query.value(0).toInt());
                   ++states[query.value(1).toString()];
               });
    QVERIFY(states.value(QStringLiteral("действующий")) > 0);
    QVERIFY(states.value(QStringLiteral("выбывший")) > 0);
    QCOMPARE(states.value(QStringLiteral("действующий"))
                 + states.value(QStringLiteral("выбывший")),
             members);
    QCOMPARE(numbers.size(), members); // register numbers are unique
    QVERIFY(members < 60); // some firms only applied
}

void tst_DemoData::payRowsAsRequested_data()
{
    QTest::addColumn<int>("firms");
    QTest::addColumn<qint64>("payments");
    // Covers fewer payments than firms, many more payments than three firms have months, and zero
    // payments; the count must match exactly in each case.
    QTest::newRow("fewer rows than firms") << 40 << qint64(25);
    QTest::newRow("more rows than months") << 3 << qint64(2000);
    QTest::newRow("none") << 10 << qint64(0);
}

void tst_DemoData::payRowsAsRequested()
{
    QFETCH(int, firms);
    QFETCH(qint64, payments);
    DemoOptions options = smallOptions(11);
    options.firms = firms;
    options.payments = payments;
    const QString path = create(QStringLiteral("%1-%2.fdb").arg(firms).arg(payments), options);
    auto database = openDatabase(path);
    QCOMPARE(database->queryValue(QStringLiteral("select count(*) from PAY")).toLongLong(),
             payments);
    // bills are monthly dues on the first of the month; everything else is money received
    QCOMPARE(database->queryValue(QStringLiteral(
                 "select count(*) from PAY where COST < 0 and (KIND <> 'членские'"
                 " or extract(day from PAYDATE) <> 1)")), QVariant(qlonglong(0)));
    // No payment may have a zero cost.
    QCOMPARE(database->queryValue(QStringLiteral("select count(*) from PAY where COST = 0")),
             QVariant(qlonglong(0)));
}

// The rdb$statistics value of each named index must be above 0, meaning index statistics were
// computed after the data load.
void tst_DemoData::statisticsAreComputed()
{
    auto database = openDatabase(m_first);
    forEachRow(*database,
               QStringLiteral("select trim(rdb$index_name), rdb$statistics from rdb$indices "
                              "where rdb$index_name in ('IX_PAY_FIRM_KIND_DATE', 'FK_PAY_FIRM', "
                              "'PK_FIRM', 'IX_P_I_FIRM_DATE')"),
               {}, [](const Db::Query &query) {
                   QVERIFY2(query.value(1).toDouble() > 0,
                            qPrintable(query.value(0).toString()));
               });
}

// An existing file at the target path makes create throw std::runtime_error, and the file stays
// exactly as written.
void tst_DemoData::refusesToOverwrite()
{
    const QString path = m_dir.filePath(QStringLiteral("existing.fdb"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             DemoDataGenerator(smallOptions(1))
                                 .create(TestDatabase::templatePath(), path, false));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("not a database"));
}

// Expands to a main that runs every private slot, including the one defined below it.
QTEST_GUILESS_MAIN(tst_DemoData)
// A database made on a day in the middle of a year holds no protocol, order, inspection,
// payment or other date of what happened after that day, and still holds that year's first
// months.
void tst_DemoData::nothingDatedAfterTheLastDay()
{
    // Same seed as m_first, with the last day set to a date inside a year.
    DemoOptions options = smallOptions(7);
    options.lastDay = QDate(2025, 3, 14);
    const QString path = create(QStringLiteral("march.fdb"), options);
    auto database = openDatabase(path);
    QStringList dateColumns;
    // Collects the date columns of user tables, leaving out system tables and views, by the field
    // type codes the query names.
    forEachRow(*database,
               QStringLiteral("select trim(r.rdb$relation_name), trim(r.rdb$field_name) from "
                              "rdb$relation_fields r join rdb$fields f on f.rdb$field_name = "
                              "r.rdb$field_source join rdb$relations t on t.rdb$relation_name = "
                              "r.rdb$relation_name where f.rdb$field_type in (12, 35) and "
                              "coalesce(t.rdb$system_flag, 0) = 0 and t.rdb$view_blr is null"),
               {}, [&](const Db::Query &query) {
                   dateColumns.append(QStringLiteral("%1.%2").arg(query.value(0).toString(),
                                                                   query.value(1).toString()));
               });
    // Guards the search itself: without PROTOCOL.DATE_ among the results, the loop below would
    // check too little.
    QVERIFY(dateColumns.contains(QStringLiteral("PROTOCOL.DATE_")));
    QStringList later;
    for (const QString &column : std::as_const(dateColumns)) {
        const QStringList parts = column.split(QLatin1Char('.'));
        // stamps the database writes itself carry the time the rows were loaded, the schema's
        // versions the time the template was made; the period an order sets and the next
        // assessment due are plans that may lie ahead
        static const QStringList ahead{"ORD.START_DATE", "ORD.STOP_DATE", "PERSON.NEXTNOK"};
        if (parts[1] == QLatin1String("MODIFIED") || parts[0] == QLatin1String("CHANGE_LOG")
            || parts[0] == QLatin1String("SCHEMA_VERSION") || ahead.contains(column))
            continue;
        // Casting to date compares only the day, so a timestamp later on the last day still
        // passes.
        const QVariant last = database->queryValue(
            QStringLiteral("select max(cast(%2 as date)) from %1").arg(parts[0], parts[1]));
        if (!last.isNull() && last.toDate() > options.lastDay)
            later.append(QStringLiteral("%1 %2").arg(column, last.toDate().toString(Qt::ISODate)));
    }
    QVERIFY2(later.isEmpty(), qPrintable(later.join(QStringLiteral(", "))));
    // The data must still reach back into the year: at least one protocol must be dated on or
    // after the year's first day.
    QVERIFY(database->queryValue(QStringLiteral(
                "select count(*) from protocol where date_ >= '2025-01-01'")).toInt() > 0);
}

#include "tst_demodata.moc"
