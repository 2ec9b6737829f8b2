/*
 * Checks which band texts BandPattern::create accepts. For accepted bands, the pattern's
 * cellTexts, height and paint must give the same height and the same pixels as the same band
 * filled in and laid out by PreparedReport::createDocument. Texts are split into literal and
 * expression segments by BandText::parse. filledIn rebuilds the document side by substituting the
 * values in order. valuesThatHtmlChanges checks that cellTexts refuses values HTML layout would
 * print differently, such as runs of blanks, edge spaces, line breaks, tabs and right-to-left
 * text.
 */
#include "platform/report/BandText.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/BandPattern.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QtTest>

using namespace Rpt;

// A register's row or a page's footer printed from its pattern must look and measure exactly
// as the same band laid out as a document: same height, same pixels. Bands of other shapes,
// and values that HTML would print otherwise, go the document's way.
class tst_BandPattern : public QObject
{
    Q_OBJECT

private slots:
    void qualifies_data();
    void qualifies();
    void sameAsDocument_data();
    void sameAsDocument();
    void valuesThatHtmlChanges_data();
    void valuesThatHtmlChanges();
};

namespace {

// One table row with five placeholders. The column widths sum to 100%, and the cells have borders
// without a top edge.
const QString memberRow = QStringLiteral(
    "<style>td { border: 1px solid black; border-top-style: none }</style>\n"
    "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" style=\"border-collapse: collapse\">\n"
    "<tr>\n"
    "<td width=\"7%\" align=\"center\">[n]</td>\n"
    "<td width=\"11%\" align=\"center\">[rn]</td>\n"
    "<td width=\"46%\">[name]</td>\n"
    "<td width=\"16%\" align=\"center\">[inn]</td>\n"
    "<td width=\"20%\" align=\"right\">[balance]</td>\n"
    "</tr></table>");

// A row with a fixed cell, a shaded cell with literal text around its value, and a cell in
// another font.
const QString mixedRow = QStringLiteral(
    "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"1\">"
    "<tr><td width=\"30%\">Итого: [a] руб.</td>"
    "<td width=\"20%\" style=\"background-color: #e8e8e8\">постоянный текст</td>"
    "<td width=\"50%\" style=\"font-family: 'Times New Roman'; font-size: 12pt\">[b]</td></tr>"
    "</table>");

// Shaded, bold, aligned to the middle, nothing that varies: the register's column titles.
const QString columnTitles = QStringLiteral(
    "<style>td { border: 1px solid black; background-color: #e8e8e8; font-weight: bold }</style>\n"
    "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" style=\"border-collapse: collapse\">\n"
    "<tr>\n"
    "<td width=\"7%\" align=\"center\" valign=\"middle\">№ п/п</td>\n"
    "<td width=\"11%\" align=\"center\" valign=\"middle\">Рег. №</td>\n"
    "<td width=\"46%\" align=\"center\" valign=\"middle\">Наименование организации</td>\n"
    "<td width=\"16%\" align=\"center\" valign=\"middle\">ИНН</td>\n"
    "<td width=\"20%\" align=\"center\" valign=\"middle\">Сальдо по членским взносам, руб.</td>\n"
    "</tr></table>");

// A single paragraph whose [Page] and [TotalPages] are filled like any other values.
const QString pageFooter =
    QStringLiteral("<p align=\"center\" style=\"font-size: 8pt\">Страница [Page] из [TotalPages]</p>");

// The pattern, the document and the band width all use this default-constructed PageSetup, so both
// sides lay out under the same page.
PageSetup a4()
{
    return PageSetup();
}

// The width is the content width of an otherwise empty PreparedReport with that page.
qreal bandWidth()
{
    PreparedReport report;
    report.page = a4();
    return report.contentSize().width();
}

QList<BandText::Segment> segmentsOf(const QString &text)
{
    return BandText::parse(text, QStringLiteral("band"), 1);
}

// Values are consumed in segment order, so the list needs at least one entry per expression.
// pageFooter with {"12", "360"} gives "Страница 12 из 360".
QString filledIn(const QString &text, const QStringList &values)
{
    QString html;
    int index = 0;
    for (const BandText::Segment &segment : segmentsOf(text)) {
        if (!segment.isExpression) {
            html += segment.text;
            continue;
        }
        // Escaping turns "&" and "<" into entities, and '\n' then becomes <br/>, so the document
        // shows the value's characters rather than reading them as markup.
        QString value = values.at(index++).toHtmlEscaped();
        value.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
        html += value;
    }
    return html;
}

// Both images start from this same white image at three times the size, rounded up with two spare
// rows, so only painted pixels can differ.
QImage blankImage(qreal width, qreal height)
{
    constexpr qreal scale = 3;
    QImage image(qCeil(width * scale), qCeil(height * scale) + 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

void tst_BandPattern::qualifies_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("qualifies");

    // Accepted shapes: one-row tables, headers without placeholders even when middle-aligned, a
    // footer paragraph, and paragraphs whose last one varies. The rest are refused.
    QTest::newRow("register row") << memberRow << true;
    QTest::newRow("mixed row") << mixedRow << true;
    QTest::newRow("header without placeholders")
        << QStringLiteral("<table border=\"1\"><tr><td>№</td><td>Наименование</td></tr></table>")
        << true;
    QTest::newRow("header aligned in the middle")
        << QStringLiteral("<table border=\"1\"><tr><td valign=\"middle\">№</td>"
                          "<td valign=\"middle\">Наименование организации</td></tr></table>")
        << true;
    QTest::newRow("page footer") << pageFooter << true;
    QTest::newRow("paragraphs, the last one varies")
        << QStringLiteral("<p>Итого</p><p>[a]</p>") << true;
    // Order matters: a fixed paragraph below a varying one is refused, while the reverse order is
    // accepted.
    QTest::newRow("paragraphs, one that moves below one that varies")
        << QStringLiteral("<p>[a]</p><p>Итого</p>") << false;
    QTest::newRow("wider than the page")
        << QStringLiteral("<table width=\"2000\"><tr><td>[a]</td></tr></table>") << false;
    QTest::newRow("list") << QStringLiteral("<ul><li>[a]</li></ul>") << false;
    QTest::newRow("two rows")
        << QStringLiteral("<table><tr><td>[a]</td></tr><tr><td>[b]</td></tr></table>") << false;
    QTest::newRow("placeholder in an attribute")
        << QStringLiteral("<table><tr><td width=\"[w]\">[a]</td></tr></table>") << false;
    QTest::newRow("two formats in a cell")
        << QStringLiteral("<table><tr><td><b>Итого:</b> [a]</td></tr></table>") << false;
    QTest::newRow("highlighted text")
        << QStringLiteral("<table><tr><td><span style=\"background-color: yellow\">[a]</span>"
                          "</td></tr></table>")
        << false;
    QTest::newRow("two paragraphs in a cell")
        << QStringLiteral("<table><tr><td><p>[a]</p><p>[b]</p></td></tr></table>") << false;
    // Middle alignment is refused once a cell varies, though the header at the row above with no
    // placeholders is accepted.
    QTest::newRow("cell aligned in the middle")
        << QStringLiteral("<table><tr><td valign=\"middle\">[a]</td><td>[b]</td></tr></table>")
        << false;
    QTest::newRow("text beside the table")
        << QStringLiteral("<p>Итого</p><table><tr><td>[a]</td></tr></table>") << false;
    QTest::newRow("justified cell")
        << QStringLiteral("<table><tr><td align=\"justify\">[a]</td></tr></table>") << false;
    QTest::newRow("nested table")
        << QStringLiteral("<table><tr><td><table><tr><td>[a]</td></tr></table></td></tr></table>")
        << false;
    QTest::newRow("picture in a cell")
        << QStringLiteral("<table><tr><td><img src=\"data:,\" width=\"10\" height=\"10\"/>[a]</td>"
                          "</tr></table>")
        << false;
}

void tst_BandPattern::qualifies()
{
    QFETCH(QString, text);
    QFETCH(bool, qualifies);
    // Only whether create returned a pattern is compared.
    QCOMPARE(bool(BandPattern::create(segmentsOf(text), a4(), bandWidth())), qualifies);
}

void tst_BandPattern::sameAsDocument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("short") << memberRow
                           << QStringList{"1", "15", "ООО «Вектор»", "7701234567", "1 234,56"};
    // Empty strings in every cell must still match the document's height and pixels.
    QTest::newRow("empty values") << memberRow << QStringList{"", "", "", "", ""};
    QTest::newRow("name over two lines")
        << memberRow
        << QStringList{"12", "1024",
                       "ООО «Строительно-монтажное управление № 4 Главного управления "
                       "капитального строительства»",
                       "7701234567", "-12 500,00"};
    QTest::newRow("name over four lines")
        << memberRow
        << QStringList{"13636", "99999", QString("Очень длинное наименование ").repeated(8).trimmed(),
                       "770123456789", "-1 234 567 890,00"};
    QTest::newRow("a word longer than its cell")
        << memberRow
        << QStringList{"123456789012345", "1", "ООО", "7701234567890123456789", "0,00"};
    QTest::newRow("quotes and signs")
        << memberRow << QStringList{"1", "2", "ЗАО \"Рога & копыта\" <северо-запад>", "3", "4"};
    // No expressions, so no values are needed and filledIn returns the text unchanged.
    QTest::newRow("column titles") << columnTitles << QStringList();
    QTest::newRow("page footer") << pageFooter << QStringList{"12", "360"};
    QTest::newRow("paragraph over lines")
        << QStringLiteral("<p>Итого</p><p style=\"margin-top: 6px\">[a]</p>")
        << QStringList{QString("длинная строка текста ").repeated(20).trimmed()};
    QTest::newRow("mixed, short") << mixedRow << QStringList{"100", "Примечание"};
    QTest::newRow("mixed, tall second cell")
        << mixedRow << QStringList{"100", QString("слово ").repeated(40).trimmed()};
    QTest::newRow("mixed, tall first cell")
        << mixedRow << QStringList{QString("1 234 567 ").repeated(6).trimmed(), "коротко"};
}

void tst_BandPattern::sameAsDocument()
{
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    const auto pattern = BandPattern::create(segmentsOf(text), a4(), bandWidth());
    QVERIFY(pattern);
    // An empty cellTexts means the values are refused, as valuesThatHtmlChanges checks. An empty
    // height would fail here too.
    const std::optional<QStringList> cells = pattern->cellTexts(values);
    QVERIFY(cells);
    const std::optional<qreal> height = pattern->height(*cells);
    QVERIFY(height);

    const auto document = PreparedReport::createDocument(filledIn(text, values), a4(), bandWidth());
    // Heights are compared exactly, with no tolerance.
    QCOMPARE(*height, document->size().height());

    QImage fromPattern = blankImage(bandWidth(), *height);
    QImage fromDocument = fromPattern;
    {
        QPainter painter(&fromPattern);
        // Both painters use the same factor of 3 as blankImage.
        painter.scale(3, 3);
        pattern->paint(painter, *cells, *height);
    }
    {
        QPainter painter(&fromDocument);
        painter.scale(3, 3);
        document->drawContents(&painter);
    }
    // On a mismatch both pictures are saved to the temporary folder before the test fails.
    if (fromPattern != fromDocument) {
        fromPattern.save(QDir::temp().filePath("bandpattern-pattern.png"));
        fromDocument.save(QDir::temp().filePath("bandpattern-document.png"));
        QFAIL("the pattern paints another picture than the document (see bandpattern-*.png in "
              "the temporary folder)");
    }
}

void tst_BandPattern::valuesThatHtmlChanges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");

