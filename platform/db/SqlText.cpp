/*
 * Reads and edits statement text without a full parser. topLevelWords skips literals, quoted
 * identifiers and comments, tracks parenthesis depth, and hands out each upper-cased word at depth
 * 0 with its position. selectClauses and modifyParts turn those words into the positions of WHERE,
 * ORDER BY and the clauses that follow. The rewriting functions splice new text around those
 * positions, each an index into the unchanged input string. parameterComparisons and the
 * identifier checks use regular expressions instead.
 */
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
    // Words inside parentheses, such as those of a subquery, are at a depth above 0 and are not
    // visited.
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
            // Steps past the closing quote, or past the end when the literal is unclosed.
            ++i;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            // A line comment is skipped together with its newline.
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
            // In "=3and" the word is AND at the position of its "a"; a plain number such as 42
            // leaves no letters and is not visited.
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
    // Position in the text of the word's first letter.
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
    // Words before the first top-level FROM belong to the select list and are ignored.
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
            // For "select a from t where x = 1 order by a", where is the position of WHERE, and
            // tail and orderBy that of ORDER.
            clauses.tail = at;
        }
        // Checked apart from the chain above, since an ORDER BY can come after another tail word
        // such as UNION.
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
        // 5 is the length of WHERE: "select * from t where a = 1 or b = 2 order by c" with filter
        // c > 0 becomes "select * from t where (a = 1 or b = 2) and (c > 0) order by c".
        const qsizetype start = clauses.where + 5;
        const QString existing = sql.mid(start, end - start).trimmed();
        return sql.left(start) + QLatin1String(" (") + existing + QLatin1String(") and ") + added
               + (clauses.tail < 0 ? QString() : QLatin1Char(' ') + sql.mid(end));
    }
    // Without a WHERE the clause goes in before the tail, once trailing spaces and newlines are
    // cut.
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
    // The first top-level ROWS, FOR or WITH after ORDER ends the clause; unlike withLeadingOrder,
    // the word after it is not checked.
    topLevelWords(sql, [&](qsizetype at, const QString &word) {
        if (at > clauses.orderBy
            && (word == QLatin1String("ROWS") || word == QLatin1String("FOR")
                || word == QLatin1String("WITH"))) {
            end = at;
            return false;
        }
        return true;
    });
    // "select a from t order by a rows 10" becomes "select a from t rows 10".
    return (sql.left(clauses.orderBy).trimmed() + QLatin1Char(' ') + sql.mid(end)).trimmed();
}

QString withLeadingOrder(const QString &sql, const QString &items)
{
    if (items.isEmpty())
        return sql;
    const SelectClauses clauses = selectClauses(sql);
    // the clause ends, or would start, at ROWS / FOR UPDATE / WITH LOCK after the FROM part
    const QList<Word> words = topLevelWordList(sql);
    // The search for the end starts at ORDER BY, else at the later of tail and WHERE; with
    // neither, from is -1, nothing is searched and the clause goes at the end.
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
        // 5 skips ORDER, and own is the existing list between BY and the end: "select a from t
        // order by b rows 5" with items c gives "select a from t order by c, b rows 5".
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
        // Stops at the first top-level RETURNING; found stays true only then.
        found = word == QLatin1String("RETURNING");
        return !found;
    });
    return found;
}

