// Statement text as the datasets take it: named parameters, the top-level clauses, the
// filters added to WHERE, ORDER BY removed, the parameters an UPDATE assigns.
#include "FuzzDriver.h"

#include "platform/db/Error.h"
#include "platform/db/SqlParameters.h"
#include "platform/db/SqlText.h"

namespace {

// Every statement the program sends, one a line; the schema's files and the corpus whole.
QList<QByteArray> statementsOf(const QByteArray &file)
{
    // A file that starts with '#' is a list, and each non-empty line in it that does not start
    // with '#' becomes one seed. Any other file is a single seed as it stands.
    if (!file.startsWith('#'))
        return {file};
    QList<QByteArray> result;
    for (const QByteArray &line : file.split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#'))
            result.append(line);
    }
    return result;
}

// Only bounds are checked. The parsed text may not hold fewer '?' marks than recorded parameter
// positions, and each clause position must lie inside the statement. The remaining SqlText calls
// only have to return on any text.
bool run(const QByteArray &input)
{
    const QString sql = QString::fromUtf8(input);
    const Db::ParsedSql parsed = Db::ParsedSql::parse(sql);
    if (parsed.sql.count(QLatin1Char('?')) < parsed.positions.size())
        Fuzz::fail("more parameters than marks");
    parsed.uniqueNames();
    const Db::SqlText::SelectClauses clauses = Db::SqlText::selectClauses(sql);
    // The allowed range is -1 to size-1: -1 is the only value below zero that passes.
    for (const qsizetype position : {clauses.where, clauses.tail, clauses.orderBy}) {
        if (position < -1 || position >= sql.size())
            Fuzz::fail("a clause outside the statement");
    }
    // One filter carries a named parameter and the other a bare "or", so addFilters is exercised
    // with both kinds on any text.
    Db::SqlText::addFilters(sql, {QStringLiteral("ID = :OLD_ID"), QStringLiteral("a or b")});
    Db::SqlText::withoutOrderBy(sql);
    Db::SqlText::hasReturning(sql);
    Db::SqlText::parameterComparisons(sql);
    Db::SqlText::assignedParameters(sql);
    // For text that isIdentifier rejects, nextGeneratorValue must throw Db::Error; returning
    // normally fails the input. For an identifier it only has to return.
    if (Db::SqlText::isIdentifier(sql)) {
        Db::SqlText::nextGeneratorValue(sql);
    } else {
        try {
            Db::SqlText::nextGeneratorValue(sql);
            Fuzz::fail("a generator name that is no identifier was taken");
        } catch (const Db::Error &) {
        }
    }
    // The input counts as accepted when parsing found at least one parameter.
    return !parsed.positions.isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    Fuzz::Target target;
    target.name = QStringLiteral("sqlparameters");
    target.seeds = {QStringLiteral("tests/schema/statements.sql"),
                    QStringLiteral("schema/baseline.sql"),
                    QStringLiteral("tests/fuzz/corpus/sqlparameters")};
    // seedsOf turns the listing files into one seed per statement.
    target.seedsOf = statementsOf;
    target.dictionary = {":", "?", ":OLD_ID", ":MAS_ID", "?NAME", "'", "''", "\"", "\"\"",
                         "--", "\n", "/*", "*/", "(", ")", "select ", " from ", " where ",
                         " group by ", " having ", " plan ", " order by ", " rows ", " union ",
                         " for update", " with lock", " returning ", "update ", " set ",
                         "execute block", "begin", "end", " = ", ", ", "$", "_", "q'{", "}'",
                         "x'", "Ё", "рдб"};
    target.run = run;
    return Fuzz::main(argc, argv, target);
}
