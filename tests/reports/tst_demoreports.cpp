/*
 * Builds a demo database from fixed generator options (80 firms, 3000 payments, seed 11) and
 * checks the five stored report templates against values queried straight from that database.
 * render reads a template's bytes from IBE$REPORTS by id, prepares it with the registered
 * functions and returns its plain text; select, firstRow and queryValue fetch the expected values.
 * storedRows compares the stored rows with the shipped .fr3 files; the other slots look for
 * expected fragments in the printed text. setHead rewrites a PERSON row, so membershipCertificate
 * and inspectionNotice change data that later slots read; initTestCase must run first.
 */
#include "DemoDatabase.h"

#include "reports/PadegLibrary.h"
#include "reports/PeriodWords.h"
#include "reports/ReportFunctions.h"
#include "reports/TFunctions.h"

#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/DisplayFormat.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/FunctionRegistry.h"
#include "platform/report/Report.h"

#include <QTemporaryDir>
#include <QtTest>

// The report templates the demo database ships, read from IBE$REPORTS and prepared on a small
// demo database with the variables as the firm and orders windows pass them.
class tst_DemoReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void storedRows();
    void memberRegister();
    void duesBill_data();
    void duesBill();
    void membershipCertificate_data();
    void membershipCertificate();
    void inspectionNotice_data();
    void inspectionNotice();
    void duesByMonth();

private:
    using Variables = QList<std::pair<QString, QString>>;

    // Each call runs in its own read-only, read-committed transaction; every column of every row
    // is copied into QVariantLists before the query closes and the transaction commits.
    QList<QVariantList> select(const QString &sql, const QVariantList &params = {});
    // An empty list means no row matched; callers check isEmpty before indexing.
    QVariantList firstRow(const QString &sql, const QVariantList &params = {});
    // pages, when given, receives the prepared report's page count.
    QString render(int reportId, const Variables &variables, int *pages = nullptr);
    void setHead(int firm, const QString &fio, int post);

    QTemporaryDir m_dir;
    std::unique_ptr<Db::Database> m_database;
    // m_padeg must stay declared before m_functions, which is constructed from it.
    Reports::PadegLibrary m_padeg{{QStringLiteral(VIRDA_PADEG_DIR "/padeg")}};
    Reports::TFunctions m_functions{m_padeg};
    Rpt::FunctionRegistry m_registry;
};

namespace {

QString money(const QVariant &value)
{
    // Formats a database sum with the #,##0.00 pattern, the form the assertions expect to find in
    // the report text.
    return Db::DisplayFormat::formatNumber(value.value<Db::Decimal>(), QStringLiteral("#,##0.00"));
}

// The first of the words the text lacks; empty when it has them all.
QString missing(const QString &text, const QStringList &words)
{
    // Returning the first absent word lets the failure message name it; an empty word list yields
    // an empty string.
    for (const QString &word : words) {
        if (!text.contains(word))
            return word;
    }
    return QString();
}

QString quoted(const QVariant &value)
{
    // Report variables are expressions, so a value passes as a quoted literal: 42 becomes '42'.
    return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
}

} // namespace

void tst_DemoReports::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DemoData::DemoOptions options;
    options.firms = 80;
    options.payments = 3000;
    options.seed = 11;
    m_database = openDemoDatabase(m_dir.filePath(QStringLiteral("demo.fdb")), options);
    // Templates that call report functions resolve them through m_registry.
    Reports::registerReportFunctions(m_registry, m_functions);
}

QList<QVariantList> tst_DemoReports::select(const QString &sql, const QVariantList &params)
{
    Db::Transaction transaction(*m_database, {QStringLiteral("read"),
                                              QStringLiteral("read_committed")});
    Db::Query query(*m_database, transaction);
    query.setSql(sql);
    query.setParameters(params);
    query.execute();
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int c = 0; c < query.columnCount(); ++c)
            row.append(query.value(c));
        rows.append(row);
    }
    query.close();
    transaction.commit();
    return rows;
}

QVariantList tst_DemoReports::firstRow(const QString &sql, const QVariantList &params)
{
    const QList<QVariantList> rows = select(sql, params);
    return rows.isEmpty() ? QVariantList() : rows.constFirst();
}

