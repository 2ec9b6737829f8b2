/*
 * Tests the Report class of the report engine against a real test database. It builds templates in
 * code, prepares them, and checks the pages, plain text, painted images and exported files that
 * result. initTestCase fills the database once. Every test then makes a fresh Report, gives it the
 * shared Database and a ReportTemplate, and calls prepare, render or prepareInto before it reads
 * pageCount, preparedReport or toPlainText. listTemplate supplies the master/detail template that
 * several tests use or alter. Each test with a _data companion runs once per row and reads that
 * row's columns with QFETCH.
 */
#include "TestDatabase.h"

#include "platform/report/FontFamilies.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"

#include "platform/db/Database.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <numeric>

using namespace Rpt;

// Reports over a real database: a master/detail list with groups and totals, page numbers
// of long lists, errors of the datasets, and the exports.
class tst_ReportRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fontFamilies_data();
    void fontFamilies();
    void masterDetailList();
    void pageNumbers_data();
    void pageNumbers();
    void tallBand_data();
    void tallBand();
    void registerFromPatterns();
    void dataSetError();
    void exports_data();
    void exports();
    void straightIntoAFile_data();
    void straightIntoAFile();

private:
    void run(const QString &sql, const QVariantList &params = {});
    void addFirms(int from, int to);
    static ReportTemplate listTemplate();

    // Members are destroyed in reverse order, so m_database goes before the m_test it came from.
    // Reports get only the raw pointer from get(), so both must outlive every Report made in a
    // test.
    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<Db::Database> m_database;
};

// Only the statement's side effect is wanted; whatever queryValue yields is dropped.
void tst_ReportRender::run(const QString &sql, const QVariantList &params)
{
    m_database->queryValue(sql, 0, params);
}

// Inserts firms with ids from to to, both inclusive. Inn and ogrn are offset by the id so every
// row differs.
void tst_ReportRender::addFirms(int from, int to)
{
    for (int id = from; id <= to; ++id) {
        // The name is padded to three digits, so id 7 becomes "Фирма 007" and id 101 becomes
        // "Фирма 101". pageNumbers relies on the unpadded-looking form for ids of 100 and more.
        run("insert into firm (id, opf, name, inn, ogrn) values (?, 'ООО', ?, ?, ?)",
            {id, QStringLiteral("Фирма %1").arg(id, 3, 10, QLatin1Char('0')),
             7700000000LL + id, 1027700000000LL + id});
    }
}

// Three firms in two forms; money that a double could not carry (18 digits).
void tst_ReportRender::initTestCase()
{
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    m_database = m_test->connect();
    run("insert into opf (short_name, name) values ('АО', 'Акционерное общество')");
    // These firms get ids 1 to 3: Альфа in АО, Бета and Гамма in ООО.
    const char *firms[][2] = {{"АО", "Альфа"}, {"ООО", "Бета"}, {"ООО", "Гамма"}};
    for (int i = 0; i < 3; ++i) {
        run("insert into firm (id, opf, name, inn, ogrn) values (?, ?, ?, ?, ?)",
            {i + 1, QString::fromUtf8(firms[i][0]), QString::fromUtf8(firms[i][1]),
             7700000000LL + i, 1027700000000LL + i});
    }
    // Firm 1 pays 700 and 0.01, which sum to 700.01. Firm 2 pays once. Firm 3 pays nothing, so it
    // prints with no detail rows.
    run("insert into pay (firm_id, paydate, cost) values (1, '2024-01-10', 700)");
    run("insert into pay (firm_id, paydate, cost) values (1, '2024-02-10', 0.01)");
    // This amount has 18 significant digits. Added to 700.01 it gives the grand total
    // 1234567890124156.79 that masterDetailList and exports expect.
    run("insert into pay (firm_id, paydate, cost) values (2, '2024-03-01', 1234567890123456.78)");
    // Adds 100 firms, ids 101 to 200, for the long lists. listTemplate's limit of 3 keeps them
    // out.
    addFirms(101, 200);
}

