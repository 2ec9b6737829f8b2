/*
 * Runs cross-table bands end to end over a test database. initTestCase fills the firm and pay
 * tables once for all tests. monthsTemplate wraps a CrossTabSetup in a one-band template whose
 * dataset selects positive 2024 membership payments. render prepares the report and flattens it to
 * non-empty plain-text lines, with tab-separated cells and a "\f" line between pages. The tests
 * compare those lines for each aggregate, split thirty columns over pages, check painting and
 * HTML/PDF export, round-trip the template's attributes, and expect a ReportError for an absent
 * field.
 */
#include "TestDatabase.h"

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/TemplateWriter.h"

#include "platform/db/Database.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace Rpt;

// Cross tables over a real database: firms down, months across, sums of their payments with
// the totals; the aggregates; a table wider than the page; the template format.
class tst_CrossTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aggregates_data();
    void aggregates();
    void widerThanThePage();
    void paintedAndWritten();
    void templateFormat();
    void missingField();

private:
    // Runs a statement through queryValue and discards the result; it serves the inserts.
    void run(const QString &sql, const QVariantList &params = {});
    static ReportTemplate monthsTemplate(const CrossTabSetup &setup);
    QStringList render(const ReportTemplate &t, int *pages = nullptr);

    // Declared before m_database, so the connection is destroyed before the test database that
    // owns it.
    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<Db::Database> m_database;
};

void tst_CrossTable::run(const QString &sql, const QVariantList &params)
{
    m_database->queryValue(sql, 0, params);
}

// Three firms over four months of 2024: Бета paid nothing in February but was billed then
// (a negative row, which the statement keeps out); Альфа paid twice in January; a payment of
// another year and one of another kind stay out too.
void tst_CrossTable::initTestCase()
{
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    m_database = m_test->connect();
    // The ids are 1 Гамма, 2 Альфа, 3 Бета. The name order puts the rows as Альфа, Бета, Гамма,
    // and inn and ogrn differ by i.
    const char *firms[] = {"Гамма", "Альфа", "Бета"};
    for (int i = 0; i < 3; ++i) {
        run("insert into firm (id, opf, name, inn, ogrn) values (?, 'ООО', ?, ?, ?)",
            {i + 1, QString::fromUtf8(firms[i]), 7700000000LL + i, 1027700000000LL + i});
    }
    const struct
    {
        int firm;
        const char *date;
        const char *cost;
        const char *kind;
    } pays[] = {
        {2, "2024-01-10", "100.00", "членские"},  {2, "2024-01-25", "50.50", "членские"},
        {2, "2024-02-10", "200.00", "членские"},  {2, "2024-03-10", "300.00", "членские"},
        {2, "2024-04-10", "400.00", "членские"},  {3, "2024-01-15", "10.00", "членские"},
        {3, "2024-02-01", "-999.00", "членские"}, {3, "2024-03-15", "30.25", "членские"},
        {3, "2024-04-15", "40.00", "членские"},   {1, "2024-01-05", "1000.00", "членские"},
        {1, "2024-02-05", "2000.00", "членские"}, {1, "2024-03-05", "3000.00", "членские"},
        {1, "2024-04-05", "4000.00", "членские"}, {1, "2023-12-05", "77.00", "членские"},
        {1, "2024-02-06", "55.00", "вст"},
    };
    // The dataset's where clause drops Бета's -999.00, the 2023 payment and the "вст" one. Альфа's
    // January is 100.00 + 50.50 = 150.50.
    for (const auto &pay : pays) {
        run("insert into pay (firm_id, paydate, cost, kind) values (?, ?, ?, ?)",
            {pay.firm, QString::fromLatin1(pay.date), QString::fromLatin1(pay.cost),
             QString::fromUtf8(pay.kind)});
    }
}

