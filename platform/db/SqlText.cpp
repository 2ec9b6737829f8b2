#include "SqlText.h"

#include "DbTexts.h"
#include "Error.h"
#include "SqlParameters.h"

#include <QRegularExpression>

namespace Db::SqlText {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Calls visit(position, word) for every word at nesting level 0 outside literals and
// comments; stops when visit returns false.
template<typename Visit>
void topLevelWords(const QString &sql, Visit visit)
{
    int depth = 0;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            for (++i; i < sql.size(); ++i) {
                if (sql.at(i) == c) {
                    if (i + 1 < sql.size() && sql.at(i + 1) == c)
                        ++i;
                    else
                        break;
                }
            }
            ++i;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < sql.size() && isWordChar(sql.at(i)))
                ++i;
            // a number glued to a word ("=3and") ends where the letters start
            qsizetype wordStart = start;
            while (wordStart < i && sql.at(wordStart).isDigit())
                ++wordStart;
            if (depth == 0 && wordStart < i
                && !visit(wordStart, sql.mid(wordStart, i - wordStart).toUpper()))
                return;
        } else {
            ++i;
        }
    }
}

struct Word
{
    qsizetype at;
    QString text; // upper case
};

// Every top-level word in order, so that a clause can look at the word after it without
// scanning the statement again.
QList<Word> topLevelWordList(const QString &sql)
{
    QList<Word> words;
    topLevelWords(sql, [&](qsizetype at, const QString &word) {
        words.append({at, word});
        return true;
    });
    return words;
}

} // namespace

SelectClauses selectClauses(const QString &sql)
{
    SelectClauses clauses;
    bool afterFrom = false;
    const QList<Word> words = topLevelWordList(sql);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const qsizetype at = words.at(i).at;
        const QString &word = words.at(i).text;
        const QString next = i + 1 < words.size() ? words.at(i + 1).text : QString();
        if (word == QLatin1String("FROM")) {
            afterFrom = true;
        } else if (!afterFrom) {
            continue;
        } else if (word == QLatin1String("WHERE") && clauses.where < 0 && clauses.tail < 0) {
            clauses.where = at;
        } else if (clauses.tail < 0
                   && (((word == QLatin1String("GROUP") || word == QLatin1String("ORDER"))
                        && next == QLatin1String("BY"))
                       || word == QLatin1String("HAVING") || word == QLatin1String("PLAN")
                       || word == QLatin1String("ROWS") || word == QLatin1String("UNION")
                       || (word == QLatin1String("FOR") && next == QLatin1String("UPDATE"))
                       || (word == QLatin1String("WITH") && next == QLatin1String("LOCK")))) {
            clauses.tail = at;
        }
        if (word == QLatin1String("ORDER") && clauses.orderBy < 0 && next == QLatin1String("BY"))
            clauses.orderBy = at;
    }
    return clauses;
}

QString addFilters(const QString &sql, const QStringList &filters)
{
    if (filters.isEmpty())
        return sql;
    QStringList parts;
    for (const QString &filter : filters)
        parts.append(QLatin1Char('(') + filter + QLatin1Char(')'));
    const QString added = parts.join(QLatin1String(" and "));
    const SelectClauses clauses = selectClauses(sql);
    const qsizetype end = clauses.tail < 0 ? sql.size() : clauses.tail;
    if (clauses.where >= 0) {
        const qsizetype start = clauses.where + 5;
        const QString existing = sql.mid(start, end - start).trimmed();
        return sql.left(start) + QLatin1String(" (") + existing + QLatin1String(") and ") + added
               + (clauses.tail < 0 ? QString() : QLatin1Char(' ') + sql.mid(end));
    }
    QString head = sql.left(end);
    while (head.endsWith(QLatin1Char(' ')) || head.endsWith(QLatin1Char('\n')))
        head.chop(1);
    // a line comment at the end would swallow what follows on its line
    const QString separator = head.contains(QLatin1String("--")) ? QStringLiteral("\n")
                                                                 : QStringLiteral(" ");
    return head + separator + QLatin1String("where ") + added
           + (clauses.tail < 0 ? QString() : QLatin1Char(' ') + sql.mid(end));
}

