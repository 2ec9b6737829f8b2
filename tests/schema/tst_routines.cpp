/*
 * Checks stored procedures, triggers and computed columns of the schema through the Db wrapper,
 * with each QtTest slot running against a database that init builds and seeds anew. Most checks go
 * through run and value, which send one statement through queryValue. Tests that need rows, named
 * parameters or column metadata open a Transaction with a Query on it. Every test works from the
 * same seeded firms, decisions and payments, so expected results such as register order or member
 * rows follow from that data. One test opens a second Database from the same settings so that two
 * billings collide.
 */
#include "TestDatabase.h"

#include "platform/db/Decimal.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QtTest>

using namespace Db;

// What the database computes and fills itself: membership and account of a firm, dues
// bills, keys, years, addresses and assessment dates, dictionary marks and cascades.
class tst_Routines : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function, so every test starts from a newly made and
    // seeded database, and rows that one test writes never reach another.
    void init();
    // QtTest pairs each _data slot with the slot of the same name and runs that slot once per row.
    void memberState_data();
    void memberState();
    void memberAccount();
    void memberRowsPerFirm();
    void memberLongAccount();
    void firmRegister();
    void addBills();
    void addBillsRefuses_data();
    void addBillsRefuses();
    void addBillsOnceAtATime();
    void filledKeysAndYears();
    void reimportReplacesYear();
    void personAssessment();
    void fullAddress();
    void dictionaries();
    void keyChangesCascade();
    void reportColumnsByPosition();

private:
    // Sends one statement and drops its result; it is used for inserts, updates and procedure
    // calls. A server error comes back as a thrown Error, which some tests catch.
    void run(const QString &sql, const QVariantList &params = {});
    QVariant value(const QString &sql, const QVariantList &params = {});

    // Owns the test database; init replaces it before each test.
    std::unique_ptr<TestDatabase> m_test;
    // The connection made from m_test, which run and value use.
    std::unique_ptr<Database> m_database;
};

void tst_Routines::run(const QString &sql, const QVariantList &params)
{
    // Uses the same queryValue call as value and discards what it returns.
    m_database->queryValue(sql, 0, params);
}

QVariant tst_Routines::value(const QString &sql, const QVariantList &params)
{
    // The 0 picks the first column, which the count(*), min and single-column selects in the tests
    // rely on. SQL null comes back as an invalid QVariant, which the tests check with isValid.
    return m_database->queryValue(sql, 0, params);
}

static Decimal money(const QVariant &value)
{
    // Reads a money column as Decimal so that comparisons keep an exact scale; in the tests
    // Decimal(750055, 2) stands for 7500.55.
    return value.value<Decimal>();
}