// The variable последняя binds to :последняя, so only firms 1 to 3 are read. The rows are sorted
// by opf and then name, which keeps each form's firms together under one group header. pays is
// tied to firms and takes :ID from the current firm row.
ReportTemplate tst_ReportRender::listTemplate()
{
    ReportTemplate t;
    t.variables = {{"последняя", "3"}};
    t.dataSets = {
        {"firms", {}, "select id, opf, name from firm where id <= :последняя order by opf, name",
         0},
        {"pays", "firms", "select paydate, cost from pay where firm_id = :ID order by paydate",
         0},
    };
    // The group footer names "Form" in its fifth field, which is the name of the group header it
    // closes. The group header itself groups on firms.OPF.
    t.bands = {
        {BandType::ReportTitle, "Title", {}, {}, {}, false, "<h2>Взносы фирм</h2>", 0},
        {BandType::GroupHeader, "Form", {}, "firms.OPF", {}, false,
         "<p>Форма: [firms.OPF]</p>", 0},
        {BandType::MasterData, "Firm", "firms", {}, {}, false, "<p><b>[firms.NAME]</b></p>", 0},
        {BandType::DetailData, "Pay", "pays", {}, {}, false,
         "<table><tr><td>[pays.PAYDATE:dd.mm.yyyy]</td><td align=right>[pays.COST]</td>"
         "</tr></table>", 0},
        {BandType::GroupFooter, "FormEnd", {}, {}, "Form", false,
         "<p>Итого [firms.OPF]: [COUNT(firms)] фирм, [SUM(pays.COST):#,##0.00]</p>", 0},
        {BandType::Summary, "Total", {}, {}, {}, false,
         "<p>Всего: [SUM(pays.COST)] ([COUNT(pays)] платежа)</p>", 0},
        {BandType::PageFooter, "Footer", {}, {}, {}, false,
         "<p align=center>Страница [Page] из [TotalPages]</p>", 0},
    };
    return t;
}

namespace {

// Collects the family of each glyph run over all of a block's lines, in order of first appearance
// and without repeats. A block with no laid-out lines gives an empty list.
QStringList layoutFamilies(const QTextBlock &block)
{
    QStringList families;
    const QTextLayout *layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        for (const QGlyphRun &run : layout->lineAt(i).glyphRuns()) {
            if (!families.contains(run.rawFont().familyName()))
                families.append(run.rawFont().familyName());
        }
    }
    return families;
}

} // namespace

// Each row pairs a requested family with the family that is expected to be used. The last row
// shows that names the machine lacks, on the page or in a band, end in the pageFamily of the first
// row.
void tst_ReportRender::fontFamilies_data()
{
    QTest::addColumn<QString>("pageFont");  // the page's font
    QTest::addColumn<QString>("html");      // a band naming a family of its own
    QTest::addColumn<QString>("pageFamily"); // the family the page's text is laid out in
    QTest::addColumn<QString>("bandFamily"); // the family of the band's text
    QTest::newRow("Arial, Times New Roman in the text")
        << "Arial" << "<p><font face=\"Times New Roman\">Текст</font></p>"
        << "Liberation Sans" << "Liberation Serif";
    QTest::newRow("Times New Roman, Courier New in a style")
        << "Times New Roman" << "<p style=\"font-family: 'Courier New'\">Текст</p>"
        << "Liberation Serif" << "Liberation Mono";
    QTest::newRow("case-blind, a list of families")
        << "ARIAL" << "<p><font face=\"Helvetica, sans-serif\">Текст</font></p>"
        << "Liberation Sans" << "Liberation Sans";
    QTest::newRow("code") << "Courier New" << "<p><code>Текст</code></p>" << "Liberation Mono"
                          << "Liberation Mono";
    QTest::newRow("a family the machine lacks")
        << "Нет такого шрифта" << "<p><font face=\"Нет и такого\">Текст</font></p>"
        << "Liberation Sans" << "Liberation Sans";
}

