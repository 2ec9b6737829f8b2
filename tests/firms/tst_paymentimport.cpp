/*
 * Tests the payment import against a real test database. Movements come from an in-memory
 * accounting source or from bank statement files, run through PaymentImport, and the resulting pay
 * and pay_unmatched rows are read back with SQL. init seeds four firms (two of them sharing one
 * ИНН), two pay rows the import does not own, and a protocol entry. cleanup drops the connection
 * before the database. ListedMovements hands over given movements and can throw at a chosen index;
 * movement() builds one with defaults; documentsOf recounts a statement file's documents and
 * kopecks apart from the reader, so every count and sum can be checked against the file itself.
 */
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "firms/PaymentImport.h"
#include "firms/TdlgUnmatched.h"
#include "framework/TnxDBGridEhCenter.h"

#include "platform/accounting/BankExchangeReader.h"
#include "platform/accounting/CodePages.h"
#include "platform/accounting/PaymentReader.h"
#include "platform/db/DataSet.h"
#include "platform/grid/DBGrid.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/UserError.h"

#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Firms;

namespace {

// An accounting source that hands over the movements it is given, and fails where told.
class ListedMovements : public Accounting::PaymentReader
{
public:
    // Handed to take one by one in vector order; tests edit this list between runs to model
    // movements that change or disappear in the source.
    std::vector<Accounting::Movement> movements;
    // -1 never matches an index, so reading runs to the end; for example failAt = 2 hands over
    // movements 0 and 1 and then throws.
    int failAt = -1; // the movement before which reading fails

    // The first argument is ignored. Reading stops quietly as soon as take returns false, so the
    // importer, not this source, decides when to stop early.
    void read(int, const Take &take) override
    {
        for (int index = 0; index < int(movements.size()); ++index) {
            // Checked before take, so the movement at failAt is never handed over and the importer
            // sees a failure in the middle of its input.
            if (index == failAt)
                throw Accounting::ReadError(QStringLiteral("Нет связи с 1С"));
            if (!take(movements[size_t(index)]))
                return;
        }
    }
    QString sourceName() const override { return QStringLiteral("список"); }
};

// The defaults, 5 March 2024 at noon with debit 51 and credit 76.09, form a movement that
// accountPairs shows the accounting import takes, so most tests give only the ИНН, amount and
// text.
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
    // Identity is built from moment, ИНН and amount only, e.g.
    // "2024-03-05T12:00:00/7700000002/100". Two calls with the same three values therefore share
    // an identity, and changing text or moment afterwards leaves it as built.
    made.identity = QStringLiteral("%1/%2/%3").arg(moment.toString(Qt::ISODate), inn).arg(kopecks);
    return made;
}

// Passed to BankExchangeReader as the statement owner's account unless a test row gives another
// one or an empty one.
const QString OwnAccount = QStringLiteral("40703810900000001234");

QString bankFile(const QString &name)
{
    // The directory comes from the VIRDA_BANK_FILES macro; a name may start with "../" to reach a
    // file one level above the banks folder.
    return QStringLiteral(VIRDA_BANK_FILES "/banks/") + name;
}

// The documents of a statement file and the sum of their amounts in kopecks, counted from the
// text itself, apart from the reader.
QPair<int, qint64> documentsOf(const QString &name, const QString &encoding)
{
    // An unopenable file gives {-1, -1}, which can never equal a taken count, so the calling test
    // fails instead of passing on an empty file.
    QFile file(bankFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return {-1, -1};
    const QByteArray bytes = file.readAll();
    // Only the exact name "UTF-8" is decoded as UTF-8; "DOS-866" uses the 866 table and any other
    // name falls back to Windows-1251.
    const QString text = encoding == QLatin1String("UTF-8") ? QString::fromUtf8(bytes)
        : Accounting::Internal::decodeByTable(bytes, encoding == QLatin1String("DOS-866")
                                                         ? Accounting::Internal::CodePage::Dos866
                                                         : Accounting::Internal::CodePage::Windows1251);
    int documents = 0;
    qint64 kopecks = 0;
    // Each trimmed line opening with СекцияДокумент= counts as one document, whatever section
    // follows it.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QStringLiteral("СекцияДокумент=")))
            ++documents;
        if (line.startsWith(QStringLiteral("Сумма="))) {
            // Comma and dot are both taken as the decimal mark. The whole part gives roubles and
            // the first two fraction digits give kopecks, padded with a zero: "Сумма=300,5" gives
            // 300*100 + 50 = 30050, and "Сумма=12.3456" gives 1200 + 34 = 1234.
            const QStringList parts = line.mid(6).replace(QLatin1Char(','), QLatin1Char('.'))
                                          .split(QLatin1Char('.'));
            kopecks += parts[0].toLongLong() * 100
                + (parts.size() > 1 ? (parts[1] + QStringLiteral("0")).left(2).toLongLong() : 0);
        }
    }
    return {documents, kopecks};
}