// Seven firms: 1 member; 2 admitted, then expelled; 3 nothing at all; 4 payments only;
// 5 admitted, then its fund amounts changed; 6 transferred; 7 expelled and admitted again.
void tst_Routines::init()
{
    // Makes a new TestDatabase for each test; QVERIFY stops the test at once if it could not be
    // made.
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    m_database = m_test->connect();
    // Reference rows the routines read. Decisions 1 to 4 are used below as admission, expulsion,
    // transfer and amount change, with effects 1, 2, 3 and 0. The single chv row (vv 100000, odo
    // 200000, 'С', 5000) is the only dues amount, so a firm whose vv and odo differ, such as firm
    // 5, cannot be billed.
    const char *setup[] = {
        "insert into subject (id, name) values (77, 'Москва')",
        "insert into decision (id, name, effect) values (1, 'Прием в члены', 1)",
        "insert into decision (id, name, effect) values (2, 'Исключение', 2)",
        "insert into decision (id, name, effect) values (3, 'Переход в другую СРО', 3)",
        "insert into decision (id, name, effect) values (4, 'Изменение взносов', 0)",
        "insert into pkind (id, name) values (1, 'Совет')",
        "insert into chv (vv, odo, virda, amount) values (100000, 200000, 'С', 5000)",
        "insert into post (id, name) values (1, 'Генеральный директор')",
        "insert into post (id, name) values (2, 'Главный инженер')",
        "insert into protocol (id, date_, business, kind) values (1, '2020-02-01', 'С', 1)",
        "insert into protocol (id, date_, business, kind) values (2, '2022-03-01', 'С', 1)",
        "insert into protocol (id, date_, business, kind) values (3, '2023-04-01', 'С', 1)",
    };
    for (const char *sql : setup)
        run(QString::fromUtf8(sql));
    // Short names run backwards, from Я-7 for firm 1 to Я-1 for firm 7, so ordering by short name
    // lists firms 7 down to 1. Firm 1's inn is 7700000001, which the import test uses to find it.
    for (int id = 1; id <= 7; ++id) {
        run(QStringLiteral("insert into firm (id, opf, name, shortname, inn, ogrn) "
                           "values (?, 'ООО', ?, ?, ?, ?)"),
            {id, QStringLiteral("Фирма %1").arg(id), QStringLiteral("Я-%1").arg(8 - id),
             7700000000LL + id, 1027700000000LL + id});
    }
    // Columns in order: protocol id, date, firm, decision, rn, vv, odo, insurance date and
    // insurance sum. The protocol id and date match the three protocols above, which
    // keyChangesCascade relies on.
    const QString decision = QStringLiteral(
        "insert into p_i (id, date_, business, kind, firm_id, decision_id, rn, vv, odo, "
        "insure_date, insure_sum) values (?, ?, 'С', 1, ?, ?, ?, ?, ?, ?, ?)");
    const QVariant none;
    // Firm 5's amount-change row carries only vv 300000, so its odo stays 200000 from admission.
    // Firm 7's second admission gives rn 15 and no amounts, so its vv stays 100000 from the first
    // admission.
    const QList<QVariantList> decisions = {
        {1, QDate(2020, 2, 1), 1, 1, 10, 100000, 200000, QDate(2024, 5, 1), 1000000},
        {1, QDate(2020, 2, 1), 2, 1, 11, 100000, 200000, none, none},
        {2, QDate(2022, 3, 1), 2, 2, none, none, none, none, none},
        {1, QDate(2020, 2, 1), 5, 1, 12, 100000, 200000, QDate(2021, 1, 1), 500000},
        {2, QDate(2022, 3, 1), 5, 4, none, 300000, none, none, none},
        {1, QDate(2020, 2, 1), 6, 1, 13, 100000, 200000, none, none},
        {3, QDate(2023, 4, 1), 6, 3, none, none, none, none, none},
        {1, QDate(2020, 2, 1), 7, 1, 14, 100000, 200000, none, none},
        {2, QDate(2022, 3, 1), 7, 2, none, none, none, none, none},
        {3, QDate(2023, 4, 1), 7, 1, 15, none, none, none, none},
    };
    for (const QVariantList &row : decisions)
        run(decision, row);
    // Firm 4's single payment makes member(4) return a row even though the firm has no decisions.
    // It also adds 700 to the sum checked in memberLongAccount.
    run(QStringLiteral("insert into pay (firm_id, paydate, kind, cost) values (4, '2024-01-10', "
                       "'членские', 700)"));
}

void tst_Routines::memberState_data()
{
    // Every expected column except firm is a QVariant, so a default QVariant can stand for SQL
    // null.
    QTest::addColumn<int>("firm");
    QTest::addColumn<QVariant>("rn");
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<QVariant>("enterDate");
    QTest::addColumn<QVariant>("vv");
    QTest::addColumn<QVariant>("insureDate");

    const QVariant none;
    const QVariant active = QStringLiteral("действующий");
    const QVariant departed = QStringLiteral("выбывший");
    // Firm 1 was admitted once, so its number, date, amounts and insurance date all come from that
    // one decision.
    QTest::newRow("member") << 1 << QVariant(10) << active << QVariant(QDate(2020, 2, 1))
                            << QVariant(100000) << QVariant(QDate(2024, 5, 1));
    // Expulsion sets the state to departed but keeps rn, entry date and vv from admission; no
    // insurance date was given.
    QTest::newRow("expelled keeps its number") << 2 << QVariant(11) << departed
                                               << QVariant(QDate(2020, 2, 1)) << QVariant(100000)
                                               << none;
    // A firm with payments but no decisions still gets a row, with every membership field null.
    QTest::newRow("payments only") << 4 << none << none << none << none << none;
    // The later amount change replaces vv with 300000, while rn, entry date and insurance date
    // stay from admission.
    QTest::newRow("changed amounts") << 5 << QVariant(12) << active << QVariant(QDate(2020, 2, 1))
                                     << QVariant(300000) << QVariant(QDate(2021, 1, 1));
    QTest::newRow("transferred") << 6 << QVariant(13) << departed << QVariant(QDate(2020, 2, 1))
                                 << QVariant(100000) << none;
    // The 2023 readmission brings in rn 15 and the new entry date; vv 100000 carries over from the
    // first admission.
    QTest::newRow("admitted again") << 7 << QVariant(15) << active << QVariant(QDate(2023, 4, 1))
                                    << QVariant(100000) << none;
}