// The template as the program loads it: the bytes of IBE$REPORT_SOURCE.
QString tst_DemoReports::render(int reportId, const Variables &variables, int *pages)
{
    const QByteArray source = m_database->queryValue(
        QStringLiteral("select IBE$REPORT_SOURCE from IBE$REPORTS where IBE$REPORT_ID = ?"), 0,
        {reportId}).toByteArray();
    Rpt::Report report;
    report.setDatabase(m_database.get());
    report.setFunctionRegistry(&m_registry);
    report.loadFromBytes(source);
    for (const auto &[name, expression] : variables)
        report.setVariable(name, expression);
    report.prepare();
    // The count is written only when the caller asked for it.
    if (pages)
        *pages = report.pageCount();
    return report.toPlainText();
}

// The firm's head is its person with the lowest position id.
void tst_DemoReports::setHead(int firm, const QString &fio, int post)
{
    const QStringList parts = fio.split(QLatin1Char(' '));
    // Picks the person the comment calls head: lowest POST_ID, people without one last, ties
    // broken by ID.
    const QVariant head = m_database->queryValue(
        QStringLiteral("select first 1 ID from PERSON where FIRM_ID = ?"
                       " order by POST_ID nulls last, ID"), 0, {firm});
    QVERIFY(!head.isNull());
    // On failure the message carries the database's last error.
    QVERIFY2(m_database->execute(
                 QStringLiteral("update PERSON set F = ?, I = ?, O = ?, POST_ID = ? where ID = ?"),
                 {parts.value(0), parts.value(1), parts.value(2), post, head}),
             qPrintable(m_database->lastError()));
}

void tst_DemoReports::storedRows()
{
    const QList<QVariantList> rows = select(QStringLiteral(
        "select IBE$REPORT_ID, IBE$REPORT_PARENT_ID, IBE$REPORT_NAME, IBE$REPORT_RIGHTS, COPIES,"
        " IBE$REPORT_SOURCE from IBE$REPORTS order by IBE$REPORT_ID"));
    // Each entry: report id, parent id, name, and the file in the demo folder whose bytes the row
    // must store.
    const QList<QVariantList> expected = {
        {1, 0, "Реестр членов", "member-register.fr3"},
        {2, 3, "Счет на оплату членских взносов", "dues-bill.fr3"},
        {3, 3, "Справка о членстве", "membership-certificate.fr3"},
        {4, 777, "Уведомление о проверке", "inspection-notice.fr3"},
        {5, 0, "Взносы по месяцам", "dues-by-month.fr3"},
    };
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantList &row = rows.at(i);
        QCOMPARE(row.at(0).toInt(), expected.at(i).at(0).toInt());
        QCOMPARE(row.at(1).toInt(), expected.at(i).at(1).toInt());
        QCOMPARE(row.at(2).toString(), expected.at(i).at(2).toString());
        // Every stored report has null rights and one copy.
        QVERIFY(row.at(3).isNull());
        QCOMPARE(row.at(4).toInt(), 1);
        QFile file(QStringLiteral(VIRDA_DEMO_REPORTS_DIR "/") + expected.at(i).at(3).toString());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray source = row.at(5).toByteArray();
        QVERIFY(!source.isEmpty());
        QCOMPARE(source, file.readAll());
    }
}