// Every statement import runs as a bank-statement source for the year 2024.
ImportResult importStatement(Db::Database &database, const QString &name,
                             const QString &ownAccount = OwnAccount)
{
    Accounting::BankExchangeReader reader(bankFile(name), ownAccount);
    return PaymentImport(database, PaymentSource::BankStatement, 2024).run(reader);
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
    void bankStatements_data();
    void bankStatements();
    void statementOrders_data();
    void statementOrders();
    void stornoReplaced();
    void assignedPaymentStandsForItsMovement();
    void equalMovementsAreTwoPayments();
    void unreadablePayerKeptForReview();

private:
    QString payments(const QString &where = QStringLiteral("1=1")) const;

    // Owns the test database; it must outlive m_database, which is why cleanup resets the
    // connection first.
    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<Db::Database> m_database;
};

void tst_PaymentImport::init()
{
    // A fresh database for each test function, so rows one test leaves never reach the next.
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    m_database = m_test->connect();
    // Firms 3 and 4 share ИНН 7700000003, making that payer ambiguous. Pay rows 1 and 2 have no
    // source and must survive every import. The generator is set to 100 so imported ids cannot
    // collide with 1 and 2. The protocol rows make firm 3 member number 6.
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
             "set generator GEN_PAY_ID to 100",
             // Гамма is member number 6: its bills are numbered ЧВ-6/…
             "insert into pkind (id, name) values (1, 'Совет')",
             "insert into protocol (id, date_, business, kind) values (1, '2020-01-10', 'С', 1)",
             "insert into p_i (id, date_, business, kind, firm_id, rn) values "
             "(1, '2020-01-10', 'С', 1, 3, 6)"})
        m_database->queryValue(QString::fromUtf8(sql));
}

void tst_PaymentImport::cleanup()
{
    m_database.reset();
    m_test.reset();
}

// Returns one string with a row "firm date kind cost source" per payment, '-' for a null source,
// ordered by firm, date and cost and joined by "; ". The where text is pasted into the SQL as is,
// so it must be a condition the test writes itself.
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
    // Accounting texts are matched regardless of case: "компенсационный фонд" in words gives ОДО,
    // and a text naming ОДО is ОДО even when it also names вст.
    QTest::newRow("dues") << "Членские взносы за март" << "членские";
    QTest::newRow("entrance") << "Вступительный взнос" << "вст";
    QTest::newRow("compensation fund") << "взнос в компенсационный фонд" << "ОДО";
    QTest::newRow("fund ВВ in capitals") << "взнос в КФ ВВ" << "ВВ";
    QTest::newRow("ОДО tested after вст") << "вст. взнос одо" << "ОДО";
    // A targeted payment gives no kind even when the text also names ВВ.
    QTest::newRow("targeted, whatever else") << "Целевой взнос ВВ" << "";
}

void tst_PaymentImport::accountingKinds()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    // accountingKind is the classifier used for accounting movements; bankKind below has different
    // rules for the same words.
    QCOMPARE(accountingKind(text), kind);
}

void tst_PaymentImport::bankKinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::newRow("dues") << "Членские взносы за 1 кв." << "членские";
    // For bank texts КФ counts only in capitals, and ОДО in the text wins over plain КФ.
    QTest::newRow("ОДО after КФ") << "Взнос в КФ (ОДО)" << "ОДО";
    QTest::newRow("КФ in capitals only") << "взнос в кф" << "";
    QTest::newRow("ВВ") << "Взнос ВВ" << "ВВ";
    // As in accounting, "целевой" yields no kind even when the text also says членский.
    QTest::newRow("targeted") << "Целевой членский взнос" << "";
    QTest::newRow("no kind") << "Оплата по счету 15" << "";
}

