#include "TestDatabase.h"

#include "firms/PaymentImport.h"
#include "firms/TdlgUnmatched.h"

#include "platform/accounting/PaymentReader.h"
#include "platform/db/DataSet.h"
#include "platform/grid/DBGrid.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/UserError.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

using namespace Firms;

namespace {

// An accounting source that hands over the movements it is given, and fails where told.
class ListedMovements : public Accounting::PaymentReader
{
public:
    std::vector<Accounting::Movement> movements;
    int failAt = -1; // the movement before which reading fails

    void read(int, const Take &take) override
    {
        for (int index = 0; index < int(movements.size()); ++index) {
            if (index == failAt)
                throw Accounting::ReadError(QStringLiteral("Нет связи с 1С"));
            if (!take(movements[size_t(index)]))
                return;
        }
    }
    QString sourceName() const override { return QStringLiteral("список"); }
};

Accounting::Movement movement(const QString &inn, qint64 kopecks, const QString &text,
                              const QDateTime &moment = QDateTime(QDate(2024, 3, 5), QTime(12, 0)),
                              const QString &debit = QStringLiteral("51"),
                              const QString &credit = QStringLiteral("76.09"))
{
    Accounting::Movement made;
    made.moment = moment;
    made.amount = kopecks;
    made.debitAccount = debit;
    made.creditAccount = credit;
    made.inn = inn;
    made.payer = QStringLiteral("Плательщик");
    made.text = text;
    return made;
}

} // namespace

// Payments imported into the firms' accounts on a real database.
class tst_PaymentImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void accountingKinds_data();
    void accountingKinds();
    void bankKinds_data();
    void bankKinds();
    void accountPairs_data();
    void accountPairs();
    void rowsAsStored();
    void unmatchedRowsKeptForReview();
    void repeatedImportReplacesOnlyItsOwnRows();
    void failureChangesNothing_data();
    void failureChangesNothing();
    void yearEnds();
    void reviewWindowAssigns();

private:
    QString payments(const QString &where = QStringLiteral("1=1")) const;

    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<Db::Database> m_database;
};

void tst_PaymentImport::init()
{
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    m_database = m_test->connect();
    for (const char *sql : {
             "insert into firm (id, opf, name, shortname, inn, ogrn) values "
             "(1, 'ООО', 'Альфа', 'Альфа', 7700000001, 1)",
             "insert into firm (id, opf, name, shortname, inn, ogrn) values "
             "(2, 'ООО', 'Бета', 'Бета', 7700000002, 2)",
             "insert into firm (id, opf, name, shortname, inn, ogrn) values "
             "(3, 'ООО', 'Гамма', 'Гамма', 7700000003, 3)",
             "insert into firm (id, opf, name, shortname, inn, ogrn) values "
             "(4, 'ООО', 'Гамма-2', 'Гамма-2', 7700000003, 4)",
             // typed by hand, and a bill: neither is the import's
             "insert into pay (id, firm_id, paydate, kind, cost, descr) values "
             "(1, 1, '2024-02-01', 'членские', 700, 'наличными')",
             "insert into pay (id, firm_id, paydate, kind, cost) values "
             "(2, 1, '2024-01-01', 'членские', -5000)",
             "set generator GEN_PAY_ID to 100"})
        m_database->queryValue(QString::fromUtf8(sql));
}

void tst_PaymentImport::cleanup()
{
    m_database.reset();
    m_test.reset();
}

QString tst_PaymentImport::payments(const QString &where) const
{
    return m_database->queryValue(QStringLiteral(
        "select list(firm_id || ' ' || paydate || ' ' || kind || ' ' || cost || ' ' || "
        "coalesce(source, '-'), '; ') from (select * from pay where %1 order by firm_id, "
        "paydate, cost)").arg(where)).toString();
}

void tst_PaymentImport::accountingKinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::newRow("dues") << "Членские взносы за март" << "членские";
    QTest::newRow("entrance") << "Вступительный взнос" << "вст";
    QTest::newRow("compensation fund") << "взнос в компенсационный фонд" << "ОДО";
    QTest::newRow("fund ВВ in capitals") << "взнос в КФ ВВ" << "ВВ";
    QTest::newRow("ОДО tested after вст") << "вст. взнос одо" << "ОДО";
    QTest::newRow("targeted, whatever else") << "Целевой взнос ВВ" << "";
}

void tst_PaymentImport::accountingKinds()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QCOMPARE(accountingKind(text), kind);
}

void tst_PaymentImport::bankKinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::newRow("dues") << "Членские взносы за 1 кв." << "членские";
    QTest::newRow("ОДО after КФ") << "Взнос в КФ (ОДО)" << "ОДО";
    QTest::newRow("КФ in capitals only") << "взнос в кф" << "";
    QTest::newRow("ВВ") << "Взнос ВВ" << "ВВ";
    QTest::newRow("targeted") << "Целевой членский взнос" << "";
    QTest::newRow("no kind") << "Оплата по счету 15" << "";
}

