#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace Reports {

// Conversions of script call arguments to the types the functions take. A value that does
// not fit (a text that is no number, a number out of range, a missing value) throws a
// conversion ScriptError.
class ScriptArguments
{
public:
    static double toDouble(const QVariant &value);
    // Fractional numbers are rounded half to even.
    static qint32 toInt32(const QVariant &value);
    static qint64 toInt64(const QVariant &value);
    // Booleans, numbers (non-zero is true) and the texts "true"/"false" in any case.
    static bool toBool(const QVariant &value);
    static QString toText(const QVariant &value);
    // Dates, date-times, "dd.mm.yyyy" or ISO texts, and day numbers counted from
    // 30.12.1899 with the time of day as the fraction.
    static QDateTime toDateTime(const QVariant &value);

private:
    static bool isNumber(const QVariant &value);
    static double parseDouble(const QString &text);
    static qint64 toWhole(const QVariant &value, qint64 lowest, qint64 highest);
    static QDateTime fromDayNumber(double days);
};

} // namespace Reports