void tst_PaymentImport::bankKinds()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    // Bank texts that name no kind, such as "Оплата по счету 15", give an empty kind.
    QCOMPARE(bankKind(text), kind);
}

void tst_PaymentImport::accountPairs_data()
{
    QTest::addColumn<QString>("debit");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<int>("taken");
    // Only debit 51 or 55.04 against credit 76.09 is taken; a different credit or debit makes the
    // movement not taken at all.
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
    // The time is a null QTime, so the movement falls on the start of 5 March.
    source.movements = {movement(QStringLiteral("7700000002"), 100000, QStringLiteral("взнос"),
                                 QDateTime(QDate(2024, 3, 5), QTime()), debit, credit)};
    const ImportResult result =
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    // stored must match taken, so a taken movement for a known firm becomes exactly one payment.
    QCOMPARE(result.taken, taken);
    QCOMPARE(result.stored, taken);
}

// Kinds, exact amounts, dates, texts (a quote intact), the bank's business field and source.
void tst_PaymentImport::rowsAsStored()
{
    ListedMovements accounting;
    // The second ИНН has surrounding spaces and a code after a slash yet still goes to firm 2; the
    // third, "целевой", is taken but not stored because it has no kind.
    accounting.movements = {
        movement(QStringLiteral("7700000002"), 1234567, QStringLiteral("Членские ООО 'Ромашка'"),
                 QDateTime(QDate(2024, 3, 5), QTime(0, 0))),
        movement(QStringLiteral(" 7700000002/770001001 "), 10, QStringLiteral("Взнос в КФ ВВ")),
        movement(QStringLiteral("7700000002"), 500, QStringLiteral("целевой")),
    };
    const ImportResult result =
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(accounting);
    // Three taken and two stored: the kindless movement is counted as read but gets no row.
    QCOMPARE(result.taken, 3);
    QCOMPARE(result.stored, 2);
    // Kopecks are stored as an exact decimal: 10 kopecks reads back as 0.10 and 1234567 as
    // 12345.67; accounting rows carry the source "1С 8".
    QCOMPARE(payments(QStringLiteral("firm_id = 2")),
             QStringLiteral("2 2024-03-05 ВВ 0.10 1С 8; 2 2024-03-05 членские 12345.67 1С 8"));
    // The accounting row keeps its text in lower case with the single quotes intact.
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select descr from pay where firm_id = 2 and kind = 'членские'")).toString(),
             QStringLiteral("членские ооо 'ромашка'"));
    // Accounting rows carry the year 2024 in y and leave bf empty; the bank row below gets bf 'С'.
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select count(*) from pay where firm_id = 2 and y = 2024 and bf is null")).toInt(),
             2);
    // result.statements holds the SQL text sent to the database; the quote inside the text appears
    // doubled there.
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
    // Unlike accounting, bank descr keeps its original case and double quotes.
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select descr || '|' || bf from pay where source = 'банк'")).toString(),
             QStringLiteral("Членские взносы ООО \"Альфа\"|С"));
}