void tst_PaymentImport::bankKinds()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QCOMPARE(bankKind(text), kind);
}

void tst_PaymentImport::accountPairs_data()
{
    QTest::addColumn<QString>("debit");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<int>("taken");
    QTest::newRow("bank account") << "51" << "76.09" << 1;
    QTest::newRow("bank deposit") << "55.04" << "76.09" << 1;
    QTest::newRow("another credit") << "51" << "76.5" << 0;
    QTest::newRow("another debit") << "50" << "76.09" << 0;
}

void tst_PaymentImport::accountPairs()
{
    QFETCH(QString, debit);
    QFETCH(QString, credit);
    QFETCH(int, taken);
    ListedMovements source;
    source.movements = {movement(QStringLiteral("7700000002"), 100000, QStringLiteral("взнос"),
                                 QDateTime(QDate(2024, 3, 5), QTime()), debit, credit)};
    const ImportResult result =
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    QCOMPARE(result.taken, taken);
    QCOMPARE(result.stored, taken);
}

// Kinds, exact amounts, dates, texts (a quote intact), the bank's business field and source.
void tst_PaymentImport::rowsAsStored()
{
    ListedMovements accounting;
    accounting.movements = {
        movement(QStringLiteral("7700000002"), 1234567, QStringLiteral("Членские ООО 'Ромашка'"),
                 QDateTime(QDate(2024, 3, 5), QTime(0, 0))),
        movement(QStringLiteral(" 7700000002/770001001 "), 10, QStringLiteral("Взнос в КФ ВВ")),
        movement(QStringLiteral("7700000002"), 500, QStringLiteral("целевой")),
    };
    const ImportResult result =
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(accounting);
    QCOMPARE(result.taken, 3);
    QCOMPARE(result.stored, 2);
    QCOMPARE(payments(QStringLiteral("firm_id = 2")),
             QStringLiteral("2 2024-03-05 ВВ 0.10 1С 8; 2 2024-03-05 членские 12345.67 1С 8"));
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select descr from pay where firm_id = 2 and kind = 'членские'")).toString(),
             QStringLiteral("членские ооо 'ромашка'"));
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select count(*) from pay where firm_id = 2 and y = 2024 and bf is null")).toInt(),
             2);
    QVERIFY2(result.statements.constFirst().contains(QStringLiteral("''ромашка''")),
             qPrintable(result.statements.constFirst()));
    // the log staff read: date, firm, amount and kind of each payment
    QCOMPARE(result.log.constFirst(),
             QString::fromUtf8("5 мар 2024  Бета  12\u00A0345,67  членские"));

    ListedMovements bank;
    bank.movements = {movement(QStringLiteral("7700000001"), 300000,
                               QStringLiteral("Членские взносы ООО \"Альфа\""), {}, {}, {})};
    bank.movements[0].moment = QDateTime(QDate(2024, 4, 1), QTime());
    const ImportResult banked =
        PaymentImport(*m_database, PaymentSource::BankStatement, 2024).run(bank);
    QCOMPARE(banked.stored, 1);
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select descr || '|' || bf from pay where source = 'банк'")).toString(),
             QStringLiteral("Членские взносы ООО \"Альфа\"|С"));
}

// A payer no single firm has goes to the review list, never to another firm: a number that
// is no number, one nobody has, one two firms have.
void tst_PaymentImport::unmatchedRowsKeptForReview()
{
    ListedMovements source;
    source.movements = {movement(QStringLiteral("0 or id=3"), 100, QStringLiteral("членские")),
                        movement(QString(60, QLatin1Char('9')), 50, QStringLiteral("членские")),
                        movement(QStringLiteral("7799999999"), 200, QStringLiteral("членские")),
                        movement(QStringLiteral("7700000003"), 300, QStringLiteral("членские")),
                        movement(QStringLiteral("7700000001"), 400, QStringLiteral("членские"))};
    const ImportResult result =
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    QCOMPARE(result.stored, 1);
    QCOMPARE(result.unmatched, 4);
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select count(*) from pay where firm_id in (3, 4)")).toInt(), 0);
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select list(inn || ':' || cost, ' ') from (select * from pay_unmatched "
                 "where cost > 0.5 order by cost)")).toString(),
             QStringLiteral("0 or id=3:1.00 7799999999:2.00 7700000003:3.00"));
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select reason from pay_unmatched where cost = 3")).toString(),
             QStringLiteral("Не разнесено: несколько фирм с ИНН 7700000003"));

    // assigned to a firm, a payment is that firm's, and the next import does not list it again
    const int kept = m_database->queryValue(QStringLiteral(
        "select id from pay_unmatched where cost = 2")).toInt();
    assignUnmatchedPayment(*m_database, kept, 2);
    QCOMPARE(payments(QStringLiteral("firm_id = 2")), QStringLiteral("2 2024-03-05 членские 2.00 -"));
    const ImportResult again =
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    QCOMPARE(again.unmatched, 3);
    QCOMPARE(payments(QStringLiteral("firm_id = 2")), QStringLiteral("2 2024-03-05 членские 2.00 -"));
}

