#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace Rpt {

// A band's text split into literal HTML and [expression:format] placeholders.
//
// "[[" stands for a literal "[". Inside a placeholder, quoted strings and nested brackets
// are kept whole; HTML entities (&lt; &gt; &amp; &quot; &#39; &nbsp;) are decoded, since an
// editor may have escaped them. The format follows the last colon outside quotes and
// brackets when there are more such colons than question marks ("a ? b : c" has none).
// SUM(ds.FIELD) and COUNT(ds) are rewritten to the aggregate calls the engine offers.
class BandText
{
public:
    struct Segment
    {
        bool isExpression = false;
        QString text; // literal HTML, or the expression
        QString format;
        int line = 0; // the template line of the placeholder
    };

    // Throws ReportError for a placeholder without its closing bracket.
    static QList<Segment> parse(const QString &text, const QString &bandName, int firstLine);
    // The text again with the n-th placeholder (from 0) given by value(n).
    static QString joined(const QList<Segment> &segments,
                          const std::function<QString(int)> &value);
    // "SUM(pays.COST)" -> "SUM('pays','COST')", "COUNT(pays)" -> "COUNT('pays')".
    static QString rewriteAggregates(const QString &expression);

private:
    static qsizetype closingBracket(const QString &text, qsizetype open);
    static Segment placeholder(const QString &inner);
    static QString decodeEntities(QString text);
};

} // namespace Rpt