void tst_DemoReports::memberRegister()
{
    // The join condition is always true and the WHERE on m.STATE drops firms without a matching
    // member row.
    const QList<QVariantList> members = select(QStringLiteral(
        "select f.INN, m.RN from FIRM f left join member(f.ID) m on 1 = 1"
        " where m.STATE = 'действующий'"));
    const QVariant balance = m_database->queryValue(QStringLiteral(
        "select sum(m.BALANS_CHV) from FIRM f left join member(f.ID) m on 1 = 1"
        " where m.STATE = 'действующий'"));
    const QVariant departed = m_database->queryValue(QStringLiteral(
        "select first 1 f.INN from FIRM f left join member(f.ID) m on 1 = 1"
        " where m.STATE = 'выбывший'"));
    // Guards that the data has enough active firms and at least one departed one for the checks
    // below to mean something.
    QVERIFY(members.size() > 30);
    QVERIFY(!departed.isNull());

    int pages = 0;
    const QString text = render(1, {}, &pages);
    QVERIFY(text.contains("Ассоциация строительных организаций «ВИРДА»"));
    QVERIFY(text.contains("РЕЕСТР ЧЛЕНОВ АССОЦИАЦИИ"));
    for (const QVariantList &member : members)
        QVERIFY2(text.contains(member.at(0).toString()), qPrintable(member.at(0).toString()));
    QVERIFY(!text.contains(departed.toString()));
    QVERIFY(text.contains(QStringLiteral("Итого членов Ассоциации: %1").arg(members.size())));
    QVERIFY2(text.contains(money(balance)), qPrintable(money(balance)));
    QVERIFY(pages > 1);
    // The column heading prints once per page, so its count equals the page count.
    QCOMPARE(text.count("Наименование организации"), pages);
    // Each page N of M must carry its own page line.
    for (int page = 1; page <= pages; ++page)
        QVERIFY(text.contains(QStringLiteral("Страница %1 из %2").arg(page).arg(pages)));
}

void tst_DemoReports::duesBill_data()
{
    QTest::addColumn<QString>("months");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("absent");
    // Totals are months times price: 3 × 5000 = 15 000,00, 3 × 1234.57 = 3 703,71, 12 × 8333.33 =
    // 99 999,96, each also spelled out in words. An empty price must print the unset-price text
    // and no rouble amount.
    QTest::newRow("whole roubles")
        << "3" << "5000" << QStringList{"Членские взносы за 3 мес.", "5 000,00", "15 000,00",
                                        "Пятнадцать тысяч рублей 00 копеек"}
        << "не установлен";
    QTest::newRow("kopecks")
        << "3" << "1234.57" << QStringList{"1 234,57", "3 703,71",
                                           "Три тысячи семьсот три рубля 71 копейка"}
        << "не установлен";
    QTest::newRow("twelve months")
        << "12" << "8333.33" << QStringList{"Членские взносы за 12 мес.", "99 999,96",
                                            "Девяносто девять тысяч девятьсот девяносто девять "
                                            "рублей 96 копеек"}
        << "не установлен";
    QTest::newRow("no dues")
        << "3" << "" << QStringList{"Членские взносы за 3 мес.", "не установлен",
                                    "сумма к оплате не определена"}
        << "рубл";
}

void tst_DemoReports::duesBill()
{
    QFETCH(QString, months);
    QFETCH(QString, price);
    QFETCH(QStringList, expected);
    QFETCH(QString, absent);
    // The lowest-id active firm; columns after ID (name, INN, address) must each appear in the
    // bill.
    const QVariantList firm = firstRow(QStringLiteral(
        "select first 1 f.ID, f.NAME, f.INN, f.ADRESS from FIRM f"
        " left join member(f.ID) m on 1 = 1 where m.STATE = 'действующий' order by f.ID"));
    QVERIFY(!firm.isEmpty());

    // Firm id, months and price pass as quoted literals.
    const QString text = render(2, {{"фирма", quoted(firm.at(0))},
                                    {"месяцев", quoted(months)},
                                    {"цена", quoted(price)}});
    QVERIFY(text.contains("СЧЕТ НА ОПЛАТУ"));
    for (int i = 1; i < firm.size(); ++i)
        QVERIFY2(text.contains(firm.at(i).toString()), qPrintable(firm.at(i).toString()));
    const QString lacking = missing(text, expected);
    QVERIFY2(lacking.isEmpty(), qPrintable(lacking + "\n" + text));
    // absent is the text that must not print: the unset-price phrase when a price is given, the
    // rouble word when it is not.
    QVERIFY2(!text.contains(absent), qPrintable(text));
}

