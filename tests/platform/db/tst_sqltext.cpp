/*
 * Exercises the SqlText helpers that edit and inspect SQL text. They add WHERE filters, remove the
 * outer ORDER BY or put a leading key into it, and find column-to-parameter comparisons, RETURNING
 * and SET-list parameters. They also build generator statements and cut and filter UPDATE and
 * DELETE statements. Each _data slot builds rows that the matching slot fetches and compares.
 * Across the rows, only keywords at the top level of the outer statement count as clauses. String
 * literals, comments and parenthesised sub-selects pass through unchanged.
 */
#include "platform/db/SqlText.h"

#include <QtTest>

using namespace Db;

class tst_SqlText : public QObject
{
    Q_OBJECT

private slots:
    void addFilters_data();
    void addFilters();
    void withoutOrderBy_data();
    void withoutOrderBy();
    void withLeadingOrder_data();
    void withLeadingOrder();
    void comparisons();
    void returning();
    void assignedParameters_data();
    void assignedParameters();
    void generatorNames();
    void modifyStatements_data();
    void modifyStatements();
};

void tst_SqlText::addFilters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("expected");

    // With no WHERE, one is created just before the outer ORDER BY, and each filter is wrapped in
    // parentheses.
    QTest::newRow("before order by")
        << "select * from pay order by kind" << QStringList{"paydate<=current_date"}
        << "select * from pay where (paydate<=current_date) order by kind";
    // The existing condition is wrapped as a whole, so its OR cannot bind across the added AND:
    // the result is (a or b) and (filter), not a or (b and filter).
    QTest::newRow("existing where kept in parentheses")
        << "select * from pay where firm_id=:MAS_ID or x=1 order by kind"
        << QStringList{"paydate<=current_date"}
        << "select * from pay where (firm_id=:MAS_ID or x=1) and (paydate<=current_date) order by kind";
    QTest::newRow("two filters, no tail")
        << "select * from person" << QStringList{"a=1", "b=2"}
        << "select * from person where (a=1) and (b=2)";
    // The sub-select's ORDER BY and the parentheses of member(firm.id) are skipped. The new WHERE
    // lands after the join and before the outer ORDER BY, and Cyrillic text inside the filter is
    // kept as given.
    QTest::newRow("joins with procedure and order by expression")
        << "SELECT firm.*, (select f from person where firm_id=firm.id order by post_id rows 1) boss "
           "FROM FIRM left join member(firm.id) on 1=1 order by upper(firm.shortname)"
        << QStringList{"member.rn>0", "state='действующий'"}
        << "SELECT firm.*, (select f from person where firm_id=firm.id order by post_id rows 1) boss "
           "FROM FIRM left join member(firm.id) on 1=1 where (member.rn>0) and "
           "(state='действующий') order by upper(firm.shortname)";
    // The WHERE goes before GROUP BY, and HAVING is left as it was.
    QTest::newRow("group by and having")
        << "select kind, count(*) from pay group by kind having count(*) > 1"
        << QStringList{"cost>0"}
        << "select kind, count(*) from pay where (cost>0) group by kind having count(*) > 1";
    // None of these words is a real clause, so the WHERE is appended at the very end, after the
    // newline that closes the line comment.
    QTest::newRow("words inside literals and comments are not clauses")
        << "select 'where order by' from t /* where */ -- order by\n" << QStringList{"x=1"}
        << "select 'where order by' from t /* where */ -- order by\nwhere (x=1)";
    // An empty filter list returns the text unchanged, with no empty WHERE.
    QTest::newRow("no filters") << "select 1 from t" << QStringList{} << "select 1 from t";
    // "3and" has no space before the AND, yet the whole existing condition is still found and
    // wrapped, up to the outer ORDER BY.
    QTest::newRow("number glued to and")
        << "select * from r where r.p=3and (x is null) order by n" << QStringList{"y=1"}
        << "select * from r where (r.p=3and (x is null)) and (y=1) order by n";
}

void tst_SqlText::addFilters()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, filters);
    QTEST(SqlText::addFilters(sql, filters), "expected");
}

void tst_SqlText::withoutOrderBy_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "select * from ord order by date_ desc" << "select * from ord";
    // The inner ORDER BY sits inside parentheses, so only the outer one, with its upper(name) key,
    // is removed.
    QTest::newRow("sub-select order stays")
        << "select (select f from p order by post_id rows 1) b from firm order by upper(name)"
        << "select (select f from p order by post_id rows 1) b from firm";
    // Only the ORDER BY clause itself is cut, and the ROWS clause that follows it survives.
    QTest::newRow("rows stays") << "select * from t order by a rows 5" << "select * from t rows 5";
    QTest::newRow("none") << "select * from t" << "select * from t";
    // each ORDER looks at the word after it once: thousands of them read in one pass
    QTest::newRow("many orders without by")
        << "select * from t where " + QString("order;").repeated(3000) + " order by a"
        << "select * from t where " + QString("order;").repeated(3000);
}

void tst_SqlText::withoutOrderBy()
{
    QFETCH(QString, sql);
    QTEST(SqlText::withoutOrderBy(sql), "expected");
}