// A payer no single firm has goes to the review list, never to another firm: a number that
// is no number, one nobody has, one two firms have.
void tst_PaymentImport::unmatchedRowsKeptForReview()
{
    ListedMovements source;
    // The payers: SQL text instead of digits, a 60-digit number, an ИНН no firm has, the ИНН firms
    // 3 and 4 share, and firm 1. Only the last is stored.
    source.movements = {movement(QStringLiteral("0 or id=3"), 100, QStringLiteral("членские")),
                        movement(QString(60, QLatin1Char('9')), 50, QStringLiteral("членские")),
                        movement(QStringLiteral("7799999999"), 200, QStringLiteral("членские")),
                        movement(QStringLiteral("7700000003"), 300, QStringLiteral("членские")),
                        movement(QStringLiteral("7700000001"), 400, QStringLiteral("членские"))};
    const ImportResult result =
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    QCOMPARE(result.stored, 1);
    QCOMPARE(result.unmatched, 4);
    // The shared ИНН must not be settled by picking either firm 3 or firm 4.
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select count(*) from pay where firm_id in (3, 4)")).toInt(), 0);
    // The cost filter leaves out the 0.50 row of the 60-digit payer; the SQL-like text is kept
    // verbatim as the payer number.
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select list(inn || ':' || cost, ' ') from (select * from pay_unmatched "
                 "where cost > 0.5 order by cost)")).toString(),
             QStringLiteral("0 or id=3:1.00 7799999999:2.00 7700000003:3.00"));
    // The reason names the ambiguity and the ИНН, so staff can see why nothing was chosen.
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select reason from pay_unmatched where cost = 3")).toString(),
             QStringLiteral("Не разнесено: несколько фирм с ИНН 7700000003"));

    // assigned to a firm, a payment is that firm's, and the next import does not list it again
    const int kept = m_database->queryValue(QStringLiteral(
        "select id from pay_unmatched where cost = 2")).toInt();
    // Assigning makes an ordinary pay row for firm 2 with kind членские and no source ('-'), so
    // later imports do not replace it as their own.
    assignUnmatchedPayment(*m_database, kept, 2, QStringLiteral("членские"));
    QCOMPARE(payments(QStringLiteral("firm_id = 2")), QStringLiteral("2 2024-03-05 членские 2.00 -"));
    const ImportResult again =
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    // Three, not four: the assigned movement is no longer listed for review, and firm 2 still has
    // only the one assigned payment.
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
    // The same accounting input run twice must leave one copy of its stored row and one review
    // row, not two.
    for (int run = 0; run < 2; ++run)
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(accounting);
    // The seeded hand-typed row and bill, the accounting row (2.00) and the earlier bank row
    // (1.00) all coexist; the second accounting run did not touch the bank's row.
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
    // 50001 movements alternate: even rows have an ИНН nobody has and go to review, odd rows
    // belong to firm 2, so both tables would grow if anything leaked.
    for (int row = 0; row < 50001; ++row)
        source.movements.push_back(movement(row % 2 ? QStringLiteral("7700000002")
                                                    : QStringLiteral("7799999999"),
                                            100 + row, QStringLiteral("членские")));
    if (!cancel)
        source.failAt = 50000;
    PaymentImport import(*m_database, PaymentSource::Accounting8, 2024);
    if (cancel) {
        // The second argument of run receives the count read so far; returning false once 40000 is
        // reached cancels, and run reports this as a UserError.
        QVERIFY_THROWS_EXCEPTION(Ui::UserError, import.run(source, [](int read) {
            return read < 40000;
        }));
    } else {
        QVERIFY_THROWS_EXCEPTION(Accounting::ReadError, import.run(source));
    }
    // The first import's payment and the empty review list are exactly as before, so neither the
    // failure nor the cancel left a partial import behind.
    QCOMPARE(payments(), before);
    QCOMPARE(m_database->queryValue(QStringLiteral("select count(*) from pay_unmatched")).toInt(),
             0);
}

// The year is the whole of 31 December and nothing of the next year.
void tst_PaymentImport::yearEnds()
{
    ListedMovements source;
    // 23:59 on 31 December 2024 belongs to the year; midnight on 1 January 2025 does not and is
    // not stored.
    source.movements = {
        movement(QStringLiteral("7700000001"), 100, QStringLiteral("членские"),
                 QDateTime(QDate(2024, 12, 31), QTime(23, 59))),
        movement(QStringLiteral("7700000001"), 200, QStringLiteral("членские"),
                 QDateTime(QDate(2025, 1, 1), QTime(0, 0)))};
    const ImportResult result =
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    QCOMPARE(result.stored, 1);
    // "source is not null" hides the two seeded rows so only imported payments are compared.
    QCOMPARE(payments(QStringLiteral("source is not null")),
             QStringLiteral("1 2024-12-31 членские 1.00 1С 8"));
}