ReportTemplate tst_CrossTable::monthsTemplate(const CrossTabSetup &setup)
{
    ReportTemplate t;
    // Год feeds both the :Год parameter and the [Год] in the band text, printing "Взносы за 2024
    // год".
    t.variables = {{"Год", "2024"}};
    // M is the column key and MONTH_NAME its printed title; ID and NAME give the rows.
    t.dataSets = {{"pays", {}, R"(select f.ID, f.NAME, extract(month from p.PAYDATE) as M,
    decode(extract(month from p.PAYDATE), 1, 'январь', 2, 'февраль', 3, 'март', 4, 'апрель',
           12, 'декабрь') as MONTH_NAME, p.COST
from PAY p join FIRM f on f.ID = p.FIRM_ID
where p.KIND = 'членские' and p.COST > 0 and extract(year from p.PAYDATE) = :Год
order by f.NAME, p.PAYDATE)", 0}};
    // One CrossTab band, "Dues", over the "pays" dataset. Its HTML prints as the title line above
    // the table.
    Band band{BandType::CrossTab, "Dues", "pays", {}, {}, false, "<p>Взносы за [Год] год</p>", 0};
    band.crossTab = setup;
    t.bands = {band};
    return t;
}

QStringList tst_CrossTable::render(const ReportTemplate &t, int *pages)
{
    Report report;
    report.setDatabase(m_database.get());
    report.setReportTemplate(t);
    report.prepare();
    if (pages)
        *pages = report.pageCount();
    // SkipEmptyParts drops blank lines, so the expected lists hold only content.
    return ReportExport::plainText(report.preparedReport()).split(QLatin1Char('\n'),
                                                                   Qt::SkipEmptyParts);
}

namespace {

CrossTabSetup monthsSetup()
{
    CrossTabSetup setup;
    setup.rowKey = "ID";
    setup.rowTitle = "NAME";
    setup.columnKey = "M";
    setup.columnTitle = "MONTH_NAME";
    setup.cell = "COST";
    setup.corner = "Фирма";
    return setup;
}

} // namespace

void tst_CrossTable::aggregates_data()
{
    QTest::addColumn<int>("aggregate");
    QTest::addColumn<bool>("totals");
    QTest::addColumn<QStringList>("lines");
    // Бета's February cell is empty because its only February row was filtered. January sum:
    // 150.50 + 10.00 + 1000.00 = 1 160,50; grand total 1 050,50 + 80,25 + 10 000,00 = 11 130,75.
    const QString head = "Фирма\tянварь\tфевраль\tмарт\tапрель";
    QTest::newRow("sum, one cell empty")
        << int(Aggregate::Sum) << true
        << QStringList{head + "\tИтого",
                       "Альфа\t150,50\t200,00\t300,00\t400,00\t1 050,50",
                       "Бета\t10,00\t\t30,25\t40,00\t80,25",
                       "Гамма\t1 000,00\t2 000,00\t3 000,00\t4 000,00\t10 000,00",
                       "Итого\t1 160,50\t2 200,00\t3 330,25\t4 440,00\t11 130,75"};
    QTest::newRow("sum without totals")
        << int(Aggregate::Sum) << false
        << QStringList{head, "Альфа\t150,50\t200,00\t300,00\t400,00",
                       "Бета\t10,00\t\t30,25\t40,00",
                       "Гамма\t1 000,00\t2 000,00\t3 000,00\t4 000,00"};
    // Альфа's two January payments give 2, and the grand count is 12 rows.
    QTest::newRow("count")
        << int(Aggregate::Count) << true
        << QStringList{head + "\tИтого", "Альфа\t2\t1\t1\t1\t5", "Бета\t1\t\t1\t1\t3",
                       "Гамма\t1\t1\t1\t1\t4", "Итого\t4\t2\t3\t3\t12"};
    QTest::newRow("min")
        << int(Aggregate::Min) << true
        << QStringList{head + "\tИтого", "Альфа\t50,50\t200,00\t300,00\t400,00\t50,50",
                       "Бета\t10,00\t\t30,25\t40,00\t10,00",
                       "Гамма\t1 000,00\t2 000,00\t3 000,00\t4 000,00\t1 000,00",
                       "Итого\t10,00\t200,00\t30,25\t40,00\t10,00"};
    QTest::newRow("max")
        << int(Aggregate::Max) << true
        << QStringList{head + "\tИтого", "Альфа\t100,00\t200,00\t300,00\t400,00\t400,00",
                       "Бета\t10,00\t\t30,25\t40,00\t40,00",
                       "Гамма\t1 000,00\t2 000,00\t3 000,00\t4 000,00\t4 000,00",
                       "Итого\t1 000,00\t2 000,00\t3 000,00\t4 000,00\t4 000,00"};
    // exact: 1 050,50 / 5 and 11 130,75 / 12 round half away from zero to kopecks
    QTest::newRow("average")
        << int(Aggregate::Average) << true
        << QStringList{head + "\tИтого", "Альфа\t75,25\t200,00\t300,00\t400,00\t210,10",
                       "Бета\t10,00\t\t30,25\t40,00\t26,75",
                       "Гамма\t1 000,00\t2 000,00\t3 000,00\t4 000,00\t2 500,00",
                       "Итого\t290,13\t1 100,00\t1 110,08\t1 480,00\t927,56"};
}

void tst_CrossTable::aggregates()
{
    QFETCH(int, aggregate);
    QFETCH(bool, totals);
    QFETCH(QStringList, lines);
    CrossTabSetup setup = monthsSetup();
    // For Average, January's 1 160,50 over 4 payments is 290,125 and prints 290,13.
    setup.aggregate = Aggregate(aggregate);
    // One flag sets all three; false drops both the Итого column and the Итого row.
    setup.rowTotals = setup.columnTotals = setup.grandTotal = totals;
    int pages = 0;
    // The title line comes first, and everything fits on one page.
    QCOMPARE(render(monthsTemplate(setup), &pages), QStringList{"Взносы за 2024 год"} + lines);
    QCOMPARE(pages, 1);
}

// Thirty days across a narrow page: the columns go in parts, each part from a new page with
// the row titles and the column titles again, every day once and in order, the totals last.
void tst_CrossTable::widerThanThePage()
{
    CrossTabSetup setup = monthsSetup();
    // Days become the column key. Without a title field the key's value prints as the title, so
    // the heads read "1".."30".
    setup.columnKey = "D";
    setup.columnTitle = {};
    ReportTemplate t = monthsTemplate(setup);
    // A6 narrows the content so the 30 days and the totals need more than two parts.
    t.page.paper = QPageSize::A6;
    // The dataset is replaced by days 1..30 from a recursive query. COST = ID*1000 + D + 0.25
    // encodes firm and day, so Бета (3) on day 7 is 3007.25, printed "3 007,25".
    t.dataSets.first().sql = R"(with recursive days as (
    select 1 as D from rdb$database union all select D + 1 from days where D < 30)
select f.ID, f.NAME, d.D, f.ID * 1000 + d.D + 0.25 as COST
from FIRM f cross join days d
order by f.NAME)";
    int pages = 0;
    const QStringList lines = render(t, &pages);
    QVERIFY2(pages > 2, qPrintable(QString::number(pages)));
    QStringList columns;
    // Starts with one page; each "\f" line opens the next.
    QList<QStringList> byPage{{}};
    for (const QString &line : lines) {
        if (line == "\f")
            byPage.append(QStringList());
        else
            byPage.last().append(line);
    }
    QCOMPARE(byPage.size(), pages);
    for (const QStringList &page : std::as_const(byPage)) {
        QStringList body = page;
        // The title line is dropped where it appears first on a page.
        if (body.first() == "Взносы за 2024 год")
            body.removeFirst();
        QCOMPARE(body.size(), 5); // the titles, three firms, the totals
        QStringList head = body.first().split('\t');
        QCOMPARE(head.takeFirst(), "Фирма");
        columns += head;
        const QStringList titles = {"Альфа", "Бета", "Гамма", "Итого"};
        for (int row = 0; row < 4; ++row) {
            const QStringList cells = body.at(row + 1).split('\t');
            QCOMPARE(cells.first(), titles.at(row));
            // Every row has exactly one cell per head title plus its row title.
            QCOMPARE(cells.size(), head.size() + 1);
        }
        // the cell of Бета (ID 3) on the part's first day
        const QString firstDay = head.first();
        // A part holding only the totals has no day to check.
        if (firstDay != "Итого")
            QCOMPARE(body.at(2).split('\t').at(1),
                     QString("3 0%1,25").arg(firstDay.toInt(), 2, 10, QLatin1Char('0')));
    }
    QStringList expected;
    for (int day = 1; day <= 30; ++day)
        expected.append(QString::number(day));
    expected.append("Итого");
    // The concatenated heads give each day once, in order, with Итого last.
    QCOMPARE(columns, expected);
}

