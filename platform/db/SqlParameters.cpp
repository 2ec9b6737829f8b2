/*
 * ParsedSql::parse walks the text once, copying it into result.sql; literals, quoted identifiers
 * and comments are copied whole, and each parameter mark is replaced by "?" while its name is
 * recorded in positions.
 */
#include "SqlParameters.h"

namespace Db {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit();
}

// Index just past a literal or quoted identifier that starts at i with `quote`; a doubled
// quote stands for itself.
qsizetype skipQuoted(const QString &s, qsizetype i, QChar quote)
{
    for (++i; i < s.size(); ++i) {
        if (s.at(i) != quote)
            continue;
        // A doubled quote is an escaped quote, as in 'it''s', and the scan goes on.
        if (i + 1 < s.size() && s.at(i + 1) == quote)
            ++i;
        else
            return i + 1;
    }
    // An unclosed quote runs to the end of the text.
    return s.size();
}

} // namespace

QStringList ParsedSql::uniqueNames() const
{
    QStringList names;
    for (const QString &name : positions) {
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

ParsedSql ParsedSql::parse(const QString &sql)
{
    ParsedSql result;
    result.sql.reserve(sql.size());
    // Bare marks are counted apart from named ones: "?, :A, ?" gives positions 1, A, 2.
    int bare = 0;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            end = skipQuoted(sql, i, c);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? sql.size() : end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? sql.size() : end + 2;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('?')) && isNameStart(next)) {
            end = i + 1;
            while (end < sql.size() && isNameChar(sql.at(end)))
                ++end;
            result.positions.append(sql.mid(i + 1, end - i - 1).toUpper());
            result.sql.append(QLatin1Char('?'));
            i = end;
            continue;
        } else if (c == QLatin1Char('?')) {
            result.positions.append(QString::number(++bare));
        }
        result.sql.append(QStringView(sql).mid(i, end - i));
        i = end;
    }
    return result;
}

} // namespace Db