// The families templates name are laid out in the metric-compatible Liberation fonts, by
// name, never by the machine's guess (with fonts-liberation2 installed "Arial" would be
// Liberation Sans anyway, without it DejaVu Sans or whatever else is there): the pages break
// the same way on every machine.
void tst_ReportRender::fontFamilies()
{
    QFETCH(QString, pageFont);
    QFETCH(QString, html);
    QFETCH(QString, pageFamily);
    QFETCH(QString, bandFamily);
    // Fails early with a hint to install the fonts when the expected family is absent. Otherwise
    // the comparisons below would fail with a less clear message.
    QVERIFY2(QFontDatabase::hasFamily(pageFamily),
             "fonts-liberation2 is missing: run scripts/install-deps.sh");
    ReportTemplate t;
    t.page.fontFamily = pageFont;
    // A plain paragraph comes first, so the document has one block in the page's font and a second
    // block in the row's own family.
    t.bands = {{BandType::ReportTitle, "Title", {}, {}, {}, false, "<p>Текст</p>" + html, 0}};
    Report report;
    report.setReportTemplate(t);
    report.prepare();
    const PreparedPage page = report.preparedReport().laidOutPage(0);
    const QTextDocument &document = *page.bands.at(0).document;
    // QFontInfo reports the family that was actually matched, not the name that was asked for.
    QCOMPARE(QFontInfo(document.defaultFont()).family(), pageFamily);
    QCOMPARE(FontFamilies::resolve(pageFont), pageFamily);
    // the fonts the lines were laid out in
    const QTextBlock first = document.begin();
    const QTextBlock second = first.next();
    // Makes sure the second block is the row's paragraph, so that the family comparison below
    // looks at the right text.
    QCOMPARE(second.text(), "Текст");
    QCOMPARE(layoutFamilies(first), QStringList{pageFamily});
    QCOMPARE(layoutFamilies(second), QStringList{bandFamily});
}

void tst_ReportRender::masterDetailList()
{
    Report report;
    report.setDatabase(m_database.get());
    report.setReportTemplate(listTemplate());
    report.prepare();
    // Three firms with their payments fit on one page.
    QCOMPARE(report.pageCount(), 1);
    // Detail cells are joined by a tab. COST without a format keeps all 18 digits. The #,##0.00
    // format groups thousands with spaces and writes a decimal comma. Гамма has no detail line, so
    // the ООО total is Бета's payment alone, while COUNT(firms) is still 2.
    const QStringList expected = {
        "Взносы фирм",
        "Форма: АО",
        "Альфа",
        "10.01.2024\t700.00",
        "10.02.2024\t0.01",
        "Итого АО: 1 фирм, 700,01",
        "Форма: ООО",
        "Бета",
        "01.03.2024\t1234567890123456.78",
        "Гамма",
        "Итого ООО: 2 фирм, 1 234 567 890 123 456,78",
        "Всего: 1234567890124156.79 (3 платежа)",
        "Страница 1 из 1",
    };
    // SkipEmptyParts drops the blank lines between bands.
    QCOMPARE(report.toPlainText().split('\n', Qt::SkipEmptyParts), expected);

    // Preparing again starts afresh, with the variables as they are now.
    report.setVariable("последняя", "1");
    // With the limit at 1 only Альфа is read, giving 700.01 from 2 payments. The absence of Бета
    // shows the earlier result was not carried over.
    report.prepare();
    QVERIFY(report.toPlainText().contains("Всего: 700.01 (2 платежа)"));
    QVERIFY(!report.toPlainText().contains("Бета"));
}

// "a page per firm" gives firms 101 to 103 a page each. "long list" puts 100 firms on A6 paper.
void tst_ReportRender::pageNumbers_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("pagePerFirm");
    QTest::addColumn<int>("pages");
    QTest::newRow("a page per firm") << "id between 101 and 103" << true << 3;
    // 100 lines in Liberation Sans (the page's Arial) on A6: the same on every machine
    QTest::newRow("long list") << "id > 100" << false << 4;
}

