#pragma once

#include <QByteArray>
#include <QString>

namespace Accounting::Internal {

// The properties of an accounting register's movements with extra dimensions, as the
// infobase's $metadata (EDMX) names them. Amount and text differ between Russian and English
// configurations; the rest are the platform's own names.
struct RecordFields
{
    QString amount;               // "Сумма" or "Amount"
    QString text;                 // "Содержание" or "Content"
    bool hasCounterparty = false; // ExtDimensionCr1 and ExtDimensionCr1_Type are there
};

// Reads the row type of `register`'s RecordsWithExtDimensions from `metadata`. Throws ReadError
// when the XML is malformed, the type is not published or a needed property is missing.
RecordFields readRecordFields(const QByteArray &metadata, const QString &registerName);

} // namespace Accounting::Internal