// The review window lists what no single firm took; a firm chosen for one makes it that firm's
// payment, and the list follows.
void tst_PaymentImport::reviewWindowAssigns()
{
    ListedMovements source;
    // One payer nobody has and one shared by firms 3 and 4, giving two review rows.
    source.movements = {movement(QStringLiteral("7799999999"), 200, QStringLiteral("членские")),
                        movement(QStringLiteral("7700000003"), 300, QStringLiteral("взнос ВВ"))};
    PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    TdlgUnmatched dialog(*m_database);
    // fdsUnmatched is the dialog's data set over the review list; fetchAll loads every row before
    // rowCount is trusted.
    Db::DataSet *listed = dialog.fdsUnmatched();
    QVERIFY(listed->isActive());
    listed->fetchAll();
    QCOMPARE(listed->rowCount(), 2);
    // locate makes the shared-ИНН row the current one, which assignCurrent acts on.
    QVERIFY(listed->locate({QStringLiteral("INN")}, {QStringLiteral("7700000003")}));
    QSignalSpy assigned(&dialog, &TdlgUnmatched::assigned);
    QComboBox *firm = dialog.firmChooser();
    // Chooser items read "short name (ИНН)"; picking Гамма-2 chooses firm 4 over firm 3 with the
    // same ИНН.
    firm->setCurrentIndex(firm->findText(QStringLiteral("Гамма-2 (7700000003)")));
    QVERIFY(dialog.assignCurrent());
    QCOMPARE(assigned.size(), 1);
    // The assigned signal carries the chosen firm's id as its first argument.
    QCOMPARE(assigned.constFirst().constFirst().toInt(), 4);
    // Fetched again, the list no longer shows the assigned row.
    listed->fetchAll();
    QCOMPARE(listed->rowCount(), 1);
    QCOMPARE(payments(QStringLiteral("firm_id = 4")), QStringLiteral("4 2024-03-05 ВВ 3.00 -"));

    // the list has the grid command menu of every grid of the program
    Framework::TnxDBGridEhCenter::install();
    auto *grid = dialog.findChild<Grid::DBGrid *>();
    QVERIFY(grid);
    QMenu menu;
    grid->fillIndicatorMenu(&menu);
    QStringList items;
    for (const QAction *action : menu.actions())
        items.append(action->text());
    for (const char *item : {"Фильтр", "Просмотр...", "Экспорт...", "Перечитать данные",
                             "Локальная сортировка", "Настройки..."})
        QVERIFY2(items.contains(QString::fromUtf8(item)), item);
}

// Statements as banks' clients write them: each document is stored, kept for review or skipped
// with its reason, and no kopeck of the file is lost.
void tst_PaymentImport::bankStatements_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("ownAccount");
    // Counts in the order stored, for review, skipped; together they must equal the file's
    // document count.
    QTest::addColumn<QList<int>>("counts");     // stored, for review, skipped
    QTest::addColumn<QList<qint64>>("sums");    // of the stored, for review, skipped, kopecks
    QTest::addColumn<QString>("stored");        // firm, kind, amount of each payment
    QTest::addColumn<QString>("reasons");       // of the rows kept for review

    // Each row's three sums must add up to the file's total, so a kopeck dropped by the reader
    // shows as a mismatch.
    QTest::newRow("numbered purpose, a bill of member 6, ИНН before the name")
        << "sber-1251.txt" << "Windows-1251" << OwnAccount << QList<int>{2, 2, 2}
        << QList<qint64>{4500000, 327827, 620000}
        << "2 членские 15000.00; 3 членские 30000.00"
        << "Не разнесено: нет фирмы с ИНН 7799999999; вид платежа не определён";
    // An empty own account leaves the reader to take the account from the file's own section.
    QTest::newRow("UTF-8 under a Windows header, account in its section")
        << "tochka-utf8.txt" << "UTF-8" << QString() << QList<int>{2, 0, 1}
        << QList<qint64>{5500000, 0, 1000} << "1 членские 15000.00; 2 ОДО 40000.00" << "";
    QTest::newRow("byte-order mark, a related company pays a bill")
        << "bom-utf8.txt" << "UTF-8" << OwnAccount << QList<int>{1, 1, 0}
        << QList<qint64>{1500000, 60000, 0} << "2 членские 15000.00"
        << "Не разнесено: несколько фирм с ИНН 7700000003";
    QTest::newRow("DOS-866, two accounts")
        << "dos-866.txt" << "DOS-866" << OwnAccount << QList<int>{1, 0, 2}
        << QList<qint64>{1234567, 0, 109900} << "1 членские 12345.67" << "";
    QTest::newRow("a day with no documents")
        << "day-2024-07-03.txt" << "Windows-1251" << OwnAccount << QList<int>{0, 0, 0}
        << QList<qint64>{0, 0, 0} << "" << "";
    // The file lies one level above the banks folder; its sums are written as the sum of separate
    // documents so each can be traced.
    QTest::newRow("documents of two years")
        << "../statement-1251.txt" << "Windows-1251" << OwnAccount << QList<int>{0, 2, 3}
        << QList<qint64>{0, 1500050 + 250050, 10000 + 700 + 105} << ""
        << "Не разнесено: нет фирмы с ИНН 7701234567; Не разнесено: нет фирмы с ИНН 5402000001";
}

