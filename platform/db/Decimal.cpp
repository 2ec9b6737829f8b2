#include "Decimal.h"

#include <limits>

namespace Db {

namespace {

constexpr int MaxScale = 18;

// 10^n for 0 <= n <= 18
qint64 powerOfTen(int n)
{
    qint64 result = 1;
    while (n-- > 0)
        result *= 10;
    return result;
}

bool multiplyChecked(qint64 a, qint64 b, qint64 *result)
{
    return !__builtin_mul_overflow(a, b, result);
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString &text, int scale)
{
    if (scale < 0 || scale > MaxScale)
        return std::nullopt;
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    if (s.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? s : s.left(point);
    QString fraction = point < 0 ? QString() : s.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    while (fraction.size() > scale && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > scale)
        return std::nullopt;
    fraction = fraction.leftJustified(scale, QLatin1Char('0'));

    qint64 units = 0;
    for (const QChar c : whole + fraction) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        if (!multiplyChecked(units, 10, &units)
            || __builtin_add_overflow(units, qint64(c.unicode() - '0'), &units))
            return std::nullopt;
    }
    return Decimal(negative ? -units : units, scale);
}

std::optional<Decimal> Decimal::rescaled(int scale) const
{
    if (scale < 0 || scale > MaxScale)
        return std::nullopt;
    if (scale == m_scale)
        return *this;
    if (scale > m_scale) {
        qint64 units;
        if (!multiplyChecked(m_units, powerOfTen(scale - m_scale), &units))
            return std::nullopt;
        return Decimal(units, scale);
    }
    const qint64 divisor = powerOfTen(m_scale - scale);
    if (m_units % divisor != 0)
        return std::nullopt;
    return Decimal(m_units / divisor, scale);
}

qint64 Decimal::roundedToInteger() const
{
    if (m_scale == 0)
        return m_units;
    const qint64 divisor = powerOfTen(m_scale);
    const qint64 whole = m_units / divisor;
    const qint64 rest = m_units % divisor;
    if (rest * 2 >= divisor)
        return whole + 1;
    if (rest * 2 <= -divisor)
        return whole - 1;
    return whole;
}

QString Decimal::toString() const
{
    // the magnitude as unsigned, so the lowest int64 prints too
    const quint64 magnitude = m_units < 0 ? quint64(0) - quint64(m_units) : quint64(m_units);
    QString digits = QString::number(magnitude);
    if (m_scale > 0) {
        digits = digits.rightJustified(m_scale + 1, QLatin1Char('0'));
        digits.insert(digits.size() - m_scale, QLatin1Char('.'));
    }
    return m_units < 0 ? QLatin1Char('-') + digits : digits;
}

int Decimal::compare(const Decimal &other) const
{
    if (m_scale == other.m_scale)
        return m_units < other.m_units ? -1 : (m_units > other.m_units ? 1 : 0);
    // compare at the larger scale; a value that overflows there is beyond the other
    const int scale = std::max(m_scale, other.m_scale);
    const auto a = rescaled(scale);
    const auto b = other.rescaled(scale);
    if (a && b)
        return a->m_units < b->m_units ? -1 : (a->m_units > b->m_units ? 1 : 0);
    if (!a)
        return m_units < 0 ? -1 : 1;
    return other.m_units < 0 ? 1 : -1;
}

} // namespace Db