QList<Comparison> parameterComparisons(const QString &sql)
{
    // The pattern runs over the whole text, literals and subqueries included, and a qualified
    // column keeps only its part after the dot: "t.id = :old_id" gives column ID and parameter
    // OLD_ID.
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
        // The first word decides: anything but UPDATE stops the walk and the result is nothing.
        if (first) {
            first = false;
            isUpdate = word == QLatin1String("UPDATE");
            return isUpdate;
        }
        if (set < 0 && word == QLatin1String("SET")) {
            // 3 is the length of SET, so set points just after it.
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
    // Only the SET list is parsed: "update t set a = :A, b = :B + 1 where id = :ID" gives A and B.
    return ParsedSql::parse(sql.mid(set, end - set)).uniqueNames();
}

namespace {

// Where the parts of an UPDATE or DELETE statement start and end (positions into its text).
struct ModifyParts
{
    bool isUpdate = false;
    QString table;
    qsizetype setStart = -1; // after the word SET
    qsizetype setEnd = -1;
    qsizetype whereStart = -1; // the word WHERE
    qsizetype tail = -1;       // RETURNING, PLAN, ORDER, ROWS; -1 when none
};

std::optional<ModifyParts> modifyParts(const QString &sql)
{
    const QList<Word> words = topLevelWordList(sql);
    if (words.isEmpty())
        return std::nullopt;
    ModifyParts parts;
    qsizetype tableWord = -1;
    // The table is the second word of UPDATE and the third of DELETE FROM.
    if (words.first().text == QLatin1String("UPDATE")) {
        parts.isUpdate = true;
        tableWord = 1;
    } else if (words.first().text == QLatin1String("DELETE") && words.size() > 1
               && words.at(1).text == QLatin1String("FROM")) {
        tableWord = 2;
    } else {
        return std::nullopt;
    }
    // A statement that ends before its table word is not taken.
    if (tableWord >= words.size())
        return std::nullopt;
    parts.table = words.at(tableWord).text;
    for (qsizetype i = tableWord + 1; i < words.size(); ++i) {
        const Word &word = words.at(i);
        if (word.text == QLatin1String("SET") && parts.isUpdate && parts.setStart < 0) {
            parts.setStart = word.at + 3;
        } else if (word.text == QLatin1String("WHERE") && parts.whereStart < 0
                   && parts.tail < 0) {
            parts.whereStart = word.at;
        } else if ((word.text == QLatin1String("RETURNING") || word.text == QLatin1String("PLAN")
                    || word.text == QLatin1String("ORDER") || word.text == QLatin1String("ROWS"))
                   && parts.tail < 0) {
            parts.tail = word.at;
        }
    }
    if (parts.isUpdate && parts.setStart < 0)
        return std::nullopt;
    if (parts.isUpdate) {
        // The SET list runs to WHERE, else to the tail, else to the end of the text.
        parts.setEnd = parts.whereStart >= 0 ? parts.whereStart
                       : parts.tail >= 0     ? parts.tail
                                             : sql.size();
    }
    return parts;
}

// The pieces of `text` between its top-level commas (outside parentheses and literals).
QStringList topLevelItems(const QString &text)
{
    QStringList items;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            for (++i; i < text.size() && text.at(i) != c; ++i) {
            }
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            items.append(text.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    // The piece after the last comma is always added, so an empty text gives one empty item.
    items.append(text.mid(start).trimmed());
    return items;
}

} // namespace

std::optional<ModifyStatement> modifyStatement(const QString &sql)
{
    const std::optional<ModifyParts> parts = modifyParts(sql);
    if (!parts)
        return std::nullopt;
    ModifyStatement statement;
    statement.isUpdate = parts->isUpdate;
    statement.table = parts->table;
    if (!parts->isUpdate)
        return statement;
    // Only a value that is a lone :NAME names a parameter; "b = :B + 1" keeps its text with no
    // parameter.
    static const QRegularExpression lone(QStringLiteral("^:([A-Za-z_][A-Za-z0-9_$]*)$"));
    for (const QString &item : topLevelItems(sql.mid(parts->setStart, parts->setEnd - parts->setStart))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        // An item with no "=", or one that starts with it, makes modifyStatement return nothing.
        if (equals <= 0)
            return std::nullopt;
        ModifyStatement::Assignment assignment;
        assignment.column = item.left(equals).trimmed();
        assignment.text = item;
        const auto match = lone.match(item.mid(equals + 1).trimmed());
        if (match.hasMatch())
            assignment.parameter = match.captured(1).toUpper();
        statement.assignments.append(assignment);
    }
    return statement;
}

QString withAssignments(const QString &sql, const QStringList &assignments)
{
    const std::optional<ModifyParts> parts = modifyParts(sql);
    if (!parts || !parts->isUpdate)
        return sql;
    // "update t set a = 1 where id = 2" with a = :A and b = :B becomes "update t set a = :A, b =
    // :B where id = 2"; a DELETE comes back unchanged.
    return sql.left(parts->setStart) + QLatin1Char(' ') + assignments.join(QLatin1String(", "))
           + QLatin1Char(' ') + sql.mid(parts->setEnd);
}

QString addModifyFilters(const QString &sql, const QStringList &filters)
{
    const std::optional<ModifyParts> parts = modifyParts(sql);
    if (!parts || filters.isEmpty())
        return sql;
    QStringList wrapped;
    for (const QString &filter : filters)
        wrapped.append(QLatin1Char('(') + filter + QLatin1Char(')'));
    const QString added = wrapped.join(QLatin1String(" and "));
    const qsizetype end = parts->tail < 0 ? sql.size() : parts->tail;
    // The tail, such as RETURNING, is put back after the added filters.
    const QString rest = parts->tail < 0 ? QString() : QLatin1Char(' ') + sql.mid(end);
    if (parts->whereStart >= 0) {
        const qsizetype start = parts->whereStart + 5;
        return sql.left(start) + QLatin1String(" (") + sql.mid(start, end - start).trimmed()
               + QLatin1String(") and ") + added + rest;
    }
    // Unlike addFilters, the head is trimmed at both ends here before the WHERE is appended.
    QString head = sql.left(end).trimmed();
    const QString separator = head.contains(QLatin1String("--")) ? QStringLiteral("\n")
                                                                 : QStringLiteral(" ");
    return head + separator + QLatin1String("where ") + added + rest;
}

bool isIdentifier(const QString &text)
{
    // Matches only unquoted names of ASCII letters, digits, "_" and "$" that start with a letter
    // or "_".
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return pattern.match(text).hasMatch();
}

QString nextGeneratorValue(const QString &generator)
{
    // The name goes into the statement text as it stands, so anything but a plain identifier is
    // refused with a Settings error.
    if (!isIdentifier(generator))
        throw Error(ErrorKind::Settings, Texts::badIdentifier().arg(generator));
    return QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator);
}

} // namespace Db::SqlText