void tst_PaymentImport::bankStatements()
{
    QFETCH(QString, file);
    QFETCH(QString, encoding);
    QFETCH(QString, ownAccount);
    QFETCH(QList<int>, counts);
    QFETCH(QList<qint64>, sums);
    QFETCH(QString, stored);
    QFETCH(QString, reasons);
    // The reader is asked to take every document that the independent count in documentsOf finds.
    const ImportResult result = importStatement(*m_database, file, ownAccount);
    const QPair<int, qint64> documents = documentsOf(file, encoding);
    QCOMPARE(result.taken, documents.first);
    QCOMPARE((QList<int>{result.stored, result.unmatched, result.skipped}), counts);
    QCOMPARE(counts[0] + counts[1] + counts[2], documents.first);
    QCOMPARE(sums[0] + sums[1] + sums[2], documents.second);
    // Costs are multiplied by 100 and cast to bigint so the database total compares in kopecks;
    // coalesce gives 0 when no rows exist. Skipped sums appear only through the file total.
    const qint64 storedSum = m_database->queryValue(QStringLiteral(
        "select cast(coalesce(sum(cost), 0) * 100 as bigint) from pay where source = 'банк'")).toLongLong();
    const qint64 reviewSum = m_database->queryValue(QStringLiteral(
        "select cast(coalesce(sum(cost), 0) * 100 as bigint) from pay_unmatched")).toLongLong();
    QCOMPARE((QList<qint64>{storedSum, reviewSum}), sums.mid(0, 2));
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select list(firm_id || ' ' || kind || ' ' || cost, '; ') from (select * from "
                 "pay where source = 'банк' order by firm_id, cost)")).toString(),
             stored);
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select list(reason, '; ') from (select * from pay_unmatched order by paydate)"))
                 .toString(),
             reasons);
    // one log line for each skipped document, and the summary names all four numbers
    const QString skippedLine = QStringLiteral("Пропущено: ");
    // Each skipped document writes exactly one log line opening with "Пропущено: ".
    QCOMPARE(int(std::count_if(result.log.cbegin(), result.log.cend(), [&](const QString &line) {
                 return line.startsWith(skippedLine);
             })),
             counts[2]);
    // The summary gives documents read, then stored, for review and skipped, in that order.
    QCOMPARE(result.summary(), QStringLiteral("Прочитано %1: загружено %2, на разбор %3, "
                                              "пропущено %4")
                                   .arg(documents.first).arg(counts[0]).arg(counts[1])
                                   .arg(counts[2]));
}

// Statements through a year add up: each replaces only its own period, and a document that two
// statements hold is stored once.
void tst_PaymentImport::statementOrders_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("payments"); // date and amount of the bank's payments
    QTest::addColumn<int>("review");
    // The three first-quarter payments: January 15, February 12 and March 20.
    const QString quarter = QStringLiteral("2024-01-15 1500.00; 2024-02-12 1600.00; "
                                           "2024-03-20 1700.00");
    // Each statement replaces only its own period: March does not remove January, and a repeated
    // statement adds nothing twice.
    QTest::newRow("January, then March") << QStringList{"jan.txt", "mar.txt"}
                                         << "2024-01-15 1500.00; 2024-03-20 1700.00" << 0;
    QTest::newRow("the same statement twice") << QStringList{"q1.txt", "q1.txt"} << quarter << 0;
    // The outcome does not depend on order: the quarter and February-to-April together give the
    // four payments either way.
    QTest::newRow("a quarter, then February to April")
        << QStringList{"q1.txt", "feb-apr.txt"} << quarter + "; 2024-04-05 1800.00" << 0;
    QTest::newRow("February to April, then the quarter")
        << QStringList{"feb-apr.txt", "q1.txt"} << quarter + "; 2024-04-05 1800.00" << 0;
    QTest::newRow("January inside the quarter") << QStringList{"q1.txt", "jan.txt"} << quarter
                                                << 0;
    // A statement without a period replaces only the days its documents fall on, so January's
    // payment survives and a second reading adds nothing.
    QTest::newRow("no period: its documents' days")
        << QStringList{"jan.txt", "no-period.txt", "no-period.txt"} << quarter << 0;
    // The 3 July file has no documents; reading 2 July again must leave its one review row and one
    // payment as they were.
    QTest::newRow("daily statements, one day again")
        << QStringList{"day-2024-07-01.txt", "day-2024-07-02.txt", "day-2024-07-03.txt",
                       "day-2024-07-02.txt"}
        << "2024-07-01 1000.00; 2024-07-02 2000.00" << 1;
}

