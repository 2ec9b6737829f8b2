/*
 * Holds a fixed-point decimal as 64-bit integer units plus a scale from 0 to 18, so the value is
 * units / 10^scale. Parsing, rescaling and every arithmetic operation return an empty
 * std::optional on bad input, a bad scale or overflow rather than wrapping. Multiplication,
 * division and rounding work on an unsigned 128-bit magnitude (Wide) made from two 64-bit halves,
 * carry the sign separately, and let fromMagnitude() check that the result fits in qint64.
 * Rounding is half away from zero, while rescaled() refuses to drop any nonzero digit.
 */
#include "Decimal.h"

#include <QtNumeric>

#include <algorithm>
#include <limits>

namespace Db {

namespace {

// 10^18 is the largest power of ten whose units still fit in qint64.
constexpr int MaxScale = 18;

// 10^n for 0 <= n <= 19
quint64 powerOfTen(int n)
{
    quint64 result = 1;
    while (n-- > 0)
        result *= 10;
    return result;
}

bool multiplyChecked(qint64 a, qint64 b, qint64 *result)
{
    return !qMulOverflow(a, b, result);
}

quint64 magnitude(qint64 value)
{
    // Computed in unsigned arithmetic so the lowest qint64 gives 2^63 instead of overflowing on
    // negation.
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

// An unsigned 128-bit magnitude, for products and quotients that pass beyond 64 bits on
// their way to a result that fits; built from 64-bit halves so every compiler has it.
struct Wide
{
    quint64 high = 0;
    quint64 low = 0;
};

Wide multiplyWide(quint64 a, quint64 b)
{
    // Schoolbook multiplication on 32-bit halves. middle adds three values below 2^32, so it
    // cannot overflow. Example: a = b = 2^32 gives highHigh = 1 and all other parts 0, that is {1,
    // 0} = 2^64.
    const quint64 mask = 0xffffffffu;
    const quint64 aLow = a & mask, aHigh = a >> 32, bLow = b & mask, bHigh = b >> 32;
    const quint64 lowLow = aLow * bLow, lowHigh = aLow * bHigh;
    const quint64 highLow = aHigh * bLow, highHigh = aHigh * bHigh;
    const quint64 middle = (lowLow >> 32) + (lowHigh & mask) + (highLow & mask);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & mask)};
}

// n × 10^power; nothing when it passes 128 bits.
std::optional<Wide> timesPowerOfTen(Wide n, int power)
{
    // Steps of at most 19, because 10^19 is the largest power of ten below 2^64. Overflow is
    // caught when the high half's product has its own high word, or when adding the two middle
    // words carries.
    while (power > 0) {
        const int step = std::min(power, 19);
        const quint64 factor = powerOfTen(step);
        const Wide low = multiplyWide(n.low, factor);
        const Wide high = multiplyWide(n.high, factor);
        if (high.high != 0 || low.high + high.low < low.high)
            return std::nullopt;
        n = {low.high + high.low, low.low};
        power -= step;
    }
    return n;
}

// n / divisor (divisor > 0), rounded half away from zero or cut towards zero.
Wide divideWide(Wide n, quint64 divisor, bool round)
{
    Wide quotient;
    quint64 rest = 0;
    // Restoring binary long division from bit 127 down, one dividend bit per round.
    for (int bit = 127; bit >= 0; --bit) {
        const bool carry = rest >> 63;
        const quint64 next = bit >= 64 ? n.high >> (bit - 64) : n.low >> bit;
        rest = (rest << 1) | (next & 1);
        quotient.high = (quotient.high << 1) | (quotient.low >> 63);
        quotient.low <<= 1;
        if (carry || rest >= divisor) {
            rest -= divisor; // modulo 2^64 also right after a carry: the true rest < 2 × divisor
            quotient.low |= 1;
        }
    }
    // rest >= divisor - rest means 2·rest >= divisor without overflowing 2·rest. With divisor 10
    // and rest 5 the quotient rounds up, and the increment carries into high when low wraps to 0.
    if (round && rest >= divisor - rest && ++quotient.low == 0)
        ++quotient.high;
    return quotient;
}

// n / 10^power rounded half away from zero. Cutting the low digits first and rounding
// once at the end gives the same result as one rounding of the exact quotient.
Wide dividedByPowerOfTen(Wide n, int power)
{
    // Example: for power 25, the value is first cut by 10^6, then rounded once by 10^19.
    if (power > 19) {
        n = divideWide(n, powerOfTen(power - 19), false);
        power = 19;
    }
    return power > 0 ? divideWide(n, powerOfTen(power), true) : n;
}

std::optional<Decimal> fromMagnitude(Wide value, bool negative, int scale)
{
    // Negatives may reach one more than qint64's maximum, so -2^63 fits.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (value.high != 0 || value.low > limit)
        return std::nullopt;
    return Decimal(negative ? qint64(quint64(0) - value.low) : qint64(value.low), scale);
}

bool validScale(int scale)
{
    return scale >= 0 && scale <= MaxScale;
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString &text, int scale)
{
    // Spaces and no-break spaces are removed anywhere in the text, and a comma counts as the
    // point, so "1 234,50" parses. Only one leading sign is accepted.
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
    // Surplus trailing zeros are dropped, while any other surplus digit fails: at scale 2, "1.250"
    // gives 125 units, but "1.255" gives nothing.
    while (fraction.size() > scale && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > scale)
        return std::nullopt;
    fraction = fraction.leftJustified(scale, QLatin1Char('0'));

    qint64 units = 0;
    // A second point lands in the fraction as a non-digit and fails. Every step is checked for
    // overflow.
    for (const QChar c : whole + fraction) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        if (!multiplyChecked(units, 10, &units)
            || qAddOverflow(units, qint64(c.unicode() - '0'), &units))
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
    // Raising the scale multiplies with an overflow check. Lowering it works only when it is
    // exact: 1.50 (150, scale 2) becomes 15 at scale 1, while 1.55 fails.
    if (scale > m_scale) {
        qint64 units;
        if (!multiplyChecked(m_units, qint64(powerOfTen(scale - m_scale)), &units))
            return std::nullopt;
        return Decimal(units, scale);
    }
    const qint64 divisor = qint64(powerOfTen(m_scale - scale));
    if (m_units % divisor != 0)
        return std::nullopt;
    return Decimal(m_units / divisor, scale);
}

qint64 Decimal::roundedToInteger() const
{
    // Division truncates toward zero and the remainder keeps the dividend's sign, so the two tests
    // cover both signs. For -2.5 (units -25, scale 1), whole is -2 and rest is -5; -10 <= -10, so
    // the result is -3.
    if (m_scale == 0)
        return m_units;
    const qint64 divisor = qint64(powerOfTen(m_scale));
    const qint64 whole = m_units / divisor;
    const qint64 rest = m_units % divisor;
    if (rest * 2 >= divisor)
        return whole + 1;
    if (rest * 2 <= -divisor)
        return whole - 1;
    return whole;
}

std::optional<Decimal> Decimal::rounded(int scale) const
{
    if (!validScale(scale))
        return std::nullopt;
    // Raising the scale can still fail on overflow. Lowering it rounds the magnitude, so -1.25 at
    // scale 1 becomes -1.3.
    if (scale >= m_scale)
        return rescaled(scale);
    const Wide quotient = dividedByPowerOfTen({0, magnitude(m_units)}, m_scale - scale);
    return fromMagnitude(quotient, m_units < 0, scale);
}

Decimal Decimal::trimmed() const
{
    Decimal result = *this;
    // Example: 1.500 (1500, scale 3) becomes 15 at scale 1, and zero always ends at scale 0.
    while (result.m_scale > 0 && result.m_units % 10 == 0) {
        result.m_units /= 10;
        --result.m_scale;
    }
    return result;
}

std::optional<Decimal> Decimal::add(const Decimal &a, const Decimal &b)
{
    // Both operands are first aligned to the larger scale; an overflow while aligning or while
    // adding gives nothing.
    const int scale = std::max(a.m_scale, b.m_scale);
    const std::optional<Decimal> x = a.rescaled(scale);
    const std::optional<Decimal> y = b.rescaled(scale);
    qint64 units = 0;
    if (!x || !y || qAddOverflow(x->m_units, y->m_units, &units))
        return std::nullopt;
    return Decimal(units, scale);
}

std::optional<Decimal> Decimal::subtract(const Decimal &a, const Decimal &b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    const std::optional<Decimal> x = a.rescaled(scale);
    const std::optional<Decimal> y = b.rescaled(scale);
    qint64 units = 0;
    if (!x || !y || qSubOverflow(x->m_units, y->m_units, &units))
        return std::nullopt;
    return Decimal(units, scale);
}

std::optional<Decimal> Decimal::sum(const QList<Decimal> &values)
{
    // An empty list gives Decimal(); the first overflow ends the loop and gives nothing.
    std::optional<Decimal> total = Decimal();
    for (const Decimal &value : values) {
        total = add(*total, value);
        if (!total)
            break;
    }
    return total;
}

std::optional<Decimal> Decimal::multiply(const Decimal &a, const Decimal &b)
{
    // The default scale is the exact one, capped at 18: 1.5 × 2.25 gives 3.375 at scale 3.
    return multiply(a, b, std::min(a.m_scale + b.m_scale, MaxScale));
}

std::optional<Decimal> Decimal::multiply(const Decimal &a, const Decimal &b, int scale)
{
    if (!validScale(scale))
        return std::nullopt;
    // Example: 1.5 × 0.3 at scale 1 has product 45 at scale 2, and 45 / 10 rounds to 5, giving
    // 0.5.
    const bool negative = (a.m_units < 0) != (b.m_units < 0);
    const Wide product = multiplyWide(magnitude(a.m_units), magnitude(b.m_units));
    const int productScale = a.m_scale + b.m_scale;
    if (productScale >= scale)
        return fromMagnitude(dividedByPowerOfTen(product, productScale - scale), negative, scale);
    const std::optional<Wide> widened = timesPowerOfTen(product, scale - productScale);
    return widened ? fromMagnitude(*widened, negative, scale) : std::nullopt;
}

// a / b at `scale` is |a| × 10^(scale + b.scale - a.scale) / |b| in units.
std::optional<Decimal> Decimal::divide(const Decimal &a, const Decimal &b, int scale)
{
    // A zero divisor or an invalid scale gives nothing.
    if (!validScale(scale) || b.m_units == 0)
        return std::nullopt;
    const bool negative = (a.m_units < 0) != (b.m_units < 0);
    const quint64 divisor = magnitude(b.m_units);
    const int power = scale + b.m_scale - a.m_scale;
    // Example: 1 / 3 at scale 2 has power 2, dividend 100 and quotient 33 with rest 1; 1 is below
    // 3 - 1, so the result is 0.33.
    if (power >= 0) {
        const std::optional<Wide> dividend = timesPowerOfTen({0, magnitude(a.m_units)}, power);
        // past 128 bits the quotient cannot fit in 64 bits, as the divisor is below 2^64
        if (!dividend)
            return std::nullopt;
        return fromMagnitude(divideWide(*dividend, divisor, true), negative, scale);
    }
    // A negative power happens when a has more decimals than the result needs. The quotient is
    // cut, then rounded once by the remaining power of ten.
    const Wide whole = divideWide({0, magnitude(a.m_units)}, divisor, false);
    return fromMagnitude(dividedByPowerOfTen(whole, -power), negative, scale);
}

QString Decimal::toString() const
{
    // the magnitude as unsigned, so the lowest int64 prints too
    const quint64 magnitude = m_units < 0 ? quint64(0) - quint64(m_units) : quint64(m_units);
    QString digits = QString::number(magnitude);
    if (m_scale > 0) {
        // Left-padding with zeros keeps scale digits after the point: 5 units at scale 3 becomes
        // "0005", then "0.005".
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
    // Example: 10^17 at scale 0 against 1 at scale 18 cannot be raised to scale 18, so the
    // positive side compares greater and the result is 1.
    const auto a = rescaled(scale);
    const auto b = other.rescaled(scale);
    if (a && b)
        return a->m_units < b->m_units ? -1 : (a->m_units > b->m_units ? 1 : 0);
    if (!a)
        return m_units < 0 ? -1 : 1;
    return other.m_units < 0 ? 1 : -1;
}

} // namespace Db