QString withoutOrderBy(const QString &sql)
{
    const SelectClauses clauses = selectClauses(sql);
    if (clauses.orderBy < 0)
        return sql;
    // ORDER BY runs to the end or to ROWS / FOR UPDATE / WITH LOCK, which stay
    qsizetype end = sql.size();
    topLevelWords(sql, [&](qsizetype at, const QString &word) {
        if (at > clauses.orderBy
            && (word == QLatin1String("ROWS") || word == QLatin1String("FOR")
                || word == QLatin1String("WITH"))) {
            end = at;
            return false;
        }
        return true;
    });
    return (sql.left(clauses.orderBy).trimmed() + QLatin1Char(' ') + sql.mid(end)).trimmed();
}

QString withLeadingOrder(const QString &sql, const QString &items)
{
    if (items.isEmpty())
        return sql;
    const SelectClauses clauses = selectClauses(sql);
    // the clause ends, or would start, at ROWS / FOR UPDATE / WITH LOCK after the FROM part
    const QList<Word> words = topLevelWordList(sql);
    const qsizetype from = clauses.orderBy >= 0 ? clauses.orderBy : qMax<qsizetype>(
                                                      clauses.tail, clauses.where);
    qsizetype end = sql.size();
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Word &word = words.at(i);
        const QString next = i + 1 < words.size() ? words.at(i + 1).text : QString();
        if (word.at >= from && from >= 0
            && (word.text == QLatin1String("ROWS")
                || (word.text == QLatin1String("FOR") && next == QLatin1String("UPDATE"))
                || (word.text == QLatin1String("WITH") && next == QLatin1String("LOCK")))) {
            end = word.at;
            break;
        }
    }
    QString own;
    qsizetype start = end;
    if (clauses.orderBy >= 0) {
        start = clauses.orderBy;
        const qsizetype by = sql.indexOf(QLatin1String("by"), clauses.orderBy + 5,
                                         Qt::CaseInsensitive);
        own = sql.mid(by + 2, end - by - 2).trimmed();
    }
    QString head = sql.left(start);
    while (head.endsWith(QLatin1Char(' ')) || head.endsWith(QLatin1Char('\n')))
        head.chop(1);
    const QString separator = head.contains(QLatin1String("--")) ? QStringLiteral("\n")
                                                                 : QStringLiteral(" ");
    const QString tail = sql.mid(end).trimmed();
    return head + separator + QLatin1String("order by ") + items
           + (own.isEmpty() ? QString() : QLatin1String(", ") + own)
           + (tail.isEmpty() ? QString() : QLatin1Char(' ') + tail);
}

bool hasReturning(const QString &sql)
{
    bool found = false;
    topLevelWords(sql, [&](qsizetype, const QString &word) {
        found = word == QLatin1String("RETURNING");
        return !found;
    });
    return found;
}

QList<Comparison> parameterComparisons(const QString &sql)
{
    static const QRegularExpression pattern(QStringLiteral(
        "([A-Za-z_][A-Za-z0-9_$]*(?:\\.[A-Za-z_][A-Za-z0-9_$]*)?)\\s*=\\s*[:?]([A-Za-z_][A-Za-z0-9_$]*)"));
    QList<Comparison> comparisons;
    auto it = pattern.globalMatch(sql);
    while (it.hasNext()) {
        const auto match = it.next();
        QString column = match.captured(1).toUpper();
        const qsizetype dot = column.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            column = column.mid(dot + 1);
        comparisons.append({column, match.captured(2).toUpper()});
    }
    return comparisons;
}

// The parameters of the SET list: the values an UPDATE statement writes, whatever the
// expressions around them.
std::optional<QStringList> assignedParameters(const QString &sql)
{
    qsizetype set = -1;
    qsizetype end = sql.size();
    bool isUpdate = false;
    bool first = true;
    topLevelWords(sql, [&](qsizetype at, const QString &word) {
        if (first) {
            first = false;
            isUpdate = word == QLatin1String("UPDATE");
            return isUpdate;
        }
        if (set < 0 && word == QLatin1String("SET")) {
            set = at + 3;
        } else if (set >= 0
                   && (word == QLatin1String("WHERE") || word == QLatin1String("RETURNING")
                       || word == QLatin1String("PLAN") || word == QLatin1String("ORDER")
                       || word == QLatin1String("ROWS"))) {
            end = at;
            return false;
        }
        return true;
    });
    if (!isUpdate || set < 0)
        return std::nullopt;
    return ParsedSql::parse(sql.mid(set, end - set)).uniqueNames();
}

bool isIdentifier(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return pattern.match(text).hasMatch();
}

QString nextGeneratorValue(const QString &generator)
{
    if (!isIdentifier(generator))
        throw Error(ErrorKind::Settings, Texts::badIdentifier().arg(generator));
    return QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator);
}

} // namespace Db::SqlText
