#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace Db {
class Database;
}

namespace Schema {

// A database's own objects as its system tables describe them: one entry per object or
// property, keyed "kind NAME" ("table FIRM", "column FIRM.INN", "primary key PAY",
// "trigger-source PAY_BI", "grant SELECT on FIRM to VIRDA_READER"), the value its definition
// as text. Names the server makes up (RDB$12, INTEG_7, RDB$PRIMARY3) never appear: an object
// so named is keyed by what it is, so two databases built the same way compare equal.
using Catalogue = QMap<QString, QString>;

// Reads the catalogue in one read-only transaction. Throws Db::Error.
Catalogue readCatalogue(Db::Database &database);

// Whether an entry belongs to the shape of the tables and routines the program relies on:
// tables, their columns and types, primary keys, generators, procedures' parameters. The
// rest (bodies, indexes, references, rights, descriptions, character sets) is not.
bool isTableShape(const QString &key);

struct CatalogueDifference
{
    QStringList missing;   // keys of `expected` absent from `actual`
    QStringList different; // keys in both with other values, as "key: expected ≠ actual"
    QStringList extra;     // keys of `actual` absent from `expected`

    bool isEmpty() const { return missing.isEmpty() && different.isEmpty() && extra.isEmpty(); }
    QStringList lines() const; // every difference, one a line, for a message or a test
};

CatalogueDifference compareCatalogues(const Catalogue &expected, const Catalogue &actual);

// One "key<TAB>value" line an entry, tabs, newlines and backslashes escaped.
QString catalogueText(const Catalogue &catalogue);
Catalogue catalogueFromText(const QString &text);

} // namespace Schema