void tst_Routines::memberState()
{
    QFETCH(int, firm);
    Transaction transaction(*m_database);
    Query query(transaction);
    query.setSql(QStringLiteral("select * from member(?)"));
    query.setParameters({firm});
    query.execute();
    QVERIFY(query.next());
    // member returns 16 columns, read here by their upper-case names.
    QCOMPARE(query.columnCount(), 16);
    QTEST(query.value(QStringLiteral("RN")), "rn");
    QTEST(query.value(QStringLiteral("STATE")), "state");
    QTEST(query.value(QStringLiteral("ENTER_DATE")), "enterDate");
    QTEST(query.value(QStringLiteral("VV")), "vv");
    QTEST(query.value(QStringLiteral("INSURE_DATE")), "insureDate");
    // Exactly one row per firm.
    QVERIFY(!query.next());
}

void tst_Routines::memberAccount()
{
    // Dates are relative to today, so the split between due and not-yet-due bills holds whenever
    // the test runs.
    const QDate today = QDate::currentDate();
    // Only the two past monthly bills count. BILL_CHV is 5000 + 5000 = 10000.00 and PAID_CHV is
    // 7500.55. BALANS_CHV is paid minus billed: 7500.55 - 10000.00 = -2499.45. Bills are stored
    // with a negative cost but reported as positive sums. The 'вст' payment appears in none of the
    // checked sums.
    const QList<QVariantList> rows = {
        {today.addMonths(-2), QStringLiteral("членские"), QStringLiteral("-5000")},
        {today.addMonths(-1), QStringLiteral("членские"), QStringLiteral("-5000")},
        {today.addMonths(1), QStringLiteral("членские"), QStringLiteral("-5000")}, // not due yet
        {today.addMonths(-1), QStringLiteral("членские"), QStringLiteral("7500.55")},
        {today.addYears(-1), QStringLiteral("ВВ"), QStringLiteral("-100000")},
        {today.addYears(-1), QStringLiteral("ВВ"), QStringLiteral("100000")},
        {today.addYears(-1), QStringLiteral("ОДО"), QStringLiteral("-200000")},
        {today.addYears(-1), QStringLiteral("ОДО"), QStringLiteral("50000.01")},
        {today.addYears(-1), QStringLiteral("вст"), QStringLiteral("10000")},
    };
    for (const QVariantList &row : rows) {
        // Costs are passed as text and arrive as exact amounts, as the two-place comparisons below
        // show.
        run(QStringLiteral("insert into pay (firm_id, paydate, kind, cost) values (1, ?, ?, ?)"),
            row);
    }
    Transaction transaction(*m_database);
    Query query(transaction);
    query.setSql(QStringLiteral("select * from member(1)"));
    query.execute();
    QVERIFY(query.next());
    QCOMPARE(money(query.value(QStringLiteral("BILL_CHV"))), Decimal(1000000, 2));
    QCOMPARE(money(query.value(QStringLiteral("PAID_CHV"))), Decimal(750055, 2));
    QCOMPARE(money(query.value(QStringLiteral("BALANS_CHV"))), Decimal(-249945, 2));
    QCOMPARE(money(query.value(QStringLiteral("BILL_VV"))), Decimal(10000000, 2));
    QCOMPARE(money(query.value(QStringLiteral("PAID_VV"))), Decimal(10000000, 2));
    QCOMPARE(money(query.value(QStringLiteral("BILL_ODO"))), Decimal(20000000, 2));
    QCOMPARE(money(query.value(QStringLiteral("PAID_ODO"))), Decimal(5000001, 2));
    // The balance column is declared with scale 2; it is not merely returned with two places.
    QCOMPARE(query.columns()[query.columnIndex(QStringLiteral("BALANS_CHV"))].scale, 2);

    // a member without any bill or payment has zero figures
    QCOMPARE(money(value(QStringLiteral("select balans_chv from member(5)"))), Decimal(0, 2));
}

void tst_Routines::memberRowsPerFirm()
{
    // Firm 3 has neither decisions nor payments, so member gives it no row at all; every other
    // seeded firm gets exactly one.
    QCOMPARE(value(QStringLiteral("select count(*) from member(3)")), QVariant(qlonglong(0)));
    for (int firm : {1, 2, 4, 5, 6, 7})
        QCOMPARE(value(QStringLiteral("select count(*) from member(?)"), {firm}),
                 QVariant(qlonglong(1)));
}