// Two runs leave one set; payments typed by hand, bills and the other source's rows stay.
void tst_PaymentImport::repeatedImportReplacesOnlyItsOwnRows()
{
    ListedMovements bank;
    bank.movements = {movement(QStringLiteral("7700000002"), 100, QStringLiteral("членские"))};
    PaymentImport(*m_database, PaymentSource::BankStatement, 2024).run(bank);
    ListedMovements accounting;
    accounting.movements = {movement(QStringLiteral("7700000001"), 200, QStringLiteral("членские")),
                            movement(QStringLiteral("7799999999"), 300, QStringLiteral("членские"))};
    for (int run = 0; run < 2; ++run)
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(accounting);
    QCOMPARE(payments(),
             QStringLiteral("1 2024-01-01 членские -5000.00 -; 1 2024-02-01 членские 700.00 -; "
                            "1 2024-03-05 членские 2.00 1С 8; 2 2024-03-05 членские 1.00 банк"));
    QCOMPARE(m_database->queryValue(QStringLiteral("select count(*) from pay_unmatched")).toInt(),
             1);
}

void tst_PaymentImport::failureChangesNothing_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("reading fails at row 50 000") << false;
    QTest::newRow("the user cancels") << true;
}

// A failure in the middle, or a cancel, leaves the year's earlier payments as they were and
// adds nothing.
void tst_PaymentImport::failureChangesNothing()
{
    QFETCH(bool, cancel);
    ListedMovements first;
    first.movements = {movement(QStringLiteral("7700000001"), 200, QStringLiteral("членские"))};
    PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(first);
    const QString before = payments();
    ListedMovements source;
    for (int row = 0; row < 50001; ++row)
        source.movements.push_back(movement(row % 2 ? QStringLiteral("7700000002")
                                                    : QStringLiteral("7799999999"),
                                            100 + row, QStringLiteral("членские")));
    if (!cancel)
        source.failAt = 50000;
    PaymentImport import(*m_database, PaymentSource::Accounting8, 2024);
    if (cancel) {
        QVERIFY_THROWS_EXCEPTION(Ui::UserError, import.run(source, [](int read) {
            return read < 40000;
        }));
    } else {
        QVERIFY_THROWS_EXCEPTION(Accounting::ReadError, import.run(source));
    }
    QCOMPARE(payments(), before);
    QCOMPARE(m_database->queryValue(QStringLiteral("select count(*) from pay_unmatched")).toInt(),
             0);
}

// The year is the whole of 31 December and nothing of the next year.
void tst_PaymentImport::yearEnds()
{
    ListedMovements source;
    source.movements = {
        movement(QStringLiteral("7700000001"), 100, QStringLiteral("членские"),
                 QDateTime(QDate(2024, 12, 31), QTime(23, 59))),
        movement(QStringLiteral("7700000001"), 200, QStringLiteral("членские"),
                 QDateTime(QDate(2025, 1, 1), QTime(0, 0)))};
    const ImportResult result =
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    QCOMPARE(result.stored, 1);
    QCOMPARE(payments(QStringLiteral("source is not null")),
             QStringLiteral("1 2024-12-31 членские 1.00 1С 8"));
}

// The review window lists what no single firm took; a firm chosen for one makes it that firm's
// payment, and the list follows.
void tst_PaymentImport::reviewWindowAssigns()
{
    ListedMovements source;
    source.movements = {movement(QStringLiteral("7799999999"), 200, QStringLiteral("членские")),
                        movement(QStringLiteral("7700000003"), 300, QStringLiteral("взнос ВВ"))};
    PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    TdlgUnmatched dialog(*m_database);
    Db::DataSet *listed = dialog.fdsUnmatched();
    QVERIFY(listed->isActive());
    listed->fetchAll();
    QCOMPARE(listed->rowCount(), 2);
    QVERIFY(listed->locate({QStringLiteral("INN")}, {QStringLiteral("7700000003")}));
    QSignalSpy assigned(&dialog, &TdlgUnmatched::assigned);
    QComboBox *firm = dialog.firmChooser();
    firm->setCurrentIndex(firm->findText(QStringLiteral("Гамма-2 (7700000003)")));
    QVERIFY(dialog.assignCurrent());
    QCOMPARE(assigned.size(), 1);
    QCOMPARE(assigned.constFirst().constFirst().toInt(), 4);
    listed->fetchAll();
    QCOMPARE(listed->rowCount(), 1);
    QCOMPARE(payments(QStringLiteral("firm_id = 4")), QStringLiteral("4 2024-03-05 ВВ 3.00 -"));
}

QTEST_MAIN(tst_PaymentImport)
#include "tst_paymentimport.moc"
