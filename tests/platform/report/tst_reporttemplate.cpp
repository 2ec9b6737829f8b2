/*
 * Checks reading and writing of report templates and the splitting of band text into placeholders.
 * A template written by TemplateWriter must read back equal through TemplateReader and write the
 * same bytes again. Hand-written XML must read with its defaults and source line numbers, and its
 * comments, unknown attributes and foreign elements must survive an edit. Broken files must be
 * refused with a ReportError that names the line. BandText::parse must cut band text into literal
 * and expression segments, separating formats and rewriting aggregates.
 */
#include "platform/report/BandText.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/TemplateWriter.h"

#include <QtTest>

using namespace Rpt;

// Registers ReportTemplate with Qt's metatype system so QTest can use it as a data column.
Q_DECLARE_METATYPE(Rpt::ReportTemplate)

// The template file: what is written reads back equal and writes the same bytes again;
// broken files are refused naming their line; band texts split into placeholders.
class tst_ReportTemplate : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void handWritten();
    void keptThroughAnEdit_data();
    void keptThroughAnEdit();
    void refused_data();
    void refused();
    void placeholders_data();
    void placeholders();
    void placeholderLines();
};

// Fills every field with values that stress the writer: XML special characters in a variable,
// multi-line SQL, a group footer and a page footer with no name.
static ReportTemplate fullTemplate()
{
    ReportTemplate t;
    t.page.paper = QPageSize::A5;
    t.page.orientation = QPageLayout::Landscape;
    t.page.margins = QMarginsF(15, 10, 12.5, 20);
    t.page.fontFamily = QStringLiteral("DejaVu Serif");
    t.page.fontSize = 11.5;
    t.variables = {{"фирма", "12"}, {"Фирма", "'ООО \"Ромашка\" & <сыновья>'"}};
    t.dataSets = {{"firms", {}, "select * from firm where id = :фирма", 0},
                  {"pays", "firms", "select * from pay\nwhere firm_id = :ID and cost > 0", 0}};
    // The script contains "]]>", which would end a CDATA section if written unchanged.
    t.script = "function full(a) {\n  return a < 1 && a > -1 ? ']]>' : a;\n}\n";
    t.bands = {
        {BandType::ReportTitle, "Title", {}, {}, {}, false, "<h1>[Фирма]</h1>", 0},
        {BandType::GroupHeader, "Year", {}, "pays.Y", {}, false, "<b>[pays.Y]</b>", 0},
        {BandType::MasterData, "Firm", "firms", {}, {}, true, "<p>[firms.NAME]</p>", 0},
        {BandType::DetailData, "Pay", "pays", {}, {}, false,
         "<table><tr><td>[pays.COST:# ##0.00]</td></tr></table>", 0},
        {BandType::GroupFooter, "YearEnd", {}, {}, "Year", false, "[SUM(pays.COST)]", 0},
        {BandType::PageFooter, {}, {}, {}, {}, false, "Страница [Page] из [TotalPages]", 0},
    };
    return t;
}

void tst_ReportTemplate::roundTrip_data()
{
    QTest::addColumn<ReportTemplate>("original");
    QTest::newRow("empty") << ReportTemplate();
    QTest::newRow("everything") << fullTemplate();
    ReportTemplate emptyTexts = fullTemplate();
    emptyTexts.script.clear();
    emptyTexts.bands[0].text.clear();
    // Leading and trailing spaces must survive, so neither side may trim expressions.
    emptyTexts.variables[0].expression = "  spaced  ";
    QTest::newRow("empty and spaced texts") << emptyTexts;
    ReportTemplate fineMargins = fullTemplate();
    // Margins and font size must keep every digit through text, not a rounded form.
    fineMargins.page.margins = QMarginsF(10.1234567, 0.3, 25.000001, 12.5);
    fineMargins.page.fontSize = 10.0625;
    QTest::newRow("margins and font size to the last digit") << fineMargins;
}

