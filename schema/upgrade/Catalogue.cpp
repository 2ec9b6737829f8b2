/*
 * Reads a Firebird database's user schema from its RDB$ system tables into a Catalogue, a map from
 * a key naming one fact (such as "column T.C" or "foreign key T (A)") to its definition text.
 * readCatalogue runs every reader in one read transaction, and each reader adds its own kinds of
 * keys. readProcedures rewrites the procedure entries it inserted first. compareCatalogues sorts
 * keys into missing, different and extra, and catalogueText and catalogueFromText store a
 * catalogue as tab-separated lines with backslash escapes.
 */
#include "Catalogue.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QHash>

#include <functional>

namespace Schema {

namespace {

using Row = std::function<void(const Db::Query &query)>;

// Runs sql in the given transaction and calls row once per result row, with the query positioned
// on that row.
void forEachRow(Db::Transaction &transaction, const QString &sql, const Row &row)
{
    Db::Query query(transaction);
    query.setSql(sql);
    query.execute();
    while (query.next())
        row(query);
}

QString text(const Db::Query &query, int column)
{
    return query.value(column).toString();
}

// Names starting with RDB$ or INTEG_ are treated as server-generated. Readers key such objects by
// their content instead, so two databases that differ only in those names give equal keys.
bool isMadeUpName(const QString &name)
{
    return name.startsWith(QLatin1String("RDB$")) || name.startsWith(QLatin1String("INTEG_"));
}

// The type of a column, a parameter or a domain as its definition would write it.
QString typeName(int type, int subType, int length, int scale, int precision)
{
    // Exact numerics are those with a negative scale or sub-type 1 or 2. For example, type 16 with
    // sub-type 1, precision 18 and scale -2 gives numeric(18,2), and sub-type 2 gives decimal
    // instead.
    const bool exact = scale < 0 || subType == 1 || subType == 2;
    switch (type) {
    case 7:
    case 8:
    case 16:
        if (exact)
            return QStringLiteral("%1(%2,%3)")
                .arg(subType == 2 ? QLatin1String("decimal") : QLatin1String("numeric"))
                .arg(precision)
                .arg(-scale);
        return type == 7   ? QStringLiteral("smallint")
               : type == 8 ? QStringLiteral("integer")
                           : QStringLiteral("bigint");
    case 10:
        return QStringLiteral("float");
    case 27:
        return QStringLiteral("double precision");
    case 12:
        return QStringLiteral("date");
    case 13:
        return QStringLiteral("time");
    case 35:
        return QStringLiteral("timestamp");
    case 23:
        return QStringLiteral("boolean");
    case 14:
        return QStringLiteral("char(%1)").arg(length);
    case 37:
        return QStringLiteral("varchar(%1)").arg(length);
    case 261:
        return QStringLiteral("blob sub_type %1").arg(subType);
    // Unlisted type codes are written as "type N" rather than rejected, so reading never fails on
    // them.
    default:
        return QStringLiteral("type %1").arg(type);
    }
}

// Columns 0..4 of a row: type, sub-type, character length, scale, precision.
QString typeAt(const Db::Query &query, int first)
{
    return typeName(query.value(first).toInt(), query.value(first + 1).toInt(),
                    query.value(first + 2).toInt(), query.value(first + 3).toInt(),
                    query.value(first + 4).toInt());
}

// The five type columns shared by the column, procedure parameter and function argument queries;
// typeAt reads them in this order, and nulls become 0.
const QString fieldTypeColumns = QStringLiteral(
    "f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SUB_TYPE, 0), coalesce(f.RDB$CHARACTER_LENGTH, 0), "
    "coalesce(f.RDB$FIELD_SCALE, 0), coalesce(f.RDB$FIELD_PRECISION, 0)");

void readRelations(Db::Transaction &transaction, Catalogue &catalogue)
{
    forEachRow(
        transaction,
        QStringLiteral(
            "select trim(RDB$RELATION_NAME), RDB$VIEW_SOURCE, RDB$DESCRIPTION from RDB$RELATIONS "
            "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
        [&](const Db::Query &q) {
            // A table's value is just "table", while a view's value carries its trimmed source, so
            // a changed view body shows as a difference.
            const QString name = text(q, 0);
            catalogue.insert(QStringLiteral("table ") + name,
                             q.isNull(1) ? QStringLiteral("table")
                                         : QStringLiteral("view ") + text(q, 1).trimmed());
            if (!q.isNull(2))
                catalogue.insert(QStringLiteral("comment table ") + name, text(q, 2));
        });
}

void readColumns(Db::Transaction &transaction, Catalogue &catalogue)
{
    forEachRow(
        transaction,
        QStringLiteral(
            "select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME), rf.RDB$FIELD_POSITION, "
            "%1, "
            "coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0), rf.RDB$DEFAULT_SOURCE, "
            "f.RDB$DEFAULT_SOURCE, f.RDB$COMPUTED_SOURCE, trim(cs.RDB$CHARACTER_SET_NAME), "
            "trim(co.RDB$COLLATION_NAME), rf.RDB$DESCRIPTION, trim(rf.RDB$FIELD_SOURCE) "
            "from RDB$RELATION_FIELDS rf "
            "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
            "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
            "left join RDB$COLLATIONS co on co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
            "and co.RDB$COLLATION_ID = coalesce(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID, 0) "
            "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0")
            .arg(fieldTypeColumns),
        [&](const Db::Query &q) {
            // Row columns: 0 table, 1 column, 2 position, 3..7 type, 8 null flag, 9 column
            // default, 10 domain default, 11 computed source, 12 charset, 13 collation, 14
            // description, 15 domain.
            const QString column = text(q, 0) + QLatin1Char('.') + text(q, 1);
            QString definition = typeAt(q, 3);
            if (q.value(8).toInt() != 0)
                definition += QStringLiteral(" not null");
            // The column's own default wins; the domain's default is used only when the column has
            // none.
            const QString defaultSource = q.isNull(9) ? text(q, 10) : text(q, 9);
            if (!defaultSource.isEmpty())
                definition += QLatin1Char(' ') + defaultSource.trimmed();
            if (!q.isNull(11))
                definition += QStringLiteral(" computed ") + text(q, 11).trimmed();
            const QString domain = text(q, 15);
            // Generated domain names are left out of the definition, so only named domains take
            // part in comparison.
            if (!isMadeUpName(domain))
                definition += QStringLiteral(" domain ") + domain;
            catalogue.insert(QStringLiteral("column ") + column, definition);
            // Position is kept under its own key, so a column moved within its table shows as a
            // separate difference from a changed type.
            catalogue.insert(QStringLiteral("position ") + column, text(q, 2));
            if (!q.isNull(12))
                catalogue.insert(QStringLiteral("charset ") + column,
                                 text(q, 12) + QStringLiteral(" collate ") + text(q, 13));
            if (!q.isNull(14))
                catalogue.insert(QStringLiteral("comment column ") + column, text(q, 14));
        });
}

// Maps each index name to its column names in segment order; readKeysAndIndexes turns them into
// "(A, B)".
QHash<QString, QStringList> indexSegments(Db::Transaction &transaction)
{
    QHash<QString, QStringList> segments;
    forEachRow(
        transaction,
        QStringLiteral("select trim(RDB$INDEX_NAME), trim(RDB$FIELD_NAME) from RDB$INDEX_SEGMENTS "
                       "order by RDB$INDEX_NAME, RDB$FIELD_POSITION"),
        [&](const Db::Query &q) { segments[text(q, 0)].append(text(q, 1)); });
    return segments;
}

QString ruleName(const QString &rule)
{
    return rule.trimmed().toLower();
}

void readKeysAndIndexes(Db::Transaction &transaction, Catalogue &catalogue)
{
    const QHash<QString, QStringList> segments = indexSegments(transaction);
    // An index with no segment rows gives "()".
    auto columns = [&](const QString &index) {
        return QLatin1Char('(') + segments.value(index).join(QStringLiteral(", ")) +
               QLatin1Char(')');
    };
    forEachRow(
        transaction,
        QStringLiteral(
            "select trim(i.RDB$INDEX_NAME), trim(i.RDB$RELATION_NAME), "
            "coalesce(i.RDB$UNIQUE_FLAG, 0), coalesce(i.RDB$INDEX_TYPE, 0), "
            "coalesce(i.RDB$INDEX_INACTIVE, 0), i.RDB$EXPRESSION_SOURCE, "
            "trim(c.RDB$CONSTRAINT_TYPE), trim(ri.RDB$RELATION_NAME), trim(ri.RDB$INDEX_NAME), "
            "rc.RDB$UPDATE_RULE, rc.RDB$DELETE_RULE "
            "from RDB$INDICES i "
            "left join RDB$RELATION_CONSTRAINTS c on c.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
            "left join RDB$REF_CONSTRAINTS rc on rc.RDB$CONSTRAINT_NAME = c.RDB$CONSTRAINT_NAME "
            "left join RDB$RELATION_CONSTRAINTS rk on rk.RDB$CONSTRAINT_NAME = "
            "rc.RDB$CONST_NAME_UQ "
            "left join RDB$INDICES ri on ri.RDB$INDEX_NAME = rk.RDB$INDEX_NAME "
            "where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0"),
        [&](const Db::Query &q) {
            // Row columns: 0 index, 1 table, 2 unique flag, 3 index type, 4 inactive flag, 5
            // expression, 6 constraint type, 7 and 8 the referenced table and its index, 9 and 10
            // the update and delete rules.
            const QString index = text(q, 0);
            const QString table = text(q, 1);
            const QString constraint = text(q, 6);
            // Index type 1 is written as descending.
            const QString order =
                q.value(3).toInt() == 1 ? QStringLiteral(" descending") : QString();
            const QString inactive =
                q.value(4).toInt() != 0 ? QStringLiteral(" inactive") : QString();
            // Constraint keys use the table and columns, never the index name, so generated index
            // names cause no differences.
            if (constraint == QLatin1String("PRIMARY KEY")) {
                catalogue.insert(QStringLiteral("primary key ") + table, columns(index));
            } else if (constraint == QLatin1String("UNIQUE")) {
                catalogue.insert(QStringLiteral("unique ") + table + QLatin1Char(' ') +
                                     columns(index),
                                 QStringLiteral("unique") + order + inactive);
            } else if (constraint == QLatin1String("FOREIGN KEY")) {
                // For example, a key on PERSON (FIRM_ID) referencing the index on FIRM (ID), with
                // rules RESTRICT and CASCADE, gives "references FIRM (ID) on update restrict on
                // delete cascade".
                catalogue.insert(QStringLiteral("foreign key ") + table + QLatin1Char(' ') +
                                     columns(index),
                                 QStringLiteral("references %1 %2 on update %3 on delete %4%5")
                                     .arg(text(q, 7), columns(text(q, 8)), ruleName(text(q, 9)),
                                          ruleName(text(q, 10)), order + inactive));
            } else {
                // A plain index lists its columns, or "computed by" and the expression source for
                // an expression index. A generated index name is replaced in the key by the table
                // and that text.
                const QString what = q.isNull(5)
                                         ? columns(index)
                                         : QStringLiteral("computed by ") + text(q, 5).trimmed();
                const QString key = isMadeUpName(index)
                                        ? QStringLiteral("index ") + table + QLatin1Char(' ') + what
                                        : QStringLiteral("index ") + index;
                catalogue.insert(
                    key, QStringLiteral("on %1 %2%3%4%5")
                             .arg(table, what,
                                  q.value(2).toInt() ? QStringLiteral(" unique") : QString(), order,
                                  inactive));
            }
        });
}

// Each check is keyed by table and constraint name, or by its source when the name is generated;
// the source comes from its trigger of type 1.
void readChecks(Db::Transaction &transaction, Catalogue &catalogue)
{
    forEachRow(
        transaction,
        QStringLiteral(
            "select trim(c.RDB$RELATION_NAME), trim(c.RDB$CONSTRAINT_NAME), t.RDB$TRIGGER_SOURCE "
            "from RDB$RELATION_CONSTRAINTS c "
            "join RDB$CHECK_CONSTRAINTS cc on cc.RDB$CONSTRAINT_NAME = c.RDB$CONSTRAINT_NAME "
            "join RDB$TRIGGERS t on t.RDB$TRIGGER_NAME = cc.RDB$TRIGGER_NAME "
            "where c.RDB$CONSTRAINT_TYPE = 'CHECK' and t.RDB$TRIGGER_TYPE = 1"),
        [&](const Db::Query &q) {
            const QString source = text(q, 2).trimmed();
            const QString name = text(q, 1);
            catalogue.insert(QStringLiteral("check ") + text(q, 0) + QLatin1Char(' ') +
                                 (isMadeUpName(name) ? source : name),
                             source);
        });
}

void readTriggers(Db::Transaction &transaction, Catalogue &catalogue)
{
    // Triggers behind check constraints are excluded here, because readChecks records those.
    forEachRow(
        transaction,
        QStringLiteral(
            "select trim(t.RDB$TRIGGER_NAME), trim(t.RDB$RELATION_NAME), t.RDB$TRIGGER_TYPE, "
            "t.RDB$TRIGGER_SEQUENCE, coalesce(t.RDB$TRIGGER_INACTIVE, 0), t.RDB$TRIGGER_SOURCE "
            "from RDB$TRIGGERS t where coalesce(t.RDB$SYSTEM_FLAG, 0) = 0 and not exists("
            "select 1 from RDB$CHECK_CONSTRAINTS cc where cc.RDB$TRIGGER_NAME = "
            "t.RDB$TRIGGER_NAME)"),
        [&](const Db::Query &q) {
            const QString name = text(q, 0);
            // Header and body are separate keys, so a change of activity or position and a change
            // of body are reported apart; type and position stay raw numbers.
            catalogue.insert(
                QStringLiteral("trigger ") + name,
                QStringLiteral("on %1 type %2 position %3%4")
                    .arg(text(q, 1), text(q, 2), text(q, 3),
                         q.value(4).toInt() ? QStringLiteral(" inactive") : QString()));
            catalogue.insert(QStringLiteral("trigger-source ") + name, text(q, 5).trimmed());
        });
}

// "procedure NAME" the parameters and their types, "procedure-charset NAME" the character
// sets of the text ones, "procedure-source NAME" the body.
void readProcedures(Db::Transaction &transaction, Catalogue &catalogue)
{
    // Each procedure first gets a placeholder "()", which the loop below replaces once all
    // parameters are collected.
    forEachRow(
        transaction,
        QStringLiteral("select trim(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                       "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$PACKAGE_NAME is null"),
        [&](const Db::Query &q) {
            catalogue.insert(QStringLiteral("procedure ") + text(q, 0), QStringLiteral("()"));
            catalogue.insert(QStringLiteral("procedure-source ") + text(q, 0),
                             text(q, 1).trimmed());
        });
    QHash<QString, QStringList> inputs, outputs, charsets;
    forEachRow(
        transaction,
        QStringLiteral(
            "select trim(p.RDB$PROCEDURE_NAME), trim(p.RDB$PARAMETER_NAME), p.RDB$PARAMETER_TYPE, "
            "%1, "
            "trim(cs.RDB$CHARACTER_SET_NAME), trim(co.RDB$COLLATION_NAME) "
            "from RDB$PROCEDURE_PARAMETERS p "
            "join RDB$FIELDS f on f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE "
            "left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
            "left join RDB$COLLATIONS co on co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
            "and co.RDB$COLLATION_ID = coalesce(p.RDB$COLLATION_ID, f.RDB$COLLATION_ID, 0) "
            "where p.RDB$PACKAGE_NAME is null and coalesce(p.RDB$SYSTEM_FLAG, 0) = 0 "
            "order by p.RDB$PROCEDURE_NAME, p.RDB$PARAMETER_TYPE, p.RDB$PARAMETER_NUMBER")
            .arg(fieldTypeColumns),
        [&](const Db::Query &q) {
            // Parameter type 0 goes to the inputs and any other type to the outputs. Rows arrive
            // ordered by procedure, type and number, so each list keeps parameter-number order.
            const QString parameter = text(q, 1) + QLatin1Char(' ') + typeAt(q, 3);
            (q.value(2).toInt() == 0 ? inputs : outputs)[text(q, 0)].append(parameter);
            if (!q.isNull(8))
                charsets[text(q, 0)].append(text(q, 1) + QLatin1Char(' ') + text(q, 8) +
                                            QStringLiteral(" collate ") + text(q, 9));
        });
    // Only keys beginning "procedure " match, since the source and charset keys have a hyphen, and
    // mid(10) skips that ten-character prefix. A procedure without parameters ends as "() returns
    // ()".
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("procedure ")))
            continue;
        const QString name = it.key().mid(10);
        it.value() = QLatin1Char('(') + inputs.value(name).join(QStringLiteral(", ")) +
                     QStringLiteral(") returns (") +
                     outputs.value(name).join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // Charset keys appear only for procedures with at least one parameter that has a character
    // set.
    for (auto it = charsets.cbegin(); it != charsets.cend(); ++it)
        catalogue.insert(QStringLiteral("procedure-charset ") + it.key(),
                         it.value().join(QStringLiteral(", ")));
}

void readFunctions(Db::Transaction &transaction, Catalogue &catalogue)
{
    QHash<QString, QStringList> arguments;
    forEachRow(
        transaction,
        QStringLiteral("select trim(a.RDB$FUNCTION_NAME), trim(a.RDB$ARGUMENT_NAME), %1 "
                       "from RDB$FUNCTION_ARGUMENTS a join RDB$FIELDS f on f.RDB$FIELD_NAME = "
                       "a.RDB$FIELD_SOURCE "
                       "where a.RDB$PACKAGE_NAME is null and coalesce(a.RDB$SYSTEM_FLAG, 0) = 0 "
                       "order by a.RDB$FUNCTION_NAME, a.RDB$ARGUMENT_POSITION")
            .arg(fieldTypeColumns),
        [&](const Db::Query &q) {
            // An argument without a name is written as "returns", so an unnamed integer argument
            // becomes "returns integer"; the list follows argument position.
            arguments[text(q, 0)].append((q.isNull(1) ? QStringLiteral("returns") : text(q, 1)) +
                                         QLatin1Char(' ') + typeAt(q, 2));
        });
    forEachRow(
        transaction,
        QStringLiteral("select trim(RDB$FUNCTION_NAME), RDB$FUNCTION_SOURCE from RDB$FUNCTIONS "
                       "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$PACKAGE_NAME is null"),
        [&](const Db::Query &q) {
            // A function with no argument rows gets an empty value.
            catalogue.insert(QStringLiteral("function ") + text(q, 0),
                             arguments.value(text(q, 0)).join(QStringLiteral(", ")));
            catalogue.insert(QStringLiteral("function-source ") + text(q, 0), text(q, 1).trimmed());
        });
}

void readNamedObjects(Db::Transaction &transaction, Catalogue &catalogue)
{
    forEachRow(transaction,
               QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS "
                              "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
               [&](const Db::Query &q) {
                   // Generators with generated names are skipped; named ones are recorded with an
                   // empty value.
                   if (!isMadeUpName(text(q, 0)))
                       catalogue.insert(QStringLiteral("generator ") + text(q, 0), QString());
               });
    forEachRow(transaction,
               QStringLiteral("select trim(RDB$EXCEPTION_NAME), RDB$MESSAGE from RDB$EXCEPTIONS "
                              "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
               [&](const Db::Query &q) {
                   catalogue.insert(QStringLiteral("exception ") + text(q, 0), text(q, 1));
               });
    forEachRow(
        transaction,
        QStringLiteral(
            "select trim(RDB$ROLE_NAME) from RDB$ROLES where coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
        [&](const Db::Query &q) {
            catalogue.insert(QStringLiteral("role ") + text(q, 0), QString());
        });
    // RDB$DATABASE has one row, so the single "database charset" key holds the database's default
    // character set.
    forEachRow(transaction, QStringLiteral("select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE"),
               [&](const Db::Query &q) {
                   catalogue.insert(QStringLiteral("database charset"), text(q, 0));
               });
}

// Rights on the database's own objects; the owner's own rights on them follow the owner.
void readGrants(Db::Transaction &transaction, Catalogue &catalogue)
{
    // Skipped here: rights on RDB$, MON$ and SEC$ objects, rights held by system relations, and
    // rights the database owner holds with grant option.
    forEachRow(
        transaction,
        QStringLiteral(
            "select trim(RDB$USER), RDB$USER_TYPE, trim(RDB$PRIVILEGE), coalesce(RDB$GRANT_OPTION, "
            "0), "
            "trim(RDB$RELATION_NAME), RDB$OBJECT_TYPE, trim(RDB$FIELD_NAME) "
            "from RDB$USER_PRIVILEGES p "
            "where RDB$RELATION_NAME not starting with 'RDB$' "
            "and RDB$RELATION_NAME not starting with 'MON$' "
            "and RDB$RELATION_NAME not starting with 'SEC$' "
            "and not exists(select 1 from RDB$RELATIONS r where r.RDB$RELATION_NAME = p.RDB$USER "
            "and r.RDB$SYSTEM_FLAG = 1) "
            "and not (RDB$USER = (select RDB$OWNER_NAME from RDB$RELATIONS where RDB$RELATION_NAME "
            "= "
            "'RDB$DATABASE') and RDB$GRANT_OPTION = 1)"),
        [&](const Db::Query &q) {
            // The key has the shape "grant P on OT R[.F] to UT U", with privilege, object type,
            // object, optional field, user type and user; the value only says whether grant option
            // was given.
            QString key =
                QStringLiteral("grant %1 on %2 %3").arg(text(q, 2), text(q, 5), text(q, 4));
            if (!q.isNull(6))
                key += QLatin1Char('.') + text(q, 6);
            key += QStringLiteral(" to %1 %2").arg(text(q, 1), text(q, 0));
            catalogue.insert(key,
                             q.value(3).toInt() ? QStringLiteral("with grant option") : QString());
        });
}

// Backslash is escaped first, so the backslashes added for tab, newline and carriage return are
// not doubled again; this keeps every key and value on one tab-separated line.
QString escaped(const QString &value)
{
    QString out = value;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return out;
}

QString unescaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Any character other than a backslash, or a backslash at the very end, is copied as is.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar c = value[++i];
        // Any other escaped character is kept without its backslash, so a doubled backslash
        // becomes one.
        out += c == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
               : c == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
               : c == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                                       : c;
    }
    return out;
}

} // namespace

Catalogue readCatalogue(Db::Database &database)
{
    // All readers share one read, concurrency transaction, so they see a single consistent state
    // of the schema; it is committed after the last reader.
    Db::Transaction transaction(database, {QStringLiteral("read"), QStringLiteral("concurrency")});
    transaction.start();
    Catalogue catalogue;
    // Each reader adds its own key prefixes, so their order matters only inside readProcedures.
    readRelations(transaction, catalogue);
    readColumns(transaction, catalogue);
    readKeysAndIndexes(transaction, catalogue);
    readChecks(transaction, catalogue);
    readTriggers(transaction, catalogue);
    readProcedures(transaction, catalogue);
    readFunctions(transaction, catalogue);
    readNamedObjects(transaction, catalogue);
    readGrants(transaction, catalogue);
    transaction.commit();
    return catalogue;
}

// Returns true for keys of tables, columns, primary keys, generators and procedure signatures;
// procedure bodies and charsets do not match because their keys have a hyphen.
bool isTableShape(const QString &key)
{
    static const QStringList kinds{QStringLiteral("table "), QStringLiteral("column "),
                                   QStringLiteral("primary key "), QStringLiteral("generator "),
                                   QStringLiteral("procedure ")};
    for (const QString &kind : kinds) {
        if (key.startsWith(kind))
            return true;
    }
    return false;
}

// Missing keys come first with "- ", then differing entries with "≠ ", then extra keys with "+ ",
// each in the order compareCatalogues filled it.
QStringList CatalogueDifference::lines() const
{
    QStringList out;
    for (const QString &key : missing)
        out.append(QStringLiteral("- ") + key);
    for (const QString &key : different)
        out.append(QStringLiteral("≠ ") + key);
    for (const QString &key : extra)
        out.append(QStringLiteral("+ ") + key);
    return out;
}

// Walks expected for missing and changed keys, then actual for keys that expected lacks; a change
// is recorded as "key: expected ≠ actual".
CatalogueDifference compareCatalogues(const Catalogue &expected, const Catalogue &actual)
{
    CatalogueDifference difference;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const auto found = actual.constFind(it.key());
        if (found == actual.cend())
            difference.missing.append(it.key());
        else if (found.value() != it.value())
            difference.different.append(
                QStringLiteral("%1: %2 ≠ %3").arg(it.key(), it.value(), found.value()));
    }
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        if (!expected.contains(it.key()))
            difference.extra.append(it.key());
    }
    return difference;
}

QString catalogueText(const Catalogue &catalogue)
{
    QString out;
    // Writes one line per entry: escaped key, a tab, then the escaped value, so a two-line trigger
    // body is stored with \n in place of its line break.
    for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it)
        out += escaped(it.key()) + QLatin1Char('\t') + escaped(it.value()) + QLatin1Char('\n');
    return out;
}

Catalogue catalogueFromText(const QString &text)
{
    Catalogue catalogue;
    // Empty lines are skipped, and a line without a tab, or starting with one, is dropped because
    // its key would be empty.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            catalogue.insert(unescaped(line.left(tab)), unescaped(line.mid(tab + 1)));
    }
    return catalogue;
}

} // namespace Schema
