/*
 * Turns a refused delete into a readable message in the user's words. explainDeleteRefusal first
 * checks that the error is a foreign-key refusal. readReference then reads from the Firebird
 * system tables which table and columns hold the reference, countReferences counts the referring
 * rows using the deleted row's values from `valueOf`, and ownerWords and rowWords pick the wording
 * from a fixed table. Both queries run in the caller's transaction. When the reference cannot be
 * found, or any lookup throws, the original error is returned unchanged.
 */
#include "DeleteRefusal.h"

#include "Database.h"
#include "DbLogging.h"
#include "DbTexts.h"
#include "FbInternal.h"
#include "Query.h"

#include <QHash>

#include <iberror.h>

namespace Db::Internal {

namespace {

// How the tables of the register are named in a refusal: the deleted row's owner ("У
// протокола") and the referring rows ("решения по фирмам").
struct TableWords
{
    const char *owner;
    const char *rows;
};

// Keys are upper-case table names, and callers upper-case before looking up. The hash is a
// function-local static, so it is built once on first use. QT_TR_NOOP only marks the texts for
// translation; they are translated later through Texts::tr.
const QHash<QString, TableWords> &tableWords()
{
    static const QHash<QString, TableWords> words = {
        {QStringLiteral("FIRM"), {QT_TR_NOOP("У фирмы"), QT_TR_NOOP("фирмы")}},
        {QStringLiteral("PERSON"), {QT_TR_NOOP("У персоны"), QT_TR_NOOP("персоны")}},
        {QStringLiteral("PHONE"), {QT_TR_NOOP("У телефона"), QT_TR_NOOP("телефоны")}},
        {QStringLiteral("PAY"), {QT_TR_NOOP("У платежа"), QT_TR_NOOP("счета и платежи")}},
        {QStringLiteral("PAY_UNMATCHED"),
         {QT_TR_NOOP("У платежа"), QT_TR_NOOP("нераспознанные платежи")}},
        {QStringLiteral("PROTOCOL"), {QT_TR_NOOP("У протокола"), QT_TR_NOOP("протоколы")}},
        {QStringLiteral("P_I"), {QT_TR_NOOP("У решения по фирме"), QT_TR_NOOP("решения по фирмам")}},
        {QStringLiteral("ORD"), {QT_TR_NOOP("У приказа"), QT_TR_NOOP("приказы")}},
        {QStringLiteral("FIRMCHECK"), {QT_TR_NOOP("У проверки"), QT_TR_NOOP("проверки")}},
        {QStringLiteral("CHECKNP"),
         {QT_TR_NOOP("У направления проверки"), QT_TR_NOOP("направления проверок")}},
        {QStringLiteral("DECISION"), {QT_TR_NOOP("У решения"), QT_TR_NOOP("решения")}},
        {QStringLiteral("PKIND"), {QT_TR_NOOP("У вида протокола"), QT_TR_NOOP("виды протоколов")}},
        {QStringLiteral("OPF"),
         {QT_TR_NOOP("У организационно-правовой формы"), QT_TR_NOOP("формы")}},
        {QStringLiteral("SUBJECT"), {QT_TR_NOOP("У региона"), QT_TR_NOOP("регионы")}},
        {QStringLiteral("INSURER"), {QT_TR_NOOP("У страховщика"), QT_TR_NOOP("страховщики")}},
        {QStringLiteral("POST"), {QT_TR_NOOP("У должности"), QT_TR_NOOP("должности")}},
        {QStringLiteral("PAY_KIND"), {QT_TR_NOOP("У вида платежа"), QT_TR_NOOP("виды платежей")}},
        {QStringLiteral("CHECKKIND"), {QT_TR_NOOP("У вида проверки"), QT_TR_NOOP("виды проверок")}},
        {QStringLiteral("NP"),
         {QT_TR_NOOP("У направления проверок"), QT_TR_NOOP("направления проверок")}},
        {QStringLiteral("BUSINESS_FIELD"),
         {QT_TR_NOOP("У вида деятельности"), QT_TR_NOOP("членские взносы")}},
        {QStringLiteral("CHV"), {QT_TR_NOOP("У взноса"), QT_TR_NOOP("членские взносы")}},
    };
    return words;
}

// A table missing from the hash gets the generic Texts::deletedRowOwner() wording.
QString ownerWords(const QString &table)
{
    const auto found = tableWords().constFind(table.toUpper());
    return found == tableWords().cend() ? Texts::deletedRowOwner() : Texts::tr(found->owner);
}

// A table missing from the hash gets the generic referring-rows text with the table's own name
// filled in.
QString rowWords(const QString &table)
{
    const auto found = tableWords().constFind(table.toUpper());
    return found == tableWords().cend() ? Texts::referringRows().arg(table)
                                        : Texts::tr(found->rows);
}

// Wraps an identifier in double quotes and doubles any quote inside it, so a"b becomes "a""b". The
// name is then used with exactly the case it has in the catalogue.
QString quotedName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One foreign key; columns[i] refers to referencedColumns[i].
struct Reference
{
    QString table;      // the referring table
    QString referenced; // the table of the deleted row
    QStringList columns;           // of the referring table
    QStringList referencedColumns; // of the deleted row, in the same order
};

// Joins the constraint to the unique key it points at, pairing the index segments of both indices
// by field position, so each result row is one column pair in key order. trim strips the padding
// of the catalogue's CHAR names. For an unknown constraint no row comes back and `table` stays
// empty, which the caller checks.
Reference readReference(Database &database, Transaction &transaction, const QString &constraint)
{
    Reference reference;
    Query query(database, transaction);
    query.setSql(QStringLiteral(
            "select trim(rc.rdb$relation_name), trim(uq.rdb$relation_name), "
            "trim(s.rdb$field_name), trim(us.rdb$field_name) "
            "from rdb$relation_constraints rc "
            "join rdb$ref_constraints ref on ref.rdb$constraint_name = rc.rdb$constraint_name "
            "join rdb$relation_constraints uq on uq.rdb$constraint_name = ref.rdb$const_name_uq "
            "join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name "
            "join rdb$index_segments us on us.rdb$index_name = uq.rdb$index_name "
            "and us.rdb$field_position = s.rdb$field_position "
            "where rc.rdb$constraint_name = ? order by s.rdb$field_position"));
    query.setParameters({constraint});
    query.execute();
    while (query.next()) {
        reference.table = query.value(0).toString();
        reference.referenced = query.value(1).toString();
        reference.columns.append(query.value(2).toString());
        reference.referencedColumns.append(query.value(3).toString());
    }
    query.close();
    return reference;
}

// How many rows of the referring table point at the deleted row; -1 when unknown.
qint64 countReferences(Database &database, Transaction &transaction, const Reference &reference,
                       const std::function<QVariant(const QString &)> &valueOf)
{
    QStringList conditions;
    QVariantList values;
    // Builds one "column" = ? condition per key column. For example, a key P_I(FIRM_ID) pointing
    // at FIRM(ID) gives select count(*) from "P_I" where "FIRM_ID" = ?, bound to valueOf("ID"). A
    // NULL from valueOf makes the count unknown.
    for (qsizetype i = 0; i < reference.columns.size(); ++i) {
        const QVariant value = valueOf(reference.referencedColumns.at(i));
        if (value.isNull())
            return -1;
        conditions.append(quotedName(reference.columns.at(i)) + QStringLiteral(" = ?"));
        values.append(value);
    }
    // A reference with no columns would give an empty where clause, so it is reported as unknown
    // instead.
    if (conditions.isEmpty())
        return -1;
    const QString sql = QStringLiteral("select count(*) from %1 where %2")
                            .arg(quotedName(reference.table),
                                 conditions.join(QStringLiteral(" and ")));
    Query query(database, transaction);
    query.setSql(sql);
    query.setParameters(values);
    query.execute();
    const qint64 count = query.next() ? query.value(0).toLongLong() : -1;
    query.close();
    return count;
}

} // namespace

Error explainDeleteRefusal(Database &database, Transaction &transaction, const Error &error,
                           const std::function<QVariant(const QString &column)> &valueOf)
{
    // Only a foreign-key error that carries isc_foreign_key_references_present is explained; every
    // other error passes through as it is.
    if (error.kind() != ErrorKind::ForeignKey
        || !error.hasGdsCode(isc_foreign_key_references_present))
        return error;
    qCWarning(dbLog, "delete refused: %s", qUtf8Printable(error.serverMessage()));
    QString text;
    // Any Error thrown by the catalogue or count query is caught below, so a failed lookup returns
    // the original refusal instead of replacing it.
    try {
        const Reference reference = readReference(database, transaction, error.objectName());
        if (reference.table.isEmpty())
            return error;
        const qint64 count = countReferences(database, transaction, reference, valueOf);
        const QString owner = ownerWords(reference.referenced);
        const QString rows = rowWords(reference.table);
        // A count of 0 or -1 (unknown) uses the wording without a number.
        text = count > 0 ? Texts::deleteReferenced().arg(owner, rows).arg(count)
                         : Texts::deleteReferencedUncounted().arg(owner, rows);
    } catch (const Error &lookup) {
        qCWarning(dbLog, "the references of a refused delete were not read: %s",
                  lookup.what());
        return error;
    }
    // The new error keeps the kind, engine message, SQL code, GDS codes and object name, so
    // callers can still classify it; only the user text changes.
    Error explained(error.kind(), text, error.serverMessage(), error.sqlCode(), error.gdsCodes());
    explained.setObjectName(error.objectName());
    return explained;
}

} // namespace Db::Internal