void tst_ReportTemplate::roundTrip()
{
    QFETCH(ReportTemplate, original);
    const QByteArray bytes = TemplateWriter::write(original);
    const ReportTemplate read = TemplateReader::read(bytes);
    QVERIFY(read == original);
    // Writing is deterministic: the same template always gives the same bytes.
    QCOMPARE(TemplateWriter::write(read), bytes);
}

// What a person writes by hand: defaults, CDATA or escaped text, attributes in any order.
void tst_ReportTemplate::handWritten()
{
    const QByteArray source = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <variable name="год">2024</variable>
  <dataset name="firms">select id, name from firm where id &lt; 10</dataset>
  <script><![CDATA[
function twice(x) { return 2 * x; }
]]></script>
  <band name="Firm" dataset="firms" type="masterData"><![CDATA[<p>[firms.NAME]</p>]]></band>
</report>
)";
    const ReportTemplate t = TemplateReader::read(source);
    // Without a page element the reader uses the default PageSetup: A4 with 10 on every side.
    QCOMPARE(t.page, PageSetup());
    QCOMPARE(t.page.paper, QPageSize::A4);
    QCOMPARE(t.page.margins, QMarginsF(10, 10, 10, 10));
    // Escaped text is decoded just like CDATA, so &lt; becomes <.
    QCOMPARE(t.dataSets.at(0).sql, QStringLiteral("select id, name from firm where id < 10"));
    QCOMPARE(t.dataSets.at(0).line, 4);
    // scriptLine is the line of the script element, 5, even though its CDATA begins with a
    // newline.
    QCOMPARE(t.scriptLine, 5);
    QCOMPARE(t.bands.at(0).line, 8);
    QCOMPARE(t.bands.at(0).type, BandType::MasterData);
    QVERIFY(TemplateReader::read(TemplateWriter::write(t)) == t);
}

// A hand-written template keeps its bytes when nothing changed, and its comments, foreign
// elements and unknown attributes through a change.
void tst_ReportTemplate::keptThroughAnEdit_data()
{
    QTest::addColumn<QByteArray>("source");
    // Fragments of the source that must still appear after the band text changes.
    QTest::addColumn<QStringList>("kept"); // fragments the edited template still has
    QTest::newRow("comments everywhere")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- счёт, правил Иванов -->\n"
                      "<report version=\"1\">\n<!--page--><page paper=\"A5\"/>\n"
                      "<band type=\"summary\" name=\"S\"><![CDATA[<p>x</p>]]></band>\n"
                      "<!-- the end -->\n</report>\n<!-- after -->\n")
        << QStringList{"<!-- счёт, правил Иванов -->", "<!--page-->", "<!-- the end -->",
                       "<!-- after -->"};
    QTest::newRow("unknown attributes")
        << QByteArray("<report version=\"1\" author=\"Иванов\">\n"
                      "<page margins=\"5 5 5 5\" watermark=\"копия\"/>\n"
                      "<variable name=\"v\" note=\"для теста\">1</variable>\n"
                      "<dataset name=\"d\" cache=\"no\">select 1 from rdb$database</dataset>\n"
                      "<band height=\"20\" type=\"summary\" name=\"S\">x</band>\n</report>")
        << QStringList{"author=\"Иванов\"", "watermark=\"копия\"", "note=\"для теста\"",
                       "cache=\"no\"", "height=\"20\""};
    QTest::newRow("foreign element")
        << QByteArray("<report xmlns:n=\"urn:notes\">\n<n:note n:by=\"И\">проверить <n:b>ИНН</n:b></n:note>\n"
                      "<band type=\"summary\" name=\"S\">x</band>\n</report>")
        << QStringList{"urn:notes", ">проверить <", "ИНН<", "by=\"И\""};
}

