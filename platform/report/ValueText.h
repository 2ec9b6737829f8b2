#pragma once

#include <QString>
#include <QVariant>

namespace Rpt::ValueText {

// The text a placeholder shows for a value. Without a format: exact numbers as their digits
// ("1234.50" for money), floating numbers in the shortest form, dates "dd.MM.yyyy" (with
// "hh:mm" when the time is not midnight), booleans "Да"/"Нет", NULL as nothing. With a
// format: numbers by Db::DisplayFormat::formatNumber ("#,##0.00" -> "1 234,50"; money stays
// exact), dates by formatDateTime ("dd.mm.yyyy"); texts ignore the format, and so do floating
// numbers beyond 18 digits, infinities and NaN.
QString format(const QVariant &value, const QString &format = QString());

} // namespace Rpt::ValueText