// Every page has its header and footer with its number and the page count; each firm is
// printed once, in order, and the page footers count the page's own rows.
void tst_ReportRender::pageNumbers()
{
    QFETCH(QString, where);
    QFETCH(bool, pagePerFirm);
    QFETCH(int, pages);
    ReportTemplate t;
    t.page.paper = QPageSize::A6;
    // The row's condition is spliced straight into the SQL text.
    t.dataSets = {{"firms", {}, "select name from firm where " + where + " order by id", 0}};
    t.bands = {
        {BandType::PageHeader, {}, {}, {}, {}, false, "<p>Список фирм, лист [Page]</p>", 0},
        {BandType::MasterData, "Firm", "firms", {}, {}, pagePerFirm, "<p>[firms.NAME]</p>", 0},
        {BandType::PageFooter, {}, {}, {}, {}, false,
         "<p>[COUNT(firms)] фирм. Страница [Page] из [TotalPages]</p>", 0},
    };
    Report report;
    report.setDatabase(m_database.get());
    report.setReportTemplate(t);
    report.prepare();
    const int count = report.pageCount();
    QCOMPARE(count, pages);

    // toPlainText separates pages with a form feed on its own line, so splitting on it must give
    // exactly one piece per page.
    const QStringList printed = report.toPlainText().split("\n\f\n");
    QCOMPARE(printed.size(), count);
    QStringList firms;
    int counted = 0;
    const qreal height = report.preparedReport().contentSize().height();
    for (int page = 0; page < count; ++page) {
        QStringList lines = printed.at(page).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.takeFirst(), QStringLiteral("Список фирм, лист %1").arg(page + 1));
        const QString footer = lines.takeLast();
        // Only %1 is filled here. The arg call below fills %2 with the total, giving for example "
        // фирм. Страница 2 из 3".
        const QString numbered = QStringLiteral(" фирм. Страница %1 из %2").arg(page + 1);
        QVERIFY2(footer.endsWith(numbered.arg(count)), qPrintable(footer));
        // The footer's first word is COUNT(firms), which must equal the firm rows left on this
        // page after the header and footer are removed.
        QCOMPARE(footer.section(' ', 0, 0).toInt(), lines.size());
        counted += lines.size();
        firms += lines;
        // Every band ends within the content height. The 0.01 allows for rounding.
        for (const PlacedBand &band : report.preparedReport().pages.at(page).bands)
            QVERIFY(band.top + band.height <= height + 0.01);
    }
    QCOMPARE(counted, firms.size());
    // The pages' rows, joined together, must be firms 101 onward in order, so none is lost or
    // repeated across a break.
    for (int i = 0; i < firms.size(); ++i)
        QCOMPARE(firms.at(i), QStringLiteral("Фирма %1").arg(101 + i));
    if (pagePerFirm)
        QVERIFY(printed.at(1).contains("Страница 2 из 3"));
}

// Both bodies are far taller than an A6 page. Each table row has a second line through <br/>, so a
// row can only be cut between lines, not inside one.
void tst_ReportRender::tallBand_data()
{
    QTest::addColumn<QString>("body");
    QString paragraphs;
    for (int i = 1; i <= 150; ++i)
        paragraphs += QStringLiteral("<p>Строка %1</p>").arg(i);
    QString table = "<table border=\"1\" width=\"100%\">";
    for (int i = 1; i <= 150; ++i)
        table += QStringLiteral("<tr><td>Строка %1</td><td>%2<br/>вторая</td></tr>").arg(i).arg(i);
    table += "</table>";
    QTest::newRow("paragraphs") << paragraphs;
    QTest::newRow("table rows of two lines") << table;
}