// The preview and the PDF paint a table piece from its cells; HTML carries its cells too.
void tst_CrossTable::paintedAndWritten()
{
    Report report;
    report.setDatabase(m_database.get());
    report.setReportTemplate(monthsTemplate(monthsSetup()));
    report.prepare();
    const PreparedReport &prepared = report.preparedReport();
    // Band 0 is the title. Band 1 must carry a table and no document, so it is painted from its
    // cells.
    const PreparedPage page = prepared.laidOutPage(0, PreparedReport::Use::Painting);
    QCOMPARE(page.bands.size(), 2);
    QVERIFY(page.bands.at(1).table);
    QVERIFY(!page.bands.at(1).document);
    QImage image(prepared.contentSize().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportExport::paintPage(painter, prepared, 0, 1);
    painter.end();
    const QRect table(0, int(page.bands.at(1).top), image.width(),
                      int(page.bands.at(1).height));
    // Counts dark pixels within band 1's rows; over 500 shows that lines and text were drawn
    // there.
    int dark = 0;
    for (int y = table.top(); y < table.bottom(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    QVERIFY2(dark > 500, qPrintable(QString::number(dark)));

    QTemporaryDir dir;
    const QString html = dir.filePath("dues.html");
    ReportExport::toHtml(prepared, html);
    QFile file(html);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // The bold grand total may use either a no-break or an ordinary space as its thousands
    // separator.
    QVERIFY(written.contains("<b>11\u00A0130,75</b>") || written.contains("<b>11 130,75</b>"));
    const QString pdf = dir.filePath("dues.pdf");
    ReportExport::toPdf(prepared, pdf);
    // The PDF is only checked for being larger than 1000 bytes.
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

// The element's attributes are read and written; a cross table without its keys is refused.
void tst_CrossTable::templateFormat()
{
    CrossTabSetup setup = monthsSetup();
    setup.aggregate = Aggregate::Average;
    setup.columnTotals = false;
    setup.format = "0.0";
    const ReportTemplate t = monthsTemplate(setup);
    const QByteArray bytes = TemplateWriter::write(t);
    QVERIFY(bytes.contains("aggregate=\"average\""));
    QVERIFY(bytes.contains("columnTotals=\"false\""));
    const ReportTemplate read = TemplateReader::read(bytes);
    QCOMPARE(read.bands.first().crossTab, setup);
    // Reading then writing must give back the same setup and the same bytes.
    QCOMPARE(TemplateWriter::write(read), bytes);

    QByteArray broken = bytes;
    // An unknown aggregate name makes the reader throw ReportError.
    broken.replace("aggregate=\"average\"", "aggregate=\"median\"");
    QVERIFY_THROWS_EXCEPTION(ReportError, TemplateReader::read(broken));
    ReportTemplate noKey = t;
    // validate throws for a cross table with an empty column key.
    noKey.bands.first().crossTab.columnKey.clear();
    QVERIFY_THROWS_EXCEPTION(ReportError, noKey.validate());
}

void tst_CrossTable::missingField()
{
    CrossTabSetup setup = monthsSetup();
    // PRICE is not selected by the dataset, so render must throw a ReportError whose user text
    // names it; QFAIL runs only if nothing was thrown.
    setup.cell = "PRICE";
    try {
        render(monthsTemplate(setup));
        QFAIL("a cross table over a field the dataset lacks was printed");
    } catch (const ReportError &error) {
        QVERIFY2(error.userText().contains("PRICE"), qPrintable(error.userText()));
    }
}

QTEST_MAIN(tst_CrossTable)
#include "tst_crosstable.moc"
