/*
 * Splits a band's text into literal runs and placeholder segments, each tagged with its template
 * line, and can join the text back together from values. parse finds each placeholder's end with
 * closingBracket, which steps over quoted strings through skipQuoted. It hands the inner text to
 * placeholder, which decodes entities, splits off the format and rewrites aggregate calls. An
 * unclosed placeholder stops parsing with a ReportError.
 */
#include "BandText.h"

#include "ReportError.h"
#include "ReportTexts.h"

#include <QRegularExpression>

namespace Rpt {

namespace {

// Expects i at an opening quote and returns the index of the matching quote, stepping over any
// character after a backslash; an unclosed string returns text.size(), so the caller's loop ends
// there.
qsizetype skipQuoted(const QString &text, qsizetype i)
{
    const QChar quote = text.at(i);
    for (++i; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\'))
            ++i;
        else if (text.at(i) == quote)
            return i;
    }
    return i;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

} // namespace

QList<BandText::Segment> BandText::parse(const QString &text, const QString &bandName,
                                         int firstLine)
{
    QList<Segment> result;
    QString literal;
    int line = firstLine;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n'))
            ++line;
        if (c != QLatin1Char('[')) {
            literal.append(c);
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('[')) {
            literal.append(c);
            ++i;
            continue;
        }
        const qsizetype close = closingBracket(text, i);
        if (close < 0)
            throw ReportError(Texts::unclosedPlaceholder().arg(bandName, QString::number(line)), line);
        // A literal run gets the line the loop has reached, which is where the run ends and the
        // placeholder starts.
        if (!literal.isEmpty())
            result.append({false, literal, QString(), line});
        literal.clear();
        Segment segment = placeholder(text.mid(i + 1, close - i - 1));
        segment.line = line;
        result.append(segment);
        // Adds the newlines between the '[' and its ']', which the loop jumps over with i = close,
        // so segments after a placeholder spanning several lines keep their true line.
        line += int(text.mid(i, close - i).count(QLatin1Char('\n')));
        i = close;
    }
    if (!literal.isEmpty())
        result.append({false, literal, QString(), line});
    return result;
}

QString BandText::joined(const QList<Segment> &segments,
                         const std::function<QString(int)> &value)
{
    QString text;
    int index = 0;
    for (const Segment &segment : segments)
        text += segment.isExpression ? value(index++) : segment.text;
    return text;
}

qsizetype BandText::closingBracket(const QString &text, qsizetype open)
{
    // The bracket at open raises depth to 1 and its matching ']' brings it back to 0; brackets
    // inside quoted strings are skipped, and -1 means there is no match.
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isQuote(c))
            i = skipQuoted(text, i);
        else if (c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(']') && --depth == 0)
            return i;
    }
    return -1;
}

BandText::Segment BandText::placeholder(const QString &inner)
{
    const QString decoded = decodeEntities(inner);
    int depth = 0;
    int questions = 0;
    int colons = 0;
    qsizetype lastColon = -1;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const QChar c = decoded.at(i);
        if (isQuote(c))
            i = skipQuoted(decoded, i);
        else if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}'))
            --depth;
        else if (depth == 0 && c == QLatin1Char('?'))
            ++questions;
        else if (depth == 0 && c == QLatin1Char(':'))
            ++colons, lastColon = i;
    }
    Segment segment;
    segment.isExpression = true;
    segment.text = decoded;
    // Ternaries use colons too: "a ? b : c:0.00" has one question mark and two colons, so the
    // format is "0.00" and the expression is "a ? b : c".
    if (colons > questions) {
        segment.text = decoded.left(lastColon);
        segment.format = decoded.mid(lastColon + 1);
    }
    segment.text = rewriteAggregates(segment.text.trimmed());
    return segment;
}

QString BandText::decodeEntities(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // &amp; is decoded last so that an escaped entity such as "&amp;lt;" becomes "&lt;" and not
    // "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

QString BandText::rewriteAggregates(const QString &expression)
{
    // With Unicode properties, \w also matches non-ASCII letters in names. COUNT matches only a
    // single name, so COUNT(ds.FIELD) is left as written, and calls already in quoted form do not
    // match again.
    static const QRegularExpression sum(QStringLiteral(
        "\\bSUM\\s*\\(\\s*([\\w$]+)\\s*\\.\\s*([\\w$]+)\\s*\\)"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression count(QStringLiteral(
        "\\bCOUNT\\s*\\(\\s*([\\w$]+)\\s*\\)"),
        QRegularExpression::UseUnicodePropertiesOption);
    QString result = expression;
    result.replace(sum, QStringLiteral("SUM('\\1','\\2')"));
    result.replace(count, QStringLiteral("COUNT('\\1')"));
    return result;
}

} // namespace Rpt