// A band taller than a page goes on over the next pages, each with its header and footer,
// cut only between lines; every line is printed once.
void tst_ReportRender::tallBand()
{
    QFETCH(QString, body);
    ReportTemplate t;
    t.page.paper = QPageSize::A6;
    t.bands = {
        {BandType::PageHeader, {}, {}, {}, {}, false, "<p>Шапка [Page]</p>", 0},
        {BandType::ReportTitle, "Title", {}, {}, {}, false, body, 0},
        {BandType::PageFooter, {}, {}, {}, {}, false, "<p>Подвал [Page] из [TotalPages]</p>", 0},
    };
    Report report;
    report.setReportTemplate(t);
    report.prepare();
    const PreparedReport &prepared = report.preparedReport();
    // Prints the page count when the check fails.
    QVERIFY2(report.pageCount() > 3, qPrintable(QString::number(report.pageCount())));

    qreal covered = 0;
    std::shared_ptr<QTextDocument> document;
    QList<qreal> cuts;
    for (int page = 0; page < report.pageCount(); ++page) {
        // Each page holds a header, one piece of the title band and a footer.
        const QList<PlacedBand> bands = prepared.laidOutPage(page).bands;
        QCOMPARE(bands.first().type, BandType::PageHeader);
        QCOMPARE(bands.last().type, BandType::PageFooter);
        QCOMPARE(bands.size(), 3);
        const PlacedBand &piece = bands.at(1);
        QCOMPARE(piece.continued, page > 0);
        // A piece's offset is the sum of the earlier pieces' heights. For example, after pieces of
        // 400 and 390 the third starts at 790.
        QCOMPARE(piece.offset, covered);
        // The piece must end above the footer's top.
        QVERIFY(piece.top + piece.height <= bands.last().top + 0.01);
        covered += piece.height;
        // All pieces share one QTextDocument rather than each having its own layout.
        QVERIFY(!document || page == 0 || document == piece.document); // one layout for its pieces
        document = piece.document;
        cuts.append(covered);
    }
    // The pieces' heights add up to the document's height, so nothing is dropped or shown twice.
    QCOMPARE(covered, document->size().height());
    // The last value is the end of the document, not a page break, so it is no cut.
    cuts.removeLast();
    // no cut runs through a line of text
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QRectF rect = document->documentLayout()->blockBoundingRect(block);
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            // A line's top in document coordinates is its block's top plus its offset within the
            // block.
            const qreal top = rect.top() + line.y();
            // A cut falling inside a line, beyond a 0.5 margin at either edge, fails the test.
            for (qreal cut : cuts)
                QVERIFY2(!(top + 0.5 < cut && cut < top + line.height() - 0.5),
                         qPrintable(block.text()));
        }
    }
    const QString text = report.toPlainText();
    // A paragraph ends with a newline and a table cell with a tab. The trailing character keeps
    // "Строка 1" from matching "Строка 10".
    for (int i = 1; i <= 150; ++i)
        QCOMPARE(text.count(QStringLiteral("Строка %1\n").arg(i))
                     + text.count(QStringLiteral("Строка %1\t").arg(i)), 1);
    QVERIFY(text.contains(QStringLiteral("Подвал %1 из %1").arg(report.pageCount())));
}