void tst_SqlText::withLeadingOrder_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // The given key goes first and the statement's own keys follow after a comma, so the new key
    // takes precedence in sorting.
    QTest::newRow("own order after")
        << "select * from ord order by date_ desc" << "select * from ord order by 3 desc, date_ desc";
    // Without an ORDER BY, one is appended at the end.
    QTest::newRow("none")
        << "select a, b from t where a > 1" << "select a, b from t where a > 1 order by 3 desc";
    QTest::newRow("sub-select order stays")
        << "select (select f from p order by post_id rows 1) b from firm order by upper(name)"
        << "select (select f from p order by post_id rows 1) b from firm order by 3 desc, upper(name)";
    // An existing ORDER BY followed by ROWS gets the key inserted at its front, and ROWS stays
    // last.
    QTest::newRow("before rows") << "select * from t order by a rows 5"
                                 << "select * from t order by 3 desc, a rows 5";
    // With no ORDER BY, the new clause is inserted before ROWS rather than after it.
    QTest::newRow("rows without order") << "select * from t rows 5"
                                        << "select * from t order by 3 desc rows 5";
    QTest::newRow("group by") << "select a, count(*) from t group by a"
                              << "select a, count(*) from t group by a order by 3 desc";
    // The ORDER BY also goes before WITH LOCK, which must stay last.
    QTest::newRow("with lock") << "select * from t where id = 1 with lock"
                               << "select * from t where id = 1 order by 3 desc with lock";
    // The clause is placed after the newline that ends the comment; on the same line it would be
    // commented out.
    QTest::newRow("line comment at the end") << "select * from t -- all\n"
                                             << "select * from t -- all\norder by 3 desc";
}

void tst_SqlText::withLeadingOrder()
{
    QFETCH(QString, sql);
    // Every row uses "3 desc" as the leading key.
    QTEST(SqlText::withLeadingOrder(sql, QStringLiteral("3 desc")), "expected");
}

void tst_SqlText::comparisons()
{
    // Each column = :param pair is found in order, and the join's firm.id=firmcheck.firm_id has no
    // parameter, so it is not counted. Columns lose their table prefix and names come back
    // upper-cased, so firmcheck.ord_y=:Y gives column ORD_Y and parameter Y.
    const auto found = SqlText::parameterComparisons(QStringLiteral(
        "select firmcheck.* from firmcheck join firm on firm.id=firmcheck.firm_id "
        "where bf=:bf and ord_id = :id and firmcheck.ord_y=:Y order by n"));
    QCOMPARE(found.size(), 3);
    QCOMPARE(found[0].column, QStringLiteral("BF"));
    QCOMPARE(found[0].parameter, QStringLiteral("BF"));
    QCOMPARE(found[1].column, QStringLiteral("ORD_ID"));
    QCOMPARE(found[1].parameter, QStringLiteral("ID"));
    QCOMPARE(found[2].column, QStringLiteral("ORD_Y"));
    QCOMPARE(found[2].parameter, QStringLiteral("Y"));
}

void tst_SqlText::returning()
{
    QVERIFY(SqlText::hasReturning(QStringLiteral("insert into t (a) values (:a) returning id")));
    // The word inside a string literal does not count as a RETURNING clause.
    QVERIFY(!SqlText::hasReturning(QStringLiteral("insert into t (a) values ('returning')")));
}

void tst_SqlText::assignedParameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QStringList>("expected");
    // Only parameters on the right of SET assignments are listed, in order. Colon and
    // question-mark forms are both accepted, and the OLD_ parameters in the WHERE are left out.
    QTest::newRow("keys outside the SET list")
        << QStringLiteral("UPDATE P_I SET DECISION_ID = :DECISION_ID, COMMENT = ?COMMENT WHERE "
                          "ID = :OLD_ID and FIRM_ID = :OLD_FIRM_ID")
        << true << QStringList{"DECISION_ID", "COMMENT"};
    // Parameters nested in function calls and in a sub-select are included. ":W" inside the
    // literal is not, nor is anything in WHERE or after RETURNING.
    QTest::newRow("expressions, a literal and a sub-select")
        << QStringLiteral("update firm f set f.name = upper(:NAME), inn = coalesce(:INN, 0), "
                          "web = 'a, :W = c', city = (select x from t where y = :Z) "
                          "where f.id = :OLD_ID returning id")
        << true << QStringList{"NAME", "INN", "Z"};
    // Every parameter in the right-hand expression counts, including B in the CASE condition, not
    // only the assigned values.
    QTest::newRow("a case expression") << QStringLiteral(
        "update t set a = case when b = :B then :X else 3 end, c = :C") << true
                                        << QStringList{"B", "X", "C"};
    // Statements other than an UPDATE with a SET list give no value at all, which is different
    // from an empty list.
    QTest::newRow("a procedure call") << QStringLiteral("execute procedure p(:ID)") << false
                                      << QStringList();
    QTest::newRow("an insert") << QStringLiteral("insert into t (a) values (:A)") << false
                               << QStringList();
}