void tst_DemoReports::membershipCertificate_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("fio");
    QTest::addColumn<int>("post");
    QTest::addColumn<QStringList>("expected");
    // The post id sets the title; the expected name is the full name in its declined form.
    QTest::newRow("member, general director")
        << "действующий" << "Иванов Иван Иванович" << 1
        << QStringList{"Генеральному директору", "Иванову Ивану Ивановичу",
                       "является членом Ассоциации"};
    QTest::newRow("member, director")
        << "действующий" << "Соколова Анна Сергеевна" << 2
        << QStringList{"Директору", "Соколовой Анне Сергеевне", "является членом Ассоциации"};
    QTest::newRow("departed firm")
        << "выбывший" << "Петров Олег Николаевич" << 1
        << QStringList{"Генеральному директору", "Петрову Олегу Николаевичу",
                       "не является членом", "членство прекращено"};
}

void tst_DemoReports::membershipCertificate()
{
    QFETCH(QString, state);
    QFETCH(QString, fio);
    QFETCH(int, post);
    QFETCH(QStringList, expected);
    // The highest-id firm in the wanted state that has at least one person, so setHead has a row
    // to update.
    const QVariantList firm = firstRow(QStringLiteral(
        "select first 1 f.ID, f.INN, f.OGRN, m.RN, m.ENTER_DATE from FIRM f"
        " left join member(f.ID) m on 1 = 1"
        " where m.STATE = ? and exists(select 1 from PERSON p where p.FIRM_ID = f.ID)"
        " order by f.ID desc"), {state});
    QVERIFY(!firm.isEmpty());
    setHead(firm.at(0).toInt(), fio, post);

    const QString text = render(3, {{"фирма", quoted(firm.at(0))},
                                    {"месяцев", "'1'"},
                                    {"цена", "''"}});
    QVERIFY(text.contains("СПРАВКА"));
    // The name as stored must not print, only its declined form.
    QVERIFY(!text.contains(fio));
    // INN and OGRN are expected for every firm; the register number and entry date, as dd.MM.yyyy,
    // only for active members.
    expected << firm.at(1).toString() << firm.at(2).toString();
    if (state == "действующий")
        expected << firm.at(3).toString() << firm.at(4).toDate().toString("dd.MM.yyyy");
    const QString lacking = missing(text, expected);
    QVERIFY2(lacking.isEmpty(), qPrintable(lacking + "\n" + text));
}

void tst_DemoReports::inspectionNotice_data()
{
    QTest::addColumn<bool>("knownAct");
    QTest::newRow("act of an order") << true;
    QTest::newRow("unknown act number") << false;
}

void tst_DemoReports::inspectionNotice()
{
    QFETCH(bool, knownAct);
    // The act from the latest order year whose firm is an active member, joined to its order for
    // the order date.
    const QVariantList act = firstRow(QStringLiteral(
        "select first 1 c.FIRM_ID, c.BF, c.ORD_Y, c.N, c.ORD_ID, o.DATE_, f.INN, m.ENTER_DATE,"
        " f.SHORTNAME"
        " from FIRMCHECK c"
        " join ORD o on o.ID = c.ORD_ID and o.Y = c.ORD_Y and o.BF = c.BF"
        " join FIRM f on f.ID = c.FIRM_ID"
        " left join member(c.FIRM_ID) m on 1 = 1"
        " where m.STATE = 'действующий'"
        " order by c.ORD_Y desc, c.ORD_ID, c.FIRM_ID"));
    QVERIFY(!act.isEmpty());
    setHead(act.at(0).toInt(), QStringLiteral("Кузнецов Петр Алексеевич"), 1);
    // A made-up number stands for an act the order lacks; only the order line and directions then
    // go unchecked.
    const QString number = knownAct ? act.at(3).toString() : QStringLiteral("12/3");
    const QDate entered = act.at(7).toDate();

    // Firm and year pass bare as numbers; the direction and order number pass as quoted strings.
    const QString text = render(4, {{"Фирма", act.at(0).toString()},
                                    {"НП", quoted(act.at(1))},
                                    {"Год", act.at(2).toString()},
                                    {"Приказ", quoted(number)}});
    // The membership term comes from Reports::Srok between the entry date and today, both at
    // midnight.
    QStringList expected{"УВЕДОМЛЕНИЕ", "Генеральному директору", "Кузнецову Петру Алексеевичу",
                         act.at(6).toString(), act.at(8).toString(),
                         QStringLiteral("проверка № %1").arg(number),
                         QStringLiteral("член Ассоциации с %1 г., срок членства %2")
                             .arg(entered.toString("dd.MM.yyyy"),
                                  Reports::Srok(QDateTime(entered, QTime(0, 0)),
                                                QDateTime(QDate::currentDate(), QTime(0, 0))))};
    // A known act adds its order's number and date and the name of every direction CHECKNP lists
    // for that order, year and act number.
    if (knownAct) {
        expected << QStringLiteral("№ %1 от %2 г.")
                        .arg(act.at(4).toString(), act.at(5).toDate().toString("dd.MM.yyyy"));
        for (const QVariantList &direction : select(QStringLiteral(
                 "select n.NAME from CHECKNP d join np n on n.ID = d.NP_ID"
                 " where d.ORD_ID = ? and d.ORD_Y = ? and d.N = ?"),
                 {act.at(4), act.at(2), act.at(3)}))
            expected << direction.at(0).toString();
    }
    const QString lacking = missing(text, expected);
    QVERIFY2(lacking.isEmpty(), qPrintable(lacking + "\n" + text));
}