namespace {

// Paints one page onto a white image the size of the content area, rounded up to whole pixels.
QImage paintedPage(const PreparedReport &report, int page)
{
    const QSizeF size = report.contentSize();
    QImage image(qCeil(size.width()), qCeil(size.height()), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportExport::paintPage(painter, report, page, 1);
    return image;
}

} // namespace

// A register's rows, column titles and page footers are printed from their bands' patterns;
// a row whose value HTML would fold and a row taller than a page are laid out as documents.
// Every band stands where its document would put it, and every page looks as it does when
// all its bands are painted from documents.
void tst_ReportRender::registerFromPatterns()
{
    ReportTemplate t;
    t.page.paper = QPageSize::A6;
    // Reads the 100 firms with ids above 100.
    t.dataSets = {{"firms", {}, "select id, name, inn from firm where id > 100 order by id", 0}};
    const QString cells = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" "
                          "style=\"border-collapse: collapse\"><tr>%1</tr></table>";
    t.bands = {
        {BandType::PageHeader, {}, {}, {}, {}, false,
         "<style>td { border: 1px solid black; background-color: #e8e8e8 }</style>"
             + cells.arg("<td width=\"60%\" valign=\"middle\">Наименование</td>"
                         "<td width=\"40%\" valign=\"middle\">ИНН</td>"), 0},
        {BandType::MasterData, "Firm", "firms", {}, {}, false,
         "<style>td { border: 1px solid black; border-top-style: none }</style>"
             + cells.arg("<td width=\"60%\">[firms.ID == 150 ? 'Фирма  с пробелами' : "
                         "firms.ID == 160 ? 'слово '.repeat(600) + 'конец' : firms.NAME]</td>"
                         "<td width=\"40%\" align=\"right\">[firms.INN]</td>"), 0},
        {BandType::PageFooter, {}, {}, {}, {}, false,
         "<p align=\"center\">Страница [Page] из [TotalPages]</p>", 0},
    };
    Report report;
    report.setDatabase(m_database.get());
    report.setReportTemplate(t);
    report.prepare();
    const PreparedReport &prepared = report.preparedReport();

    // documentsOnly is a copy whose bands lose their patterns, so painting it uses documents
    // alone.
    PreparedReport documentsOnly = prepared;
    int fromPatterns = 0;
    QStringList byDocument;
    for (int page = 0; page < prepared.pages.size(); ++page) {
        const PreparedPage laidOut = prepared.laidOutPage(page);
        for (const PlacedBand &band : laidOut.bands) {
            if (band.pattern) {
                ++fromPatterns;
                // A band printed from a pattern must be exactly as tall as its document.
                QCOMPARE(band.height, band.document->size().height());
            } else if (band.type == BandType::MasterData && !band.continued) {
                // The first 11 simplified characters identify the row. Continued pieces are
                // skipped, so the tall row is counted once.
                byDocument.append(band.document->toPlainText().simplified().left(11));
            }
        }
        for (PlacedBand &band : documentsOnly.pages[page].bands)
            band.pattern.reset();
    }
    // 100 rows, a header and a footer on every page, two rows and their pieces aside
    QVERIFY2(fromPatterns >= 98 + 2 * prepared.pages.size(),
             qPrintable(QString::number(fromPatterns)));
    QCOMPARE(byDocument, (QStringList{"Фирма с про", "слово слово"}));
    QVERIFY(report.toPlainText().contains("Страница 3 из " + QString::number(prepared.pages.size())));

    // Every page of the two reports must match pixel for pixel.
    for (int page = 0; page < prepared.pages.size(); ++page)
        QVERIFY2(paintedPage(prepared, page) == paintedPage(documentsOnly, page),
                 qPrintable(QString("page %1").arg(page + 1)));
}

void tst_ReportRender::dataSetError()
{
    ReportTemplate t = listTemplate();
    // The table name here differs from the one listTemplate reads, and the test expects prepare to
    // throw because of it. Setting the line to 7 lets the error's line be checked.
    t.dataSets[1].sql = "select paydate, cost from pays where firm_id = :ID";
    t.dataSets[1].line = 7;
    Report report;
    report.setDatabase(m_database.get());
    report.setReportTemplate(t);
    try {
        report.prepare();
        // Reached only if prepare did not throw.
        QFAIL("prepared over a missing table");
    } catch (const ReportError &error) {
        QCOMPARE(error.line(), 7);
        // The user text names the dataset and its line.
        QVERIFY2(error.userText().contains("«pays», строка 7"), qPrintable(error.userText()));
        QVERIFY2(error.userText().contains("PAYS"), qPrintable(error.userText()));
    }
    // A failed prepare leaves no pages.
    QCOMPARE(report.pageCount(), 0);
}

void tst_ReportRender::exports_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("pdf") << "pdf" << QByteArray("%PDF-");
    QTest::newRow("html") << "html" << QByteArray("<!DOCTYPE html>");
    // An ODF document is a ZIP package, so it starts with the ZIP local-file signature.
    QTest::newRow("odt") << "odt" << QByteArray("PK\x03\x04");
    QTest::newRow("text") << "txt" << QByteArray("Взносы фирм\n");
}

void tst_ReportRender::exports()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, starts);
    Report report;
    report.setDatabase(m_database.get());
    ReportTemplate t = listTemplate();
    // Landscape checks that the exports accept a turned page.
    t.page.orientation = QPageLayout::Landscape;
    report.setReportTemplate(t);
    report.prepare();
    QTemporaryDir dir;
    // A Cyrillic file name checks that non-ASCII paths work.
    const QString path = dir.filePath("взносы." + suffix);
    if (suffix == "pdf")
        report.exportToPdf(path);
    else if (suffix == "html")
        report.exportToHtml(path);
    else if (suffix == "odt")
        report.exportToOdt(path);
    else
        report.exportToText(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // On failure, prints the first 40 bytes.
    QVERIFY2(bytes.startsWith(starts), bytes.left(40).constData());
    if (suffix == "html") {
        QVERIFY(bytes.contains("<div class=\"page\">"));
        QVERIFY(bytes.contains("Всего: 1234567890124156.79"));
    } else if (suffix == "odt") {
        // The uncompressed mimetype entry's name runs straight into its content.
        QVERIFY(bytes.contains("mimetypeapplication/vnd.oasis.opendocument.text"));
        QVERIFY(bytes.contains("content.xml"));
    } else if (suffix == "txt") {
        // The text export must equal toPlainText once decoded as UTF-8.
        QCOMPARE(QString::fromUtf8(bytes), report.toPlainText());
    } else {
        // A PDF ends with the %%EOF trailer.
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    }
}