// More account rows than a 16-bit count holds: the firm still has its row and its sums.
void tst_Routines::memberLongAccount()
{
    // One server-side loop writes 40000 one-unit payments in a single statement instead of 40000
    // round trips.
    run(QStringLiteral("execute block as declare i integer = 0; begin "
                       "while (i < 40000) do begin "
                       "insert into pay (firm_id, paydate, kind, cost) "
                       "values (4, '2024-01-10', 'членские', 1); "
                       "i = i + 1; end end"));
    // The 40000 rows plus firm 4's seeded payment make 40001, which is more than 32767.
    QCOMPARE(value(QStringLiteral("select count(*) from pay where firm_id = 4")),
             QVariant(qlonglong(40001)));
    QCOMPARE(value(QStringLiteral("select count(*) from member(4)")), QVariant(qlonglong(1)));
    // 40000 × 1 + 700 = 40700.00.
    QCOMPARE(money(value(QStringLiteral("select paid_chv from member(4)"))), Decimal(4070000, 2));
    // the register reads every firm with its member row
    QCOMPARE(value(QStringLiteral("select count(*) from firm left join member(firm.id) on 1=1")),
             QVariant(qlonglong(7)));
}

void tst_Routines::firmRegister()
{
    // Firm 1 gets two staff members. The register's boss is the person with the lowest post_id, so
    // Иванов (post 1) is chosen over Петров (post 2).
    run(QStringLiteral("insert into person (f, i, o, post_id, firm_id) values ('Петров', 'Пётр', 'Петрович', 2, 1)"));
    run(QStringLiteral("insert into person (f, i, o, post_id, firm_id) values ('Иванов', 'Иван', 'Иванович', 1, 1)"));
    // %1 takes each case's where clause. :bf is a named parameter matched against chv.virda, so
    // the dues amount joins only for a firm whose vv and odo equal those of a chv row.
    const QString base = QStringLiteral(
        "SELECT firm.*, chv.amount chvmount, (select f||' '||i||' '||o from person where "
        "firm_id=firm.id order by post_id rows 1) boss, member.* FROM FIRM left join "
        "member(firm.id) on 1=1 left join chv on chv.vv= member.vv and chv.odo= member.odo "
        "and chv.virda=:bf %1 order by upper(firm.shortname)");
    struct Case
    {
        QString where;
        QList<int> firms; // in register order: short names run Я-7 .. Я-1
    };
    // With no filter all seven firms are listed. rn>0 drops firms 4 and 3, whose rn is null.
    // Adding the active state keeps 1, 5 and 7 and drops the departed firms 2 and 6.
    const Case cases[] = {
        {QString(), {7, 6, 5, 4, 3, 2, 1}},
        {QStringLiteral("where member.rn>0"), {7, 6, 5, 2, 1}},
        {QStringLiteral("where member.rn>0 and state='действующий'"), {7, 5, 1}},
    };
    for (const Case &c : cases) {
        Transaction transaction(*m_database);
        Query query(transaction);
        query.setSql(base.arg(c.where));
        query.setParameter(QStringLiteral("bf"), QStringLiteral("С"));
        query.execute();
        QList<int> firms;
        while (query.next()) {
            const int id = query.value(QStringLiteral("ID")).toInt();
            firms.append(id);
            if (id == 1) {
                // Firm 1's vv 100000 and odo 200000 match the chv row, which gives 5000.
                QCOMPARE(query.value(QStringLiteral("CHVMOUNT")), QVariant(5000));
                QCOMPARE(query.value(QStringLiteral("BOSS")),
                         QVariant(QStringLiteral("Иванов Иван Иванович")));
            } else if (id == 5) {
                // Firm 5's vv is 300000 after the change, so no chv row matches.
                QVERIFY(!query.value(QStringLiteral("CHVMOUNT")).isValid()); // no dues row
            } else if (id == 3) {
                // Firm 3 has no member row and no persons, so both joined values are null.
                QVERIFY(!query.value(QStringLiteral("RN")).isValid());
                QVERIFY(!query.value(QStringLiteral("BOSS")).isValid());
            }
        }
        // The comparison includes order, so the sort by upper(shortname) is checked as well as the
        // set of firms.
        QCOMPARE(firms, c.firms);
    }
}

