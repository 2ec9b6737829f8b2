#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Db::SqlText {

// The top-level clauses of a select statement, as positions into its text; -1 where the
// clause is absent. Found outside parentheses, literals, quoted identifiers and comments.
struct SelectClauses
{
    qsizetype where = -1;   // the word WHERE
    qsizetype tail = -1;    // the first of GROUP BY, HAVING, PLAN, ORDER BY, ROWS, UNION,
                            // FOR UPDATE, WITH LOCK after the FROM part
    qsizetype orderBy = -1; // the word ORDER of ORDER BY
};

SelectClauses selectClauses(const QString &sql);

// The statement with each filter added to its top-level WHERE with "and" (the existing
// filter kept in parentheses), or a new WHERE before GROUP BY, ORDER BY and the like.
QString addFilters(const QString &sql, const QStringList &filters);

// The statement without its top-level ORDER BY clause.
QString withoutOrderBy(const QString &sql);

// The statement ordered by `items` first ("3 desc, 1"), then by the items of its own
// top-level ORDER BY, which the new clause replaces; without one, the clause goes before a
// top-level ROWS, FOR UPDATE or WITH LOCK, else at the end. Empty items leave it unchanged.
QString withLeadingOrder(const QString &sql, const QString &items);

// Whether the statement has a top-level RETURNING clause.
bool hasReturning(const QString &sql);

// "column = :PARAM" pairs of a statement's filter: the column (without its table prefix,
// upper case) compared with each parameter (upper case, as written after the colon).
struct Comparison
{
    QString column;
    QString parameter;
};
QList<Comparison> parameterComparisons(const QString &sql);

// The parameters (upper case) whose values the SET list of an UPDATE statement writes, in
// order of appearance; nullopt when the statement is no UPDATE ... SET (a procedure call,
// a block).
std::optional<QStringList> assignedParameters(const QString &sql);

// What a dataset needs of an UPDATE or DELETE statement to write only the changed columns
// and to find the row only as it was read: the table and the SET list's assignments.
struct ModifyStatement
{
    struct Assignment
    {
        QString column;    // as written
        QString parameter; // upper case, when the value is a lone ":NAME"; empty otherwise
        QString text;      // the whole assignment as written
    };
    bool isUpdate = false;
    QString table; // upper case
    QList<Assignment> assignments;
};
// Nullopt for other statements (a procedure call, a block, an insert).
std::optional<ModifyStatement> modifyStatement(const QString &sql);

// The UPDATE statement with its SET list made of these assignments (as written).
QString withAssignments(const QString &sql, const QStringList &assignments);

// The UPDATE or DELETE statement with each filter added to its WHERE with "and" (the existing
// filter kept in parentheses), or a new WHERE before RETURNING, PLAN, ORDER BY and ROWS.
QString addModifyFilters(const QString &sql, const QStringList &filters);

// "select gen_id(NAME, 1) from rdb$database", with the name checked to be an identifier.
QString nextGeneratorValue(const QString &generator);

// Whether text is a plain SQL identifier (letters, digits, "_" and "$", not starting with a
// digit); only such names are put into statement text.
bool isIdentifier(const QString &text);

} // namespace Db::SqlText
