/*
 * Renders an ExportTable as HTML or RTF. Both writers emit a header row from the titles, then one
 * row per table row from each cell's shown text. HTML right-aligns number-kind columns; RTF gives
 * every column the same width.
 */
#include "DocumentExport.h"

#include "ExportTable.h"

namespace Grid {

namespace {

// Escapes markup characters and turns line breaks into <br> so multi-line text stays inside its
// cell.
QString htmlCell(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1String("\n"), QLatin1String("<br>"));
    return escaped;
}

// Backslash and braces are escaped, newlines become line breaks, carriage returns are dropped,
// ASCII passes through, and everything else becomes a Unicode escape followed by a one-character
// '?' fallback.
QString rtfText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\line ");
        else if (c == QLatin1Char('\r'))
            continue;
        else if (code < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(short(code));
    }
    return out;
}

QString rtfRow(const QStringList &cells, int cellWidth, bool bold)
{
    QString row = QStringLiteral("\\trowd\\trgaph70");
    // Right edges are cumulative: with width 2000, cells end at 2000, 4000, 6000 twips and so on.
    for (int i = 0; i < cells.size(); ++i)
        row += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs"
                              "\\cellx%1")
                   .arg((i + 1) * cellWidth);
    row += QLatin1Char('\n');
    for (const QString &cell : cells) {
        // Header rows wrap each cell's text in bold on and bold off.
        row += QStringLiteral("\\pard\\intbl%1 %2%3\\cell\n")
                   .arg(bold ? QStringLiteral("\\b") : QString(), rtfText(cell),
                        bold ? QStringLiteral("\\b0") : QString());
    }
    return row + QStringLiteral("\\row\n");
}

} // namespace

QByteArray writeHtml(const ExportTable &table, const QString &caption)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                  "<title>%1</title></head><body>\n"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n")
                       .arg(caption.toHtmlEscaped());
    html += QLatin1String("<tr>");
    for (const QString &title : table.titles)
        html += QStringLiteral("<th>%1</th>").arg(htmlCell(title));
    html += QLatin1String("</tr>\n");
    for (const auto &row : table.rows) {
        html += QLatin1String("<tr>");
        for (int i = 0; i < row.size(); ++i) {
            // Alignment follows the column's kind, not the cell's content.
            const bool right = Db::isNumberKind(table.kinds.value(i));
            const QString cell = right ? QStringLiteral("<td align=\"right\">%1</td>")
                                       : QStringLiteral("<td>%1</td>");
            html += cell.arg(htmlCell(row[i].text));
        }
        html += QLatin1String("</tr>\n");
    }
    html += QLatin1String("</table>\n</body></html>\n");
    return html.toUtf8();
}

QByteArray writeRtf(const ExportTable &table)
{
    const int columns = int(table.titles.size());
    // Spreads a fixed total over the columns, never narrower than 800: 7 columns get 2000 each, 20
    // get 800 rather than 700; no titles gives 2000.
    const int cellWidth = columns == 0 ? 2000 : qMax(800, 14000 / columns);
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1"
                                 "{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\n\\f0\\fs18\n");
    rtf += rtfRow(table.titles, cellWidth, true);
    QStringList cells;
    for (const auto &row : table.rows) {
        cells.clear();
        for (const ExportTable::Cell &cell : row)
            cells.append(cell.text);
        rtf += rtfRow(cells, cellWidth, false);
    }
    rtf += QStringLiteral("\\pard\\par\n}\n");
    // Every non-ASCII character was already escaped, so the Latin-1 conversion loses nothing.
    return rtf.toLatin1();
}

} // namespace Grid
