/*
 * Turns a cell value into display text. Null and invalid values give an empty string; numbers go
 * through Db::Decimal so that a picture formats them exactly. Dates use a picture or a fixed
 * day.month.year form, and other types fall back to QVariant's own text.
 */
#include "ValueText.h"

#include "ReportTexts.h"

#include "platform/db/Decimal.h"
#include "platform/db/DisplayFormat.h"

#include <QDateTime>

#include <cmath>
#include <optional>

namespace Rpt::ValueText {

namespace {

// Nothing for a value a decimal cannot hold (infinite, not a number, 19 digits and more).
std::optional<Db::Decimal> fromDouble(double value)
{
    // The comparison is negated so that NaN, for which every comparison is false, is rejected too.
    if (!(std::fabs(value) < 1e18))
        return std::nullopt;
    // Keeps the largest scale, counting down from 9, whose fixed-point text Db::Decimal::parse
    // accepts; when none is accepted, the value is cut to its integer part.
    for (int scale = 9; scale > 0; --scale) {
        const std::optional<Db::Decimal> exact =
            Db::Decimal::parse(QString::number(value, 'f', scale), scale);
        if (exact)
            return *exact;
    }
    return Db::Decimal::fromInteger(qint64(value));
}

QString formatDate(const QDateTime &value, const QString &picture)
{
    if (!picture.isEmpty())
        return Db::DisplayFormat::formatDateTime(value, picture);
    if (value.time() == QTime(0, 0))
        return value.toString(QStringLiteral("dd.MM.yyyy"));
    return value.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

QString formatDecimal(const Db::Decimal &value, const QString &picture)
{
    return picture.isEmpty() ? value.toString() : Db::DisplayFormat::formatNumber(value, picture);
}

} // namespace

QString format(const QVariant &value, const QString &picture)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // Db::Decimal is a custom meta type, so it is checked by type before the switch over built-in
    // ids.
    if (value.metaType() == QMetaType::fromType<Db::Decimal>())
        return formatDecimal(value.value<Db::Decimal>(), picture);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return formatDecimal(Db::Decimal::fromInteger(value.toLongLong()), picture);
    case QMetaType::Double:
    case QMetaType::Float: {
        const std::optional<Db::Decimal> exact = fromDouble(value.toDouble());
        // Without a picture a double prints with up to 15 significant digits, so 0.1 shows as
        // "0.1".
        if (picture.isEmpty() || !exact)
            return QString::number(value.toDouble(), 'g', 15);
        return formatDecimal(*exact, picture);
    }
    case QMetaType::QDate:
        return formatDate(QDateTime(value.toDate(), QTime(0, 0)), picture);
    case QMetaType::QDateTime:
        return formatDate(value.toDateTime(), picture);
    case QMetaType::Bool:
        return value.toBool() ? Texts::yes() : Texts::no();
    default:
        return value.toString();
    }
}

} // namespace Rpt::ValueText
