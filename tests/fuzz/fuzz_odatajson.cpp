// The answers of a 1C infobase's OData interface, with no network: the JSON the reader parses
// with its numbers kept as digits, the amounts and periods of its rows, and the $metadata
// description it reads the register's fields from.
#include "FuzzDriver.h"

#include "platform/accounting/ExactJson.h"
#include "platform/accounting/Kopecks.h"
#include "platform/accounting/ODataMetadata.h"
#include "platform/accounting/PaymentReader.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {

using Accounting::Internal::AmountSyntax;

// Every string of the document as an amount and as a period, the way a row's fields are read.
void readValues(const QJsonValue &value, int depth)
{
    if (depth > 64)
        return;
    if (value.isString()) {
        const QString text = value.toString();
        Accounting::Internal::parseKopecks(text, AmountSyntax::Json);
        Accounting::Internal::parseKopecks(text, AmountSyntax::BankText);
        QDateTime::fromString(text, Qt::ISODate);
    } else if (value.isArray()) {
        for (const QJsonValue item : value.toArray())
            readValues(item, depth + 1);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            readValues(it.value(), depth + 1);
    }
}

bool run(const QByteArray &input)
{
    bool accepted = false;
    QJsonParseError error;
    const QJsonDocument document = Accounting::Internal::parseExactJson(input, &error);
    if (error.error == QJsonParseError::NoError) {
        accepted = true;
        readValues(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), 0);
    }
    for (const QString &name : {QStringLiteral("Хозрасчетный"), QStringLiteral("")}) {
        try {
            Accounting::Internal::readRecordFields(input, name);
            accepted = true;
        } catch (const Accounting::ReadError &) {
        }
    }
    return accepted;
}

} // namespace

int main(int argc, char **argv)
{
    Fuzz::Target target;
    target.name = QStringLiteral("odatajson");
    target.seeds = {QStringLiteral("tests/fuzz/corpus/odata")};
    target.dictionary = {"{", "}", "[", "]", ",", ":", "\"", "\\\"", "\\u0000", "\\ud800",
                         "\"value\": [", "\"Period\": ", "\"Active\": true", "\"Сумма\": ",
                         "\"Amount\": ", "\"odata.error\"", "1e2", "-0.0", "1.005", "1E-2",
                         "12345678901234567890", "0.1e1", "true", "false", "null",
                         "\"2024-02-29T00:00:00\"", "<Property Name=\"", "\"/>",
                         "<EntityType Name=\"", "</EntityType>", "RecordsWithExtDimensions",
                         "AccountingRegister_Хозрасчетный_RecordsWithExtDimensions",
                         "ExtDimensionCr1", "ExtDimensionCr1_Type", "Содержание", "Content"};
    target.run = run;
    return Fuzz::main(argc, argv, target);
}
