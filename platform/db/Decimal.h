#pragma once

#include <QMetaType>
#include <QString>

#include <QList>

#include <compare>
#include <optional>

namespace Db {

// An exact decimal: an integer count of 10^-scale units. Money is a Decimal of scale 2;
// it never passes through a double.
class Decimal
{
public:
    constexpr Decimal() = default;
    constexpr Decimal(qint64 units, int scale) : m_units(units), m_scale(scale) {}

    static constexpr Decimal fromInteger(qint64 value) { return Decimal(value, 0); }
    // Parses "-1234.5", "1 234,50" (spaces as group separators, "." or "," as the
    // decimal separator) to exactly `scale` fraction digits. More fraction digits than
    // `scale`, junk, or a value beyond 18 digits give nothing.
    static std::optional<Decimal> parse(const QString &text, int scale);

    constexpr qint64 units() const { return m_units; }
    constexpr int scale() const { return m_scale; }

    // The same value at another scale; nothing when digits would be lost or it overflows.
    std::optional<Decimal> rescaled(int scale) const;
    // Whole units, rounding half away from zero.
    qint64 roundedToInteger() const;
    // The value at `scale` fraction digits, rounding half away from zero when digits go;
    // nothing when it overflows.
    std::optional<Decimal> rounded(int scale) const;
    // The same value without trailing fraction zeros ("1.50" becomes "1.5").
    Decimal trimmed() const;

    // Exact arithmetic. Every operation gives nothing when the result (or an operand brought
    // to the common scale) does not fit in 64 bits of units; it never wraps round.
    // Sums and differences are at the larger scale of the two.
    static std::optional<Decimal> add(const Decimal &a, const Decimal &b);
    static std::optional<Decimal> subtract(const Decimal &a, const Decimal &b);
    // The sum of every value at the largest scale among them; 0 for none.
    static std::optional<Decimal> sum(const QList<Decimal> &values);
    // The product at the sum of the scales, rounded half away from zero to 18 fraction
    // digits where that is more.
    static std::optional<Decimal> multiply(const Decimal &a, const Decimal &b);
    // The product rounded half away from zero to `scale` fraction digits.
    static std::optional<Decimal> multiply(const Decimal &a, const Decimal &b, int scale);
    // The quotient rounded half away from zero to `scale` fraction digits; nothing for a
    // zero divisor.
    static std::optional<Decimal> divide(const Decimal &a, const Decimal &b, int scale);
    QString toString() const; // "-1234.50": "." as separator, `scale` fraction digits

    friend bool operator==(const Decimal &a, const Decimal &b) { return a.compare(b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
    {
        return a.compare(b) <=> 0;
    }

private:
    int compare(const Decimal &other) const;

    qint64 m_units = 0;
    int m_scale = 0;
};

} // namespace Db

Q_DECLARE_METATYPE(Db::Decimal)