void tst_Routines::addBills()
{
    const QDate today = QDate::currentDate();
    // Counts the months from the current one through December; in April that is 12 - 4 + 1 = 9.
    const int fromCurrent = 12 - today.month() + 1;
    // Shift -1 bills from the current month; shift 0, used below, starts at the next month.
    run(QStringLiteral("EXECUTE PROCEDURE ADD_BILLS (?, ?)"), {1, -1});
    QCOMPARE(value(QStringLiteral("select count(*) from pay where firm_id = 1")),
             QVariant(qlonglong(fromCurrent)));
    // a month is never billed twice
    run(QStringLiteral("EXECUTE PROCEDURE ADD_BILLS (?, ?)"), {1, -1});
    // Both shifts are run again; the count staying at fromCurrent shows that months already billed
    // are skipped.
    run(QStringLiteral("EXECUTE PROCEDURE ADD_BILLS (?, ?)"), {1, 0});
    QCOMPARE(value(QStringLiteral("select count(*) from pay where firm_id = 1")),
             QVariant(qlonglong(fromCurrent)));

    Transaction transaction(*m_database);
    Query bills(transaction);
    bills.setSql(QStringLiteral("select paydate, kind, cost, bf, y, descr from pay "
                                "where firm_id = 1 order by paydate"));
    bills.execute();
    int month = today.month();
    while (bills.next()) {
        // There is one bill per month from the current month on. Each is dated the 1st, costs
        // -5000.00 from the chv amount, and carries today's year and the 'С' mark.
        QCOMPARE(bills.value(0), QVariant(QDate(today.year(), month, 1)));
        QCOMPARE(bills.value(1), QVariant(QStringLiteral("членские")));
        QCOMPARE(money(bills.value(2)), Decimal(-500000, 2));
        QCOMPARE(bills.value(3), QVariant(QStringLiteral("С")));
        QCOMPARE(bills.value(4), QVariant(today.year()));
        QVERIFY(bills.value(5).toString().startsWith(QStringLiteral("Членские взносы за ")));
        ++month;
    }
    // month ends at 13 only if the bills reached December with no gap.
    QCOMPARE(month, 13);
    transaction.commit();

    // from the next month on
    run(QStringLiteral("EXECUTE PROCEDURE ADD_BILLS (?, ?)"), {7, 0});
    // Firm 7 is active again with vv 100000 and odo 200000, so it can be billed. Shift 0 gives one
    // month fewer than fromCurrent, which is none in December.
    QCOMPARE(value(QStringLiteral("select count(*) from pay where firm_id = 7")),
             QVariant(qlonglong(fromCurrent - 1)));
    // In December nothing is billed and min(paydate) would be null, so the date is checked only in
    // earlier months.
    if (today.month() < 12) {
        QCOMPARE(value(QStringLiteral("select min(paydate) from pay where firm_id = 7")),
                 QVariant(QDate(today.year(), today.month() + 1, 1)));
    }
}

void tst_Routines::addBillsRefuses_data()
{
    QTest::addColumn<int>("firm");
    // exception is the name of the user exception, and text is a fragment that must appear in its
    // message.
    QTest::addColumn<QString>("exception");
    QTest::addColumn<QString>("text");
    // Firm 5 is active, but its vv 300000 together with odo 200000 matches no chv row.
    QTest::newRow("no dues for its amounts") << 5 << "E_NO_DUES"
                                             << "У фирмы нет членских взносов: для её взносов в КФ (ВВ 300000, ОДО 200000)";
    // Firm 3 has no member row, so both amounts are reported as not given.
    QTest::newRow("no membership data") << 3 << "E_NO_DUES" << "(ВВ не указан, ОДО не указан)";
    // Firm 2 was expelled, so billing is refused with a different exception.
    QTest::newRow("departed firm") << 2 << "E_FIRM_LEFT" << "Фирма выбыла из ВИРДА";
}

void tst_Routines::addBillsRefuses()
{
    QFETCH(int, firm);
    QFETCH(QString, exception);
    QFETCH(QString, text);
    try {
        run(QStringLiteral("EXECUTE PROCEDURE ADD_BILLS (?FIRM_ID, ?SHIFT)"), {firm, -1});
        // Reached only if the procedure returns without raising.
        QFAIL("bills were written");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), ErrorKind::UserException);
        QCOMPARE(error.objectName(), exception);
        // If the fragment is missing, the full message is printed.
        QVERIFY2(error.userText().contains(text), qPrintable(error.userText()));
    }
    // A refused call leaves no bill rows behind; bills are the rows with negative cost.
    QCOMPARE(value(QStringLiteral("select count(*) from pay where firm_id = ? and cost < 0"),
                   {firm}),
             QVariant(qlonglong(0)));
}