    QTest::newRow("two spaces") << QStringLiteral("ООО  «Вектор»") << true;
    QTest::newRow("leading space") << QStringLiteral(" ООО «Вектор»") << true;
    QTest::newRow("trailing space") << QStringLiteral("ООО «Вектор» ") << true;
    QTest::newRow("line break") << QStringLiteral("ООО\n«Вектор»") << true;
    QTest::newRow("tab") << QStringLiteral("ООО\t«Вектор»") << true;
    QTest::newRow("right to left") << QStringLiteral("שלום") << true;
    // A no-break space is accepted.
    QTest::newRow("no-break space") << QStringLiteral("ООО\u00A0«Вектор»") << false;
    // may need a line of another height: then the document lays the row out
    QTest::newRow("glyph of a fallback font") << QStringLiteral("ООО \U0001F3D7") << false;
}

void tst_BandPattern::valuesThatHtmlChanges()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    const auto pattern = BandPattern::create(segmentsOf(memberRow), a4(), bandWidth());
    QVERIFY(pattern);
    const QStringList values{"1", "2", name, "3", "4"};
    const std::optional<QStringList> cells = pattern->cellTexts(values);
    // A refusal must match the row exactly; refused values end the row here.
    QCOMPARE(!cells, refused);
    if (!cells)
        return;
    const std::optional<qreal> height = pattern->height(*cells);
    // An empty height means the pattern declines the row, so there is nothing to compare.
    if (!height)
        return;
    const auto document = PreparedReport::createDocument(filledIn(memberRow, values), a4(),
                                                         bandWidth());
    QCOMPARE(*height, document->size().height());
}

// Creates the application object that fonts, QTextDocument and QPainter rely on.
QTEST_MAIN(tst_BandPattern)
#include "tst_bandpattern.moc"