void tst_PaymentImport::statementOrders()
{
    QFETCH(QStringList, files);
    QFETCH(QString, payments);
    QFETCH(int, review);
    // Files are imported one after another in list order, each as a separate run.
    for (const QString &file : files)
        importStatement(*m_database, file);
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select list(paydate || ' ' || cost, '; ') from (select * from pay where "
                 "source = 'банк' order by paydate)")).toString(),
             payments);
    QCOMPARE(m_database->queryValue(QStringLiteral("select count(*) from pay_unmatched")).toInt(),
             review);
    // payments typed by hand and bills are never the import's
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select count(*) from pay where source is null")).toInt(), 2);
}

// 1C 8 records a red storno as a negative movement: it is replaced like every other row.
void tst_PaymentImport::stornoReplaced()
{
    ListedMovements source;
    // A receipt, its storno and a zero movement, each 5000.00 roubles or nothing; all three have
    // different identities because the amounts differ.
    source.movements = {movement(QStringLiteral("7700000002"), 500000, QStringLiteral("членские")),
                        movement(QStringLiteral("7700000002"), -500000, QStringLiteral("членские")),
                        movement(QStringLiteral("7700000002"), 0, QStringLiteral("членские"))};
    // Three runs leave one row per movement, the negative storno included.
    for (int run = 0; run < 3; ++run)
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    QCOMPARE(payments(QStringLiteral("firm_id = 2")),
             QStringLiteral("2 2024-03-05 членские -5000.00 1С 8; 2 2024-03-05 членские 0.00 1С 8; "
                            "2 2024-03-05 членские 5000.00 1С 8"));
    // a movement read again unchanged keeps its row; one 1C changed is changed; one 1C no
    // longer has goes
    const int stornoId = m_database->queryValue(QStringLiteral(
        "select id from pay where cost < 0 and source is not null")).toInt();
    // The text is changed after building, so the identity is unchanged and the movement is the
    // same one with a new kind, ВВ.
    source.movements[0].text = QStringLiteral("Взнос ВВ");
    // Dropping the zero movement from the source must delete its stored row on the next run.
    source.movements.pop_back();
    PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    QCOMPARE(payments(QStringLiteral("firm_id = 2")),
             QStringLiteral("2 2024-03-05 членские -5000.00 1С 8; 2 2024-03-05 ВВ 5000.00 1С 8"));
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select id from pay where cost < 0 and source is not null")).toInt(), stornoId);
}

// A payment assigned from the review list stands for its movement: when the firm's ИНН is
// put right and the next import matches the payer, no second payment is stored.
void tst_PaymentImport::assignedPaymentStandsForItsMovement()
{
    // The 2 July statement has one stored payment and one document for review.
    const ImportResult first = importStatement(*m_database, QStringLiteral("day-2024-07-02.txt"));
    QCOMPARE(first.unmatched, 1);
    const int kept = m_database->queryValue(QStringLiteral("select id from pay_unmatched")).toInt();
    // The review row becomes firm 3's payment; then firm 3 gets the payer's ИНН, so the next
    // import would match that document directly.
    assignUnmatchedPayment(*m_database, kept, 3, QStringLiteral("членские"));
    m_database->queryValue(QStringLiteral("update firm set inn = 7799999999 where id = 3"));
    const ImportResult again = importStatement(*m_database, QStringLiteral("day-2024-07-02.txt"));
    // The matched document is skipped rather than stored twice: one stored (the other document),
    // none for review, one skipped.
    QCOMPARE((QList<int>{again.stored, again.unmatched, again.skipped}), (QList<int>{1, 0, 1}));
    QCOMPARE(payments(QStringLiteral("firm_id = 3")), QStringLiteral("3 2024-07-02 членские 300.00 -"));
    // The skip line names the document's identity, date, amount and payer, then the reason it was
    // skipped.
    QVERIFY(again.log.contains(QStringLiteral(
        "Пропущено: 503/02.07.2024/30000/40702810100000000111 от 02.07.2024 на сумму 300.00, "
        "плательщик ООО Плательщик: платёж уже отнесён к фирме из неразнесённых")));
}

