#include "Calculator.h"

#include "FrameworkTexts.h"

#include <algorithm>
#include <limits>

namespace Framework {

namespace {

using Wide = __int128;

constexpr int MaxDigits = 18;

Wide powerOfTen(int n)
{
    Wide result = 1;
    while (n-- > 0)
        result *= 10;
    return result;
}

// The value of `units` × 10^-scale as a Decimal without needless trailing zeros; none when
// it does not fit.
std::optional<Db::Decimal> normalized(Wide units, int scale)
{
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Db::Decimal(qint64(units), scale);
}

// units / divisor rounded half away from zero
Wide dividedRounded(Wide units, Wide divisor)
{
    const bool negative = (units < 0) != (divisor < 0);
    const Wide a = units < 0 ? -units : units;
    const Wide b = divisor < 0 ? -divisor : divisor;
    const Wide quotient = (a + b / 2) / b;
    return negative ? -quotient : quotient;
}

std::optional<Db::Decimal> apply(const Db::Decimal &a, Calculator::Operation operation,
                                 const Db::Decimal &b)
{
    const int scale = qMax(a.scale(), b.scale());
    const Wide x = Wide(a.units()) * powerOfTen(scale - a.scale());
    const Wide y = Wide(b.units()) * powerOfTen(scale - b.scale());
    switch (operation) {
    case Calculator::Operation::Add:
        return normalized(x + y, scale);
    case Calculator::Operation::Subtract:
        return normalized(x - y, scale);
    case Calculator::Operation::Multiply: {
        int productScale = a.scale() + b.scale();
        Wide product = Wide(a.units()) * Wide(b.units());
        if (productScale > Calculator::MaxScale) {
            product = dividedRounded(product, powerOfTen(productScale - Calculator::MaxScale));
            productScale = Calculator::MaxScale;
        }
        return normalized(product, productScale);
    }
    case Calculator::Operation::Divide:
        return normalized(dividedRounded(x * powerOfTen(Calculator::MaxScale), y),
                          Calculator::MaxScale);
    case Calculator::Operation::None:
        break;
    }
    return b;
}

} // namespace

QString Calculator::text(const Db::Decimal &value)
{
    return value.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<Db::Decimal> Calculator::parse(const QString &text)
{
    QString plain = text.trimmed();
    plain.replace(QLatin1Char('.'), QLatin1Char(','));
    const qsizetype comma = plain.indexOf(QLatin1Char(','));
    if (plain.endsWith(QLatin1Char(',')))
        plain.chop(1);
    const int scale = comma < 0 ? 0 : int(plain.size() - comma - 1);
    return Db::Decimal::parse(plain, qMax(0, scale));
}

std::optional<Db::Decimal> Calculator::rounded(const Db::Decimal &value, int scale)
{
    if (value.scale() <= scale)
        return value.rescaled(scale);
    const auto result =
        normalized(dividedRounded(value.units(), powerOfTen(value.scale() - scale)), scale);
    return result ? result->rescaled(scale) : std::nullopt;
}

void Calculator::start(const Db::Decimal &value)
{
    clear();
    if (const auto start = normalized(value.units(), value.scale()))
        m_entry = text(*start);
}

void Calculator::digit(int digit)
{
    if (!m_failure.isEmpty())
        clear();
    if (m_fresh) {
        m_entry = QStringLiteral("0");
        m_fresh = false;
    }
    const auto digits = std::count_if(m_entry.cbegin(), m_entry.cend(),
                                      [](QChar c) { return c.isDigit(); });
    if (digits >= MaxDigits)
        return;
    const qsizetype comma = m_entry.indexOf(QLatin1Char(','));
    if (comma >= 0 && m_entry.size() - comma - 1 >= MaxScale)
        return;
    if (m_entry == QLatin1String("0"))
        m_entry.clear();
    else if (m_entry == QLatin1String("-0"))
        m_entry = QStringLiteral("-");
    m_entry += QChar(u'0' + digit);
}

void Calculator::comma()
{
    if (!m_failure.isEmpty())
        clear();
    if (m_fresh) {
        m_entry = QStringLiteral("0");
        m_fresh = false;
    }
    if (!m_entry.contains(QLatin1Char(',')))
        m_entry += QLatin1Char(',');
}

void Calculator::backspace()
{
    if (m_fresh || !m_failure.isEmpty())
        return;
    m_entry.chop(1);
    if (m_entry.isEmpty() || m_entry == QLatin1String("-"))
        m_entry = QStringLiteral("0");
}

void Calculator::negate()
{
    if (!m_failure.isEmpty())
        return;
    m_entry = m_entry.startsWith(QLatin1Char('-')) ? m_entry.mid(1)
                                                    : QLatin1Char('-') + m_entry;
}

void Calculator::operation(Operation operation)
{
    if (!m_failure.isEmpty())
        return;
    if (!m_fresh || m_pending == Operation::None)
        equals();
    if (m_failure.isEmpty()) {
        m_accumulator = parse(m_entry);
        m_pending = operation;
        m_fresh = true;
    }
}

void Calculator::equals()
{
    const std::optional<Db::Decimal> entry = parse(m_entry);
    if (!m_failure.isEmpty() || !entry)
        return;
    if (m_pending == Operation::None || !m_accumulator) {
        m_fresh = true;
        return;
    }
    if (m_pending == Operation::Divide && entry->units() == 0)
        setResult(std::nullopt, Texts::divisionByZero());
    else
        setResult(apply(*m_accumulator, m_pending, *entry), Texts::numberTooLarge());
}

void Calculator::clear()
{
    m_entry = QStringLiteral("0");
    m_fresh = true;
    m_accumulator.reset();
    m_pending = Operation::None;
    m_failure.clear();
}

QString Calculator::display() const
{
    return m_failure.isEmpty() ? m_entry : m_failure;
}

std::optional<Db::Decimal> Calculator::value() const
{
    return m_failure.isEmpty() ? parse(m_entry) : std::nullopt;
}

void Calculator::setResult(const std::optional<Db::Decimal> &result, const QString &failure)
{
    m_pending = Operation::None;
    m_accumulator.reset();
    m_fresh = true;
    if (result)
        m_entry = text(*result);
    else
        m_failure = failure;
}

} // namespace Framework
