/*
 * Writes an export table as tab-separated text or as semicolon CSV. Both go through writeLines and
 * differ only in the separator and in the function applied to each title and cell.
 */
#include "TextExport.h"

#include "ExportTable.h"

#include <QStringList>

namespace Grid {

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";
const char kLineEnd[] = "\r\n";

QString plainCell(QString text)
{
    for (QChar &c : text) {
        // A tab or line break would break the one-line-per-record layout, so each becomes one
        // blank.
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return text;
}

QString csvCell(const QString &text)
{
    static const QString special = QStringLiteral(";\"\r\n");
    bool quote = false;
    // For example, a"b becomes "a""b", while a,b stays unquoted because only ";" separates cells.
    for (const QChar c : text)
        quote = quote || special.contains(c);
    if (!quote)
        return text;
    QString escaped = text;
    escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QByteArray writeLines(const ExportTable &table, QChar separator, QString (*cell)(const QString &))
{
    // The mark leads the output even for a table with no rows.
    QByteArray out(kByteOrderMark);
    QStringList line;
    for (const QString &title : table.titles)
        line.append(cell(title));
    out += line.join(separator).toUtf8() + kLineEnd;
    for (const auto &row : table.rows) {
        line.clear();
        for (const ExportTable::Cell &value : row)
            line.append(cell(value.text));
        out += line.join(separator).toUtf8() + kLineEnd;
    }
    return out;
}

QString textCell(const QString &text)
{
    return plainCell(text);
}

} // namespace

QByteArray writeText(const ExportTable &table)
{
    return writeLines(table, QLatin1Char('\t'), &textCell);
}

QByteArray writeCsv(const ExportTable &table)
{
    return writeLines(table, QLatin1Char(';'), &csvCell);
}

} // namespace Grid