// Two equal movements are two payments: assigning one leaves the other for review, and the
// next import lists only the other again.
void tst_PaymentImport::equalMovementsAreTwoPayments()
{
    ListedMovements source;
    // Both movements share one identity, yet each becomes its own review row.
    source.movements = {movement(QStringLiteral("7799999999"), 1000, QStringLiteral("членские")),
                        movement(QStringLiteral("7799999999"), 1000, QStringLiteral("членские"))};
    PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    QCOMPARE(m_database->queryValue(QStringLiteral("select count(*) from pay_unmatched")).toInt(),
             2);
    const int first = m_database->queryValue(QStringLiteral(
        "select min(id) from pay_unmatched")).toInt();
    // The lower id is assigned to firm 2, leaving the other one for review.
    assignUnmatchedPayment(*m_database, first, 2, QStringLiteral("членские"));
    for (int run = 0; run < 2; ++run) {
        const ImportResult result =
            PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
        // Each rerun skips the assigned one, keeps the other for review and stores nothing new.
        QCOMPARE((QList<int>{result.stored, result.unmatched, result.skipped}),
                 (QList<int>{0, 1, 1}));
    }
    // After two reruns firm 2 still has a single 10.00 payment.
    QCOMPARE(payments(QStringLiteral("firm_id = 2")), QStringLiteral("2 2024-03-05 членские 10.00 -"));
}

// A payer 1C could not read costs only its own row, which is kept with the reason; a purpose
// naming no kind is kept too, and the window gives it both a firm and a kind.
void tst_PaymentImport::unreadablePayerKeptForReview()
{
    ListedMovements source;
    // An empty ИНН with a read problem stands for a payer the accounting source could not read;
    // the second movement is an ordinary payment for firm 1.
    source.movements = {movement(QString(), 1000, QStringLiteral("членские")),
                        movement(QStringLiteral("7700000001"), 2000, QStringLiteral("членские"))};
    source.movements[0].readProblem = QStringLiteral("контрагент 1С не прочитан: 1С ответила ошибкой 500");
    const ImportResult result =
        PaymentImport(*m_database, PaymentSource::Accounting8, 2024).run(source);
    QCOMPARE((QList<int>{result.taken, result.stored, result.unmatched}), (QList<int>{2, 1, 1}));
    // The review reason is the read problem text verbatim.
    QCOMPARE(m_database->queryValue(QStringLiteral("select reason from pay_unmatched")).toString(),
             source.movements[0].readProblem);

    // The sber statement adds a review row for ИНН 7700000001 whose purpose names no kind.
    importStatement(*m_database, QStringLiteral("sber-1251.txt"));
    TdlgUnmatched dialog(*m_database);
    Db::DataSet *listed = dialog.fdsUnmatched();
    listed->fetchAll();
    QVERIFY(listed->locate({QStringLiteral("INN")}, {QStringLiteral("7700000001")}));
    // No kind is preselected when the purpose names none.
    QCOMPARE(dialog.kindChooser()->currentIndex(), -1);
    QComboBox *firm = dialog.firmChooser();
    firm->setCurrentIndex(firm->findText(QStringLiteral("Альфа (7700000001)")));
    QString told;
    // whenModal answers the next QMessageBox by recording its text and accepting it, so the test
    // does not block.
    whenModal<QMessageBox>(this, [&told](QMessageBox *box) {
        told = box->text();
        box->accept();
    });
    // Assigning without a kind fails and tells the user to choose one.
    QVERIFY(!dialog.assignCurrent()); // no kind chosen yet
    QCOMPARE(told, QStringLiteral("Выберите вид платежа."));
    dialog.kindChooser()->setCurrentIndex(dialog.kindChooser()->findText(QStringLiteral("вст")));
    QVERIFY(dialog.assignCurrent());
    // With вст chosen the document becomes firm 1's payment of 777.77 on 15 March with no source.
    QCOMPARE(payments(QStringLiteral("firm_id = 1 and kind = 'вст'")),
             QStringLiteral("1 2024-03-15 вст 777.77 -"));
}

// QTEST_MAIN provides main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(tst_PaymentImport)
#include "tst_paymentimport.moc"