// The year with the most dues paid: the grand total of the cross table is the sum of the
// year's dues payments in the database, each month's total that month's, one row per firm.
void tst_DemoReports::duesByMonth()
{
    // Shared FROM and WHERE clause for dues payments of one year, the year being its only
    // parameter.
    const QString dues = QStringLiteral(
        " from PAY where KIND = 'членские' and COST > 0 and extract(year from PAYDATE) = ?");
    // The year with the most dues payment rows, not the largest sum.
    const int year = m_database->queryValue(QStringLiteral(
        "select first 1 extract(year from PAYDATE) from PAY where KIND = 'членские' and COST > 0"
        " group by 1 order by count(*) desc")).toInt();
    QVERIFY(year > 2000);
    const QVariant total = m_database->queryValue(QStringLiteral("select sum(COST)") + dues, 0,
                                                  {year});
    const int firms = m_database->queryValue(QStringLiteral("select count(distinct FIRM_ID)")
                                             + dues, 0, {year}).toInt();
    QVERIFY(firms > 10);
    // One row per month with payments, ordered by month, holding that month's sum.
    const QList<QVariantList> months = select(
        QStringLiteral("select extract(month from PAYDATE), sum(COST)") + dues
            + QStringLiteral(" group by 1 order by 1"), {year});

    const QString text = render(5, {{QStringLiteral("Год"), QString::number(year)}});
    QVERIFY(text.contains(QStringLiteral("Членские взносы по месяцам %1 года").arg(year)));
    QStringList totals;  // the total rows' cells after their title, part after part
    QStringList monthTitles;
    int rows = 0;
    int parts = 0;
    QStringList lastHeader;
    // Lines with fewer than two tab cells (titles, blanks) are skipped. Total rows add their cells
    // to totals, heading rows add month titles unless they repeat the last heading, and every
    // other row counts as a firm. If the table splits into 2 parts, totals holds part 1's cells
    // then part 2's, and rows should be firms × 2.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() < 2)
            continue;
        const QString first = cells.takeFirst();
        if (first == QStringLiteral("Итого")) {
            totals += cells;
            ++parts;
        } else if (first == QStringLiteral("Организация")) {
            if (cells != lastHeader) // a part's titles repeat on each of its pages
                monthTitles += cells;
            lastHeader = cells;
        } else {
            ++rows;
        }
    }
    QVERIFY(!totals.isEmpty());
    // The last cell of the last total row is the year's grand total.
    QCOMPARE(totals.last(), money(total));
    QCOMPARE(monthTitles.last(), QStringLiteral("Итого"));
    QCOMPARE(totals.size(), monthTitles.size());
    // One cell per month with payments plus the grand total: 12 such months give 13 cells.
    QCOMPARE(totals.size(), months.size() + 1);
    for (qsizetype i = 0; i < months.size(); ++i)
        QCOMPARE(totals.at(i), money(months.at(i).at(1)));
    QVERIFY(parts > 0);
    // Each part must list every firm that paid dues that year.
    QCOMPARE(rows, firms * parts); // every part lists every firm
}

QTEST_MAIN(tst_DemoReports)
#include "tst_demoreports.moc"