// Two billings of one firm at the same moment: the second is refused while the first holds
// the firm, and once the first is committed a billing finds every month billed.
void tst_Routines::addBillsOnceAtATime()
{
    const int firm = 1;
    // Starts firm 1 with no bills, so the final count is exactly what this test billed.
    run(QStringLiteral("delete from pay where firm_id = ? and cost < 0"), {firm});
    // A second connection from the same settings, apart from m_database, so the two billings run
    // in different transactions.
    Database other(m_test->settings());
    other.open();
    Transaction first(*m_database, Transaction::defaultParameters());
    Query billing(first);
    billing.setSql(QStringLiteral("EXECUTE PROCEDURE ADD_BILLS (?, ?)"));
    billing.setParameters({firm, -1});
    // The first billing runs but is not committed, so it still holds firm 1.
    billing.execute();
    try {
        other.queryValue(QStringLiteral("EXECUTE PROCEDURE ADD_BILLS (?, ?)"), 0, {firm, -1});
        QFAIL("the firm was billed twice at once");
    } catch (const Error &error) {
        // The second call fails with a lock conflict instead of waiting or writing duplicate
        // bills.
        QCOMPARE(error.kind(), ErrorKind::LockConflict);
    }
    first.commit();
    // After the commit the same call succeeds but adds nothing, so the count is still one bill per
    // month from now to December.
    other.queryValue(QStringLiteral("EXECUTE PROCEDURE ADD_BILLS (?, ?)"), 0, {firm, -1});
    QCOMPARE(value(QStringLiteral("select count(*) from pay where firm_id = ? and cost < 0"), {firm}),
             QVariant(qlonglong(12 - QDate::currentDate().month() + 1)));
}

void tst_Routines::filledKeysAndYears()
{
    Transaction transaction(*m_database);
    Query insert(transaction);
    // ID and Y are not set on the first run, so the server fills the key and takes Y from the year
    // of PAYDATE, 2023.
    insert.setSql(QStringLiteral(
        "INSERT INTO PAY (ID, FIRM_ID, PAYDATE, KIND, COST, DESCR, BF, Y) VALUES (:ID, "
        ":FIRM_ID, :PAYDATE, :KIND, :COST, :DESCR, :BF, :Y) returning id, y"));
    insert.setParameter(QStringLiteral("FIRM_ID"), 1);
    insert.setParameter(QStringLiteral("PAYDATE"), QDate(2023, 12, 31));
    insert.setParameter(QStringLiteral("KIND"), QStringLiteral("вст"));
    insert.setParameter(QStringLiteral("COST"), QStringLiteral("10"));
    insert.execute();
    const int first = insert.value(0).toInt();
    QVERIFY(first > 0);
    QCOMPARE(insert.value(1), QVariant(2023));

    // a key and a year given are kept
    insert.setParameter(QStringLiteral("ID"), 1000);
    // The same query runs again with the earlier parameters still set, so only ID and Y differ. Y
    // 2024 is kept even though PAYDATE falls in 2023.
    insert.setParameter(QStringLiteral("Y"), 2024);
    insert.execute();
    QCOMPARE(insert.value(0), QVariant(1000));
    QCOMPARE(insert.value(1), QVariant(2024));

    Query person(transaction);
    person.setSql(QStringLiteral(
        "INSERT INTO PERSON( ID, F, I, O, PHONE, CELLPHONE, POST_ID, COMMENT, FIRM_ID, NRS_ID, "
        "RETRAINING ) VALUES( :ID, :F, :I, :O, :PHONE, :CELLPHONE, :POST_ID, :COMMENT, "
        ":FIRM_ID, :NRS_ID, :RETRAINING ) returning id"));
    person.setParameter(QStringLiteral("F"), QStringLiteral("Сидоров"));
    // Only F and PHONE are set. The phone 84951234567 does not fit in 32 bits, so it is passed as
    // a 64-bit integer.
    person.setParameter(QStringLiteral("PHONE"), QVariant(qlonglong(84951234567LL)));
    person.execute();
    // The person key is filled in the same way as the payment key.
    QVERIFY(person.value(0).toInt() > 0);
    transaction.commit();
}