void tst_ReportTemplate::keptThroughAnEdit()
{
    QFETCH(QByteArray, source);
    QFETCH(QStringList, kept);
    ReportTemplate t = TemplateReader::read(source);
    // Unchanged, the template writes back the exact source bytes, comments and attribute order
    // included.
    QCOMPARE(TemplateWriter::write(t), source);
    t.bands[0].text = QStringLiteral("<p>изменено</p>");
    const QByteArray edited = TemplateWriter::write(t);
    QVERIFY(edited.contains("изменено"));
    for (const QString &fragment : kept)
        QVERIFY2(edited.contains(fragment.toUtf8()), qPrintable(fragment + "\n" + edited));
    const ReportTemplate again = TemplateReader::read(edited);
    QVERIFY(again == t);
    // Editing the original and editing a re-read copy must give the same bytes, so the preserved
    // extras do not pile up through repeated writes.
    t.bands[0].text = QStringLiteral("<p>ещё раз</p>");
    ReportTemplate twice = again;
    twice.bands[0].text = QStringLiteral("<p>ещё раз</p>");
    QCOMPARE(TemplateWriter::write(twice), TemplateWriter::write(t));
}

void tst_ReportTemplate::refused_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");
    QTest::newRow("unclosed element")
        << QByteArray("<report>\n  <band type=\"summary\">\n  text\n</report>\n") << 4 << "";
    // An unquoted attribute value is malformed XML.
    QTest::newRow("bad attribute") << QByteArray("<report>\n\n<page paper=A4/>\n</report>") << 3
                                   << "";
    QTest::newRow("not xml") << QByteArray("object TfrxReport\nend") << 1 << "";
    QTest::newRow("other root") << QByteArray("<html>\n</html>") << 1 << "html";
    QTest::newRow("unknown band type")
        << QByteArray("<report>\n<band type=\"header\"/>\n</report>") << 2 << "header";
    QTest::newRow("unknown element")
        << QByteArray("<report>\n<page/>\n<bnad/>\n</report>") << 3 << "bnad";
    QTest::newRow("unknown paper")
        << QByteArray("<report>\n<page paper=\"B52\"/>\n</report>") << 2 << "B52";
    QTest::newRow("bad margins")
        << QByteArray("<report>\n<page margins=\"10 10 x 10\"/>\n</report>") << 2 << "10 10 x 10";
    // One margin far larger than any paper size is refused.
    QTest::newRow("margins beyond the page")
        << QByteArray("<report>\n<page margins=\"5 5 2 5922312\"/>\n</report>") << 2
        << "5 5 2 5922312";
    // Left 100 plus right 110 is 210, the whole width of landscape A5, leaving no room for
    // content.
    QTest::newRow("margins wider than landscape A5")
        << QByteArray("<report>\n<page paper=\"A5\" orientation=\"landscape\" "
                      "margins=\"100 10 110 10\"/>\n</report>")
        << 2 << "не оставляют места";
    QTest::newRow("margins not a number")
        << QByteArray("<report>\n<page margins=\"nan 10 10 10\"/>\n</report>") << 2 << "nan";
    QTest::newRow("negative margin")
        << QByteArray("<report>\n<page margins=\"-1 10 10 10\"/>\n</report>") << 2 << "-1";
    QTest::newRow("font size not a number")
        << QByteArray("<report>\n<page fontSize=\"nan\"/>\n</report>") << 2 << "fontSize";
    QTest::newRow("font size zero")
        << QByteArray("<report>\n<page fontSize=\"0\"/>\n</report>") << 2 << "fontSize";
    // Band content must be CDATA or escaped text; a child element is refused at its own line.
    QTest::newRow("element inside a band")
        << QByteArray("<report>\n<band type=\"summary\">\n<p>x</p></band>\n</report>") << 3 << "";
}

