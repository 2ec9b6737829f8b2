#pragma once

#include "Query.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace Db {

class DataSet;

// Where a look-up field finds its value: the row of `dataSet` whose `lookupKeyFields` equal
// this row's `keyFields`, and its `resultField`.
struct LookupSpec
{
    QStringList keyFields;
    DataSet *dataSet = nullptr; // not owned; lives as long as the dataset that looks into it
    QStringList lookupKeyFields;
    QString resultField;
};

// What a window says about a field of its dataset. Unset parts keep what the statement's
// description gives. A declaration with a look-up or a calculation adds a field of its own.
struct FieldDeclaration
{
    QString name;
    QString title;
    std::optional<bool> required;
    std::optional<bool> readOnly;
    std::optional<bool> visible;
    QString displayFormat;
    QString editFormat;
    QVariant defaultValue;
    bool defaultToday = false;
    bool currency = false;
    std::optional<bool> emptyAsNull;
    // for look-up and calculated fields
    FieldKind kind = FieldKind::Text;
    int size = 0;
    LookupSpec lookup;
    std::function<QVariant(const DataSet &, int row)> calculate;
    // The field's own text for a value, NULL included, shown by grids, exports and the edit
    // dialog instead of the value ("Есть"/"Нет" for a document). A binary blob not read yet
    // comes as its Db::BlobId: test it for NULL only.
    std::function<QString(const QVariant &value)> displayText;
};

// A field of a dataset: a column of its statement, a look-up or a calculated value.
class Field
{
public:
    enum class Role { Data, Lookup, Calculated };

    QString name;     // as the statement names it, upper case
    QString origin;   // the table column it comes from
    QString relation; // the table, empty for expressions
    FieldKind kind = FieldKind::Text;
    Role role = Role::Data;
    int size = 0;
    int scale = 0;
    int column = -1; // index into a row's values, data fields only
    bool required = false;
    bool readOnly = false;
    bool visible = true;
    bool emptyAsNull = true;
    bool currency = false;
    bool nullable = true; // the column accepts NULL
    QString title;
    QString displayFormat;
    QString editFormat;
    QVariant defaultValue;
    bool defaultToday = false;
    LookupSpec lookup;
    std::function<QVariant(const DataSet &, int row)> calculate;
    std::function<QString(const QVariant &value)> ownDisplayText; // see FieldDeclaration

    QString displayLabel() const { return title.isEmpty() ? name : title; }
    // The title for messages: its levels joined ("Адрес, город").
    QString messageLabel() const;
    bool isNumber() const;

    // The own display text where the field has one, else the value formatted.
    QString displayText(const QVariant &value) const;
    QString formattedText(const QVariant &value) const; // never the own display text
    QString editText(const QVariant &value) const;
    // Converts what the user typed; empty text is NULL where emptyAsNull. Throws Db::Error
    // (Conversion) naming the field when the text does not fit.
    QVariant fromText(const QString &text) const;
    // Converts a value to the field's kind (text, numbers, dates as typed or as values).
    QVariant convert(const QVariant &value) const;

    void apply(const FieldDeclaration &declaration);
};

} // namespace Db