void tst_Routines::reimportReplacesYear()
{
    // an import writes no year; running it again deletes the year's payments first
    const QString import = QStringLiteral(
        "insert into pay (firm_id, paydate, descr, cost, kind) values ((select id from firm "
        "where inn='%1'), '%2', 'оплата', %3, 'членские')");
    run(import.arg(7700000001LL).arg(QStringLiteral("15.03.2024")).arg(QStringLiteral("1500.50")));
    run(import.arg(7700000001LL).arg(QStringLiteral("20.12.2024")).arg(QStringLiteral("99.99")));
    run(import.arg(7700000001LL).arg(QStringLiteral("10.01.2025")).arg(QStringLiteral("1")));
    // Y was filled from each date, so this deletes only the March and December 2024 payments; the
    // January 2025 one stays.
    run(QStringLiteral("delete from pay where cost>0 and y=2024"));
    QCOMPARE(value(QStringLiteral("select count(*) from pay where firm_id = 1")),
             QVariant(qlonglong(1)));
    QCOMPARE(value(QStringLiteral("select y from pay where firm_id = 1")), QVariant(2025));
}

void tst_Routines::personAssessment()
{
    // nextnok is lastnok plus five years: 2021-06-15 gives 2026-06-15.
    run(QStringLiteral("insert into person (id, f, firm_id, lastnok) values (1, 'А', 1, '2021-06-15')"));
    run(QStringLiteral("insert into person (id, f, firm_id) values (2, 'Б', 1)"));
    QCOMPARE(value(QStringLiteral("select nextnok from person where id = 1")),
             QVariant(QDate(2026, 6, 15)));
    // A person with no lastnok has no nextnok.
    QVERIFY(!value(QStringLiteral("select nextnok from person where id = 2")).isValid());
    // Setting lastnok by update recomputes nextnok. 29 February 2024 plus five years lands in
    // 2029, which has no leap day, so the result is 28 February.
    run(QStringLiteral("update person set lastnok = '2024-02-29' where id = 2"));
    QCOMPARE(value(QStringLiteral("select nextnok from person where id = 2")),
             QVariant(QDate(2029, 2, 28)));
}

void tst_Routines::fullAddress()
{
    // The address is built from the postal code, the subject name found by subjectid, the city,
    // the street with its spaces trimmed, 'д.' with number and 'оф.' with flat. The empty building
    // adds nothing.
    run(QStringLiteral("update firm set postalcode = 101000, subjectid = 77, city = 'Москва', "
                       "street = ' ул. Ленина ', number = 5, building = '', flat = '12' "
                       "where id = 1"));
    QCOMPARE(value(QStringLiteral("select adress from firm where id = 1")),
             QVariant(QStringLiteral("101000, Москва, Москва, ул. Ленина, д. 5, оф. 12")));
    // Renaming the subject rewrites the address of any firm that points to it.
    run(QStringLiteral("update subject set name = 'г. Москва' where id = 77"));
    QCOMPARE(value(QStringLiteral("select adress from firm where id = 1")),
             QVariant(QStringLiteral("101000, г. Москва, Москва, ул. Ленина, д. 5, оф. 12")));
    // what the user writes into the address is replaced
    run(QStringLiteral("update firm set adress = 'что угодно', postalcode = null, city = null where id = 1"));
    // With postal code and city null, both drop out along with their commas, and the text written
    // into adress is replaced.
    QCOMPARE(value(QStringLiteral("select adress from firm where id = 1")),
             QVariant(QStringLiteral("г. Москва, ул. Ленина, д. 5, оф. 12")));
    // Firm 2 has no address parts and gets a string value, not the invalid QVariant that stands
    // for SQL null.
    QCOMPARE(value(QStringLiteral("select adress from firm where id = 2")), QVariant(QString()));
}