void tst_ReportTemplate::refused()
{
    QFETCH(QByteArray, source);
    QFETCH(int, line);
    QFETCH(QString, says);
    try {
        TemplateReader::read(source);
        QFAIL("read a broken template");
    } catch (const ReportError &error) {
        QCOMPARE(error.line(), line);
        QVERIFY2(error.userText().startsWith(
                     QStringLiteral("Ошибка в шаблоне отчета, строка %1: ").arg(line)),
                 qPrintable(error.userText()));
        QVERIFY2(error.userText().contains(says), qPrintable(error.userText()));
    }
}

void tst_ReportTemplate::placeholders_data()
{
    QTest::addColumn<QString>("text");
    // Each segment is encoded as "=" plus its literal text, or as {expression|format} for an
    // expression.
    QTest::addColumn<QStringList>("parts"); // literal "=..", expression "{expr|format}"
    QTest::newRow("plain") << "<p>no fields</p>" << QStringList{"=<p>no fields</p>"};
    QTest::newRow("field and format")
        << "<p>[pays.COST:#,##0.00] руб.</p>"
        << QStringList{"=<p>", "{pays.COST|#,##0.00}", "= руб.</p>"};
    // "[[" stands for a literal bracket, so only [x] becomes an expression.
    QTest::newRow("escaped bracket") << "[[1] [x]" << QStringList{"=[1] ", "{x|}"};
    // The colon of a conditional is not a format separator; a format follows only a colon outside
    // the expression, as in "(a ? b : c):0.00".
    QTest::newRow("conditional keeps its colon")
        << "[a > 1 ? 'много' : 'мало']" << QStringList{"{a > 1 ? 'много' : 'мало'|}"};
    QTest::newRow("conditional with format")
        << "[(a ? b : c):0.00]" << QStringList{"{(a ? b : c)|0.00}"};
    // Colons and brackets inside a string literal neither end the placeholder nor start a format.
    QTest::newRow("colon and bracket in a string")
        << "[f('a:]b')]" << QStringList{"{f('a:]b')|}"};
    QTest::newRow("date format") << "[firms.D:dd.mm.yyyy]" << QStringList{"{firms.D|dd.mm.yyyy}"};
    // Band text is HTML, so entities are decoded before the expression is kept.
    QTest::newRow("entities decoded") << "[a &lt; b &amp;&amp; c]" << QStringList{"{a < b && c|}"};
    // Aggregates are rewritten with quoted names: SUM(pays.COST) becomes SUM('pays','COST') and
    // COUNT(pays) becomes COUNT('pays').
    QTest::newRow("aggregates") << "[SUM(pays.COST) / COUNT(pays):0.00]"
                                << QStringList{"{SUM('pays','COST') / COUNT('pays')|0.00}"};
    // Nested brackets are balanced, so the inner "]" does not close the placeholder.
    QTest::newRow("nested brackets") << "[firms[\"NAME\"]]" << QStringList{"{firms[\"NAME\"]|}"};
}

void tst_ReportTemplate::placeholders()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QStringList actual;
    // parse takes the band name and the band's first line, used for segment lines and error
    // messages.
    for (const BandText::Segment &segment : BandText::parse(text, "band", 1)) {
        actual.append(segment.isExpression
                          ? QStringLiteral("{%1|%2}").arg(segment.text, segment.format)
                          : QLatin1Char('=') + segment.text);
    }
    QCOMPARE(actual, parts);
}

void tst_ReportTemplate::placeholderLines()
{
    const QList<BandText::Segment> segments = BandText::parse("a\n[x]\n\n[\ny]", "band", 10);
    QCOMPARE(segments.at(1).line, 11);
    QCOMPARE(segments.at(3).line, 13);
    try {
        // The unclosed "[" is on the band's second line, 5 + 1 = 6, and the error names the band.
        BandText::parse("a\nb [x\n", "Итог", 5);
        QFAIL("parsed an unclosed placeholder");
    } catch (const ReportError &error) {
        QCOMPARE(error.line(), 6);
        QVERIFY(error.userText().contains("Итог"));
    }
}

QTEST_MAIN(tst_ReportTemplate)
#include "tst_reporttemplate.moc"
