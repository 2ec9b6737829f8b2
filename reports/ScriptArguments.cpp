/*
 * Converts QVariant script arguments to doubles, bounded integers, booleans, texts and UTC
 * date-times. When a value does not fit, it throws a conversion ScriptError whose text names the
 * value. Texts are trimmed and tried against a fixed sequence of formats. toInt32 and toInt64
 * share toWhole, which parses, rounds half to even and checks the bounds, and numeric dates go
 * through fromDayNumber.
 */
#include "ScriptArguments.h"

#include "ReportTexts.h"
#include "ScriptError.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace Reports {

namespace {

[[noreturn]] void fail(const QString &message, const QVariant &value)
{
    // The message's %1 is filled from value.toString(), which is empty for types QVariant cannot
    // show as text.
    throw ScriptError(ScriptError::Kind::Conversion, message.arg(value.toString()));
}

double roundHalfToEven(double x)
{
    // Examples: 2.5 gives floor 2 with rest 0.5 and an even floor, so 2; 3.5 gives 4; -2.5 gives
    // floor -3, which is odd, so -2; 2.6 gives 3.
    const double floor = std::floor(x);
    const double rest = x - floor;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2) != 0))
        return floor + 1;
    return floor;
}

} // namespace

bool ScriptArguments::isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

double ScriptArguments::parseDouble(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The system locale is tried before the C locale, so both a decimal comma and a decimal point
    // parse. The error message shows the untrimmed text.
    double result = QLocale::system().toDouble(trimmed, &ok);
    if (!ok)
        result = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        throw ScriptError(ScriptError::Kind::Conversion, Texts::notNumber().arg(text));
    return result;
}

double ScriptArguments::toDouble(const QVariant &value)
{
    if (isNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString)
        return parseDouble(value.toString());
    fail(Texts::notNumber(), value);
}

qint64 ScriptArguments::toWhole(const QVariant &value, qint64 lowest, qint64 highest)
{
    const int type = value.typeId();
    if (type == QMetaType::QString) {
        bool ok = false;
        // A whole-number text is checked against the bounds directly. Any other text goes through
        // parseDouble and the rounding path, so "2.5" gives 2.
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return toWhole(QVariant(parseDouble(value.toString())), lowest, highest);
        if (whole < lowest || whole > highest)
            fail(Texts::outOfRange(), value);
        return whole;
    }
    if (!isNumber(value))
        fail(Texts::notInteger(), value);
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double rounded = roundHalfToEven(value.toDouble());
        constexpr double twoToThe63 = 9223372036854775808.0;
        // The negated test also rejects NaN. The 2^63 test is needed because the qint64 maximum
        // converts to exactly 2^63 as a double, which would pass the upper bound and yet not fit
        // in qint64.
        if (!(rounded >= static_cast<double>(lowest) && rounded <= static_cast<double>(highest)
              && rounded < twoToThe63))
            fail(Texts::outOfRange(), value);
        const auto whole = static_cast<qint64>(rounded);
        return whole;
    }
    // A ULongLong above highest is rejected here, before toLongLong reads it as a signed value.
    if (type == QMetaType::ULongLong && value.toULongLong() > quint64(highest))
        fail(Texts::outOfRange(), value);
    const qint64 whole = value.toLongLong();
    if (whole < lowest || whole > highest)
        fail(Texts::outOfRange(), value);
    return whole;
}

qint32 ScriptArguments::toInt32(const QVariant &value)
{
    return static_cast<qint32>(toWhole(value, std::numeric_limits<qint32>::min(),
                                       std::numeric_limits<qint32>::max()));
}

qint64 ScriptArguments::toInt64(const QVariant &value)
{
    return toWhole(value, std::numeric_limits<qint64>::min(),
                   std::numeric_limits<qint64>::max());
}

bool ScriptArguments::toBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double number = QLocale::c().toDouble(text, &ok);
        if (ok)
            return number != 0;
    }
    fail(Texts::notBoolean(), value);
}

QString ScriptArguments::toText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        throw ScriptError(ScriptError::Kind::Conversion, Texts::noValue());
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (!value.canConvert<QString>())
        fail(Texts::notText(), value);
    return value.toString();
}

QDateTime ScriptArguments::toDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        // Dates and date-times keep their written fields and are relabelled as UTC, without any
        // shift between time zones.
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return QDateTime(dateTime.date(), dateTime.time(), Qt::UTC);
    }
    case QMetaType::QString:
        break;
    default:
        // Bool is excluded here even though isNumber accepts it, so true is not read as day 1.
        if (isNumber(value) && value.typeId() != QMetaType::Bool)
            return fromDayNumber(value.toDouble());
        fail(Texts::notDate(), value);
    }
    const QString text = value.toString().trimmed();
    for (const QString &format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
                                  QStringLiteral("dd.MM.yyyy hh:mm:ss"),
                                  QStringLiteral("dd.MM.yyyy hh:mm")}) {
        const QDateTime parsed = QDateTime::fromString(text, format);
        if (parsed.isValid())
            return QDateTime(parsed.date(), parsed.time(), Qt::UTC);
    }
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return QDateTime(iso.date(), iso.time(), Qt::UTC);
    fail(Texts::notDate(), value);
}

QDateTime ScriptArguments::fromDayNumber(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        fail(Texts::notDate(), QVariant(days));
    const double whole = std::trunc(days);
    // The fraction is counted forward from midnight by its absolute value. Day 1.25 is the day
    // after day 0 at 06:00, and day -1.25 is the day before day 0, also at 06:00.
    const auto msecs = static_cast<qint64>(std::llround(std::fabs(days - whole) * 86400000.0));
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    return QDateTime(date, QTime(0, 0), Qt::UTC).addMSecs(msecs);
}

} // namespace Reports