void tst_Routines::dictionaries()
{
    Transaction transaction(*m_database);
    Query list(transaction);
    // Dictionary tables are those whose rdb$description contains '(словарь)'; the title is the
    // text before that mark.
    list.setSql(QStringLiteral(
        "select cast(left (rdb$description, position('(словарь)' in rdb$description)-1) as "
        "varchar(50)) title, rdb$relation_name name from rdb$relations r where "
        "r.rdb$description containing '(словарь)' order by 1"));
    list.execute();
    QStringList tables;
    while (list.next()) {
        // rdb$relation_name is padded with spaces, so it is trimmed before being used as a name.
        const QString table = list.value(1).toString().trimmed();
        tables.append(table);
        QVERIFY(!list.value(0).toString().trimmed().isEmpty());
        // Runs through value while the list query is still open. list() joins the primary-key
        // column names with ';' and gives nothing when the table has no primary key.
        const QVariant keys = value(QStringLiteral(
            "select list(trim(RDB$FIELD_NAME),';') from rdb$index_segments where "
            "RDB$INDEX_NAME = ( select RDB$INDEX_NAME from RDB$RELATION_CONSTRAINTS where "
            "rdb$relation_name = '%1' and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY')").arg(table));
        // Each dictionary must have a primary key; on failure the table name is shown.
        QVERIFY2(!keys.toString().isEmpty(), qPrintable(table));
    }
    tables.sort();
    // Sorting makes the comparison independent of the query's title order; exactly these eleven
    // tables carry the mark.
    QCOMPARE(tables, (QStringList{"BUSINESS_FIELD", "CHECKKIND", "CHV", "DECISION", "INSURER",
                                  "NP", "OPF", "PAY_KIND", "PKIND", "POST", "SUBJECT"}));
}

void tst_Routines::keyChangesCascade()
{
    // Changes both the id and the date of protocol 2; its three decisions, for firms 2, 5 and 7,
    // follow the new key.
    run(QStringLiteral("UPDATE PROTOCOL SET ID = 9, DATE_ = '2022-03-02' WHERE ID = 2 and "
                       "DATE_ = '2022-03-01' and BUSINESS = 'С' and KIND = 1"));
    QCOMPARE(value(QStringLiteral("select count(*) from p_i where id = 9 and date_ = '2022-03-02'")),
             QVariant(qlonglong(3)));
    // a protocol with decisions cannot be deleted
    try {
        // Once decisions point to the protocol, deleting it fails on the foreign key instead of
        // cascading.
        run(QStringLiteral("delete from protocol where id = 9"));
        QFAIL("a protocol with decisions was deleted");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), ErrorKind::ForeignKey);
    }

    run(QStringLiteral("insert into checkkind (id, name) values (1, 'Плановая')"));
    // An order with id 5 for 2024, which the check row below refers to by ord_id and ord_y.
    run(QStringLiteral("INSERT INTO ORD( BF, ID, Y, DATE_ ) VALUES( 'С', 5, 2024, '2024-02-01' )"));
    run(QStringLiteral("insert into firmcheck (ord_id, ord_y, firm_id, bf, n, kind) values "
                       "(5, 2024, 1, 'С', '1', 1)"));
    // The new id carries over into firmcheck.ord_id.
    run(QStringLiteral("UPDATE ORD SET ID = 6 WHERE BF = 'С' and DATE_ = '2024-02-01'"));
    QCOMPARE(value(QStringLiteral("select ord_id from firmcheck where firm_id = 1")), QVariant(6));
    // an order without a number or year gets them from the generator and its date
    run(QStringLiteral("INSERT INTO ORD( BF, DATE_ ) VALUES( 'С', '2025-02-01' )"));
    // y is 2025, taken from the date '2025-02-01'.
    QCOMPARE(value(QStringLiteral("select y from ord where date_ = '2025-02-01'")), QVariant(2025));
}

void tst_Routines::reportColumnsByPosition()
{
    // The row is inserted by column name but read back by position.
    run(QStringLiteral("insert into ibe$reports (ibe$report_id, ibe$report_name, "
                       "ibe$report_parent_id) values (1, 'Счет', 3)"));
    Transaction transaction(*m_database);
    Query query(transaction);
    query.setSql(QStringLiteral("select * from ibe$reports r where r.ibe$report_id=1"));
    query.execute();
    QVERIFY(query.next());
    // Column 0 is the id and column 2 the name, so code that reads this table by index depends on
    // this order.
    QCOMPARE(query.columns()[0].name, QStringLiteral("IBE$REPORT_ID"));
    QCOMPARE(query.columns()[2].name, QStringLiteral("IBE$REPORT_NAME"));
    QCOMPARE(query.value(2), QVariant(QStringLiteral("Счет")));
    // columnIndex gives a non-negative index for a column that exists, here COPIES.
    QVERIFY(query.columnIndex(QStringLiteral("COPIES")) >= 0);
}

// Builds a main without a GUI application that runs every private slot of tst_Routines.
QTEST_GUILESS_MAIN(tst_Routines)
#include "tst_routines.moc"