void tst_ReportRender::straightIntoAFile_data()
{
    QTest::addColumn<QString>("footer");
    QTest::addColumn<bool>("countsPages");
    // With [TotalPages] no page can be handed over before the last page is made. Without it, each
    // page can go as soon as it is finished.
    QTest::newRow("page count") << "<p>Страница [Page] из [TotalPages]</p>" << true;
    QTest::newRow("page number") << "<p>Страница [Page]</p>" << false;
}

// A report prepared straight into a file gives what preparing and then exporting gives; each
// page is handed over once, in order, laid out, as soon as it is done (at the end when it
// prints the page count) and is not kept afterwards.
void tst_ReportRender::straightIntoAFile()
{
    QFETCH(QString, footer);
    QFETCH(bool, countsPages);
    ReportTemplate t;
    t.page.paper = QPageSize::A6;
    t.dataSets = {{"firms", {}, "select name from firm where id > 100 order by id", 0}};
    t.bands = {
        {BandType::PageHeader, {}, {}, {}, {}, false, "<p>Список фирм, лист [Page]</p>", 0},
        {BandType::MasterData, "Firm", "firms", {}, {}, false, "<p>[firms.NAME]</p>", 0},
        {BandType::PageFooter, {}, {}, {}, {}, false, footer, 0},
    };
    Report kept;
    kept.setDatabase(m_database.get());
    kept.setReportTemplate(t);
    kept.prepare();
    // More than two pages, so streaming covers several of them.
    QVERIFY(kept.pageCount() > 2);

    QList<int> handed;
    int finished = 0;
    PrepareControl control;
    // Records the latest page count reported.
    control.pageFinished = [&finished](int pages) { finished = pages; };
    control.pageMade = [&](const PreparedReport &report, int page) {
        handed.append(page);
        // With a page count, every page is finished before any is handed over, so finished equals
        // the total. Otherwise page i arrives while only the i earlier pages have been reported.
        QCOMPARE(finished, countsPages ? kept.pageCount() : page); // before its count is told
        for (const PlacedBand &band : report.laidOutPage(page).bands)
            QVERIFY(band.document);
    };
    // Pages are dropped after being handed over. The loop below checks that they keep no bands
    // while their number stays right.
    control.keepPages = false;
    Report streamed;
    streamed.setDatabase(m_database.get());
    streamed.setReportTemplate(t);
    const PreparedReport counted = streamed.render(control);
    // The expected handover order is 0, 1, … n-1, each page once.
    QList<int> everyPage(kept.pageCount());
    std::iota(everyPage.begin(), everyPage.end(), 0);
    QCOMPARE(handed, everyPage);
    QCOMPARE(counted.pages.size(), kept.pageCount());
    for (const PreparedPage &page : counted.pages)
        QVERIFY(page.bands.isEmpty());

    QTemporaryDir dir;
    const QString text = dir.filePath("список.txt");
    // Preparing straight into a text file must give what the kept report prints.
    streamed.prepareInto(text, "txt");
    QCOMPARE(streamed.pageCount(), kept.pageCount());
    QFile file(text);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), kept.toPlainText());

    // the other formats, page by page too
    const QString html = dir.filePath("список.html");
    streamed.prepareInto(html, "html");
    kept.exportToHtml(dir.filePath("сразу.html"));
    QFile streamedHtml(html), keptHtml(dir.filePath("сразу.html"));
    QVERIFY(streamedHtml.open(QIODevice::ReadOnly) && keptHtml.open(QIODevice::ReadOnly));
    // The streamed HTML must equal an export of the kept report, byte for byte.
    QCOMPARE(streamedHtml.readAll(), keptHtml.readAll());
    const QString pdf = dir.filePath("список.pdf");
    streamed.prepareInto(pdf, "pdf");
    QFile pdfFile(pdf);
    QVERIFY(pdfFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdfFile.readAll();
    QVERIFY(bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF"));
    // The newline or carriage return keeps "/Type /Pages" out of the count, leaving one page
    // object per page.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), qsizetype(kept.pageCount()));
}

QTEST_MAIN(tst_ReportRender)
#include "tst_reportrender.moc"
