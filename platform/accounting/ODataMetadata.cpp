/*
 * Extracts from an OData $metadata (EDMX) document the property names of an accounting register's
 * row type. readSchema streams the XML once, collecting property names per entity or complex type
 * and each FunctionImport with its return and parameter types. recordsTypeName picks the row type
 * from the register's RecordsWithExtDimensions function. readRecordFields checks the needed
 * properties and chooses Russian or English names for amount and text.
 */
#include "platform/accounting/ODataMetadata.h"

#include "platform/accounting/AccountingTexts.h"
#include "platform/accounting/PaymentReader.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QXmlStreamReader>

namespace Accounting::Internal {

namespace {

// One FunctionImport element; its return and parameter types are stored as bare names by
// typeName().
struct FunctionImport
{
    QString name;
    QString returnType;
    QStringList parameterTypes;
};

// What $metadata declares: the properties of each entity and complex type by the type's name,
// and the functions, which is where a register's virtual tables are declared.
struct Schema
{
    QHash<QString, QStringList> types;
    QList<FunctionImport> functions;
};

// "StandardODATA.X" and "Collection(StandardODATA.X)" name the type X.
QString typeName(QString type)
{
    // "Collection(StandardODATA.X)" loses its 11-character prefix and the closing parenthesis,
    // then everything up to the last dot, leaving "X". A name without a dot is kept whole, since
    // lastIndexOf returns −1.
    if (type.startsWith(QLatin1String("Collection(")) && type.endsWith(QLatin1Char(')')))
        type = type.mid(11).chopped(1);
    return type.mid(type.lastIndexOf(QLatin1Char('.')) + 1);
}

Schema readSchema(const QByteArray &metadata)
{
    Schema schema;
    QXmlStreamReader xml(metadata);
    // These say which type or function the following Property or Parameter elements belong to.
    // Entering a type clears the function and entering a function clears the type.
    QStringList *properties = nullptr; // of the type being read; not owned
    FunctionImport *function = nullptr;
    while (!xml.atEnd()) {
        // End elements are not tracked; only a new type or function changes the owner of later
        // properties.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString name = attributes.value(QLatin1String("Name")).toString();
        if (element == QLatin1String("EntityType") || element == QLatin1String("ComplexType")) {
            // operator[] creates an empty list for a type without properties; a repeated type name
            // adds to the same list.
            properties = &schema.types[name];
            function = nullptr;
        } else if (element == QLatin1String("Property") && properties) {
            properties->append(name);
        } else if (element == QLatin1String("FunctionImport")) {
            schema.functions.append(
                {name, typeName(attributes.value(QLatin1String("ReturnType")).toString()), {}});
            function = &schema.functions.last();
            properties = nullptr;
        } else if (element == QLatin1String("Parameter") && function) {
            function->parameterTypes.append(
                typeName(attributes.value(QLatin1String("Type")).toString()));
        }
    }
    // A malformed or truncated document fails the whole read, with the XML error's line and
    // column.
    if (xml.hasError()) {
        throw ReadError(Texts::badMetadata().arg(QStringLiteral("%1 (%2:%3)")
                                                     .arg(xml.errorString())
                                                     .arg(xml.lineNumber())
                                                     .arg(xml.columnNumber())));
    }
    return schema;
}

// The function bound to the register names the row type; without one, the platform's
// usual name of it.
QString recordsTypeName(const Schema &schema, const QString &registerName)
{
    // For register "Хозрасчетный" the first RecordsWithExtDimensions taking
    // "AccountingRegister_Хозрасчетный" names the row type. Without one the name is
    // "AccountingRegister_Хозрасчетный_RecordsWithExtDimensions".
    const QString registerType = QStringLiteral("AccountingRegister_") + registerName;
    for (const FunctionImport &function : schema.functions) {
        if (function.name == QLatin1String("RecordsWithExtDimensions") &&
            function.parameterTypes.contains(registerType))
            return function.returnType;
    }
    return registerType + QStringLiteral("_RecordsWithExtDimensions");
}

// The Russian name wins when both are present; the result is empty when neither is.
QString oneOf(const QStringList &properties, const QString &russian, const QString &english)
{
    return properties.contains(russian)   ? russian
           : properties.contains(english) ? english
                                          : QString();
}

} // namespace

RecordFields readRecordFields(const QByteArray &metadata, const QString &registerName)
{
    const Schema schema = readSchema(metadata);
    const auto type = schema.types.constFind(recordsTypeName(schema, registerName));
    if (type == schema.types.cend())
        throw ReadError(Texts::noRecordsType().arg(registerName));
    const QStringList &properties = *type;
    RecordFields fields;
    fields.amount = oneOf(properties, QStringLiteral("Сумма"), QStringLiteral("Amount"));
    fields.text = oneOf(properties, QStringLiteral("Содержание"), QStringLiteral("Content"));
    // For amount and text, an empty value means neither language's name was found.
    const auto need = [&](const QString &value, const QString &name) {
        if (value.isEmpty() || !properties.contains(value))
            throw ReadError(Texts::noProperty().arg(registerName, name));
    };
    need(fields.amount, QStringLiteral("Сумма (Amount)"));
    need(fields.text, QStringLiteral("Содержание (Content)"));
    for (const char *name : {"Period", "Active", "AccountDr_Key", "AccountCr_Key"})
        need(QLatin1String(name), QLatin1String(name));
    // The counterparty is read only when both the key and its type column are published.
    fields.hasCounterparty = properties.contains(QLatin1String("ExtDimensionCr1")) &&
                             properties.contains(QLatin1String("ExtDimensionCr1_Type"));
    return fields;
}

} // namespace Accounting::Internal