void tst_SqlText::assignedParameters()
{
    QFETCH(QString, sql);
    QFETCH(bool, known);
    QFETCH(QStringList, expected);
    const std::optional<QStringList> columns = SqlText::assignedParameters(sql);
    QCOMPARE(columns.has_value(), known);
    // The list is only compared when a value is expected, because dereferencing an empty optional
    // is not allowed.
    if (known)
        QCOMPARE(*columns, expected);
}

void tst_SqlText::generatorNames()
{
    // The generator name is placed into a gen_id select with an increment of 1.
    QCOMPARE(SqlText::nextGeneratorValue(QStringLiteral("GEN_FIRM_ID")),
             QStringLiteral("select gen_id(GEN_FIRM_ID, 1) from rdb$database"));
    // A name that is not a plain identifier throws instead of being pasted into the SQL.
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             SqlText::nextGeneratorValue(QStringLiteral("G, 1) from x; --")));
    // A dollar sign is accepted inside an identifier, while a leading digit or an embedded space
    // is rejected.
    QVERIFY(SqlText::isIdentifier(QStringLiteral("IBE$REPORTS")));
    QVERIFY(!SqlText::isIdentifier(QStringLiteral("1abc")));
    QVERIFY(!SqlText::isIdentifier(QStringLiteral("a b")));
}

// An update keeps the assignments of the columns that changed and finds its row only as it
// was read: the SET list is cut and the WHERE grows, literals and sub-selects left whole.
void tst_SqlText::modifyStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("assignments"); // column:parameter of each
    // Indexes into the found assignments whose texts are passed to withAssignments.
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("expected");
    // Keeping indexes 0 and 2 drops the LASTNOK assignment along with its comma. The old WHERE is
    // wrapped and the filter is ANDed after it.
    QTest::newRow("update, two of three kept")
        << QStringLiteral("UPDATE PERSON SET F = :F, LASTNOK = :LASTNOK, PHONE = :PHONE WHERE "
                          "ID = :OLD_ID")
        << "PERSON" << QStringList{"F:F", "LASTNOK:LASTNOK", "PHONE:PHONE"} << QList<int>{0, 2}
        << QStringList{"F is not distinct from :OLD_F"}
        << QStringLiteral("UPDATE PERSON SET F = :F, PHONE = :PHONE WHERE (ID = :OLD_ID) and "
                          "(F is not distinct from :OLD_F)");
    // The column is the text before "=" as written, so it can be "f.name". The parameter is empty
    // unless the right side is a bare mark, so upper(:NAME) and the literal both give "". The
    // comma inside the literal does not split the SET list, and RETURNING stays after the new
    // WHERE.
    QTest::newRow("expressions, literal with a comma, returning")
        << QStringLiteral("update firm f set f.name = upper(:NAME), web = 'a, b = :W', "
                          "inn = :INN where f.id = :OLD_ID returning id")
        << "FIRM" << QStringList{"f.name:", "web:", "inn:INN"} << QList<int>{1, 2}
        << QStringList{"inn is not distinct from :OLD_INN"}
        << QStringLiteral("update firm f set web = 'a, b = :W', inn = :INN where (f.id = "
                          ":OLD_ID) and (inn is not distinct from :OLD_INN) returning id");
    // A DELETE has no assignments and is not an update. Each filter still goes into a new WHERE,
    // in parentheses and joined by AND.
    QTest::newRow("delete without where")
        << QStringLiteral("delete from phone") << "PHONE" << QStringList{} << QList<int>{}
        << QStringList{"NUMER is not distinct from :OLD_NUMER", "A = 1"}
        << QStringLiteral("delete from phone where (NUMER is not distinct from :OLD_NUMER) and "
                          "(A = 1)");
}

void tst_SqlText::modifyStatements()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, assignments);
    QFETCH(QList<int>, kept);
    QFETCH(QStringList, filters);
    // The row's SQL must be recognised as an UPDATE or DELETE. The last two checks show a
    // procedure call and an insert give no statement.
    const std::optional<SqlText::ModifyStatement> statement = SqlText::modifyStatement(sql);
    QVERIFY(statement);
    QTEST(statement->table, "table");
    QStringList found;
    QStringList keptTexts;
    for (const SqlText::ModifyStatement::Assignment &assignment : statement->assignments)
        found.append(assignment.column + QLatin1Char(':') + assignment.parameter);
    QCOMPARE(found, assignments);
    for (const int index : std::as_const(kept))
        keptTexts.append(statement->assignments.at(index).text);
    // Assignments are cut only for an update. A delete goes to addModifyFilters as it was written.
    const QString cut = statement->isUpdate ? SqlText::withAssignments(sql, keptTexts) : sql;
    QTEST(SqlText::addModifyFilters(cut, filters), "expected");
    QVERIFY(!SqlText::modifyStatement(QStringLiteral("execute procedure add_bills(1, 2)")));
    QVERIFY(!SqlText::modifyStatement(QStringLiteral("insert into pay (id) values (1)")));
}

QTEST_GUILESS_MAIN(tst_SqlText)
#include "tst_sqltext.moc"
