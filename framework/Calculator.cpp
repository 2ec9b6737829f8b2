/*
 * A pocket-calculator state machine over exact decimals, driven one key at a time. The typed
 * number lives as text in m_entry. operation() first settles any pending step through equals(),
 * then keeps the entry as the accumulator and remembers the new operation. equals() applies the
 * pending operation to the accumulator and the entry, and setResult() writes either the result
 * text or a failure message. While a failure is set, display() shows it and value() is empty; the
 * next digit or comma calls clear(), and the other keys are ignored.
 */
#include "Calculator.h"

#include "FrameworkTexts.h"

#include <algorithm>

namespace Framework {

namespace {

// Caps the digits typed into one entry, counting both sides of the comma.
constexpr int MaxDigits = 18;

// A result without needless trailing zeros; none when it does not fit.
std::optional<Db::Decimal> normalized(const std::optional<Db::Decimal> &value)
{
    return value ? std::optional<Db::Decimal>(value->trimmed()) : std::nullopt;
}

std::optional<Db::Decimal> apply(const Db::Decimal &a, Calculator::Operation operation,
                                 const Db::Decimal &b)
{
    switch (operation) {
    case Calculator::Operation::Add:
        return normalized(Db::Decimal::add(a, b));
    case Calculator::Operation::Subtract:
        return normalized(Db::Decimal::subtract(a, b));
    case Calculator::Operation::Multiply:
        // The product keeps the fraction digits of both factors, but no more than MaxScale: 1,25 ×
        // 0,5 gets scale 2 + 1 = 3, giving 0,625.
        return normalized(Db::Decimal::multiply(
            a, b, std::min(a.scale() + b.scale(), int(Calculator::MaxScale))));
    case Calculator::Operation::Divide:
        return normalized(Db::Decimal::divide(a, b, Calculator::MaxScale));
    case Calculator::Operation::None:
        break;
    }
    // Not reached from equals(), which returns before this when nothing is pending; the entry
    // stands as the result.
    return b;
}

} // namespace

QString Calculator::text(const Db::Decimal &value)
{
    // Decimal::toString writes a dot, which is turned into the comma the entry uses.
    return value.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<Db::Decimal> Calculator::parse(const QString &text)
{
    QString plain = text.trimmed();
    plain.replace(QLatin1Char('.'), QLatin1Char(','));
    const qsizetype comma = plain.indexOf(QLatin1Char(','));
    // The comma position is taken before a trailing comma is chopped, so "12," gives a scale of 2
    // − 2 − 1 = −1, which qMax lifts to 0; "12,50" gives 5 − 2 − 1 = 2.
    if (plain.endsWith(QLatin1Char(',')))
        plain.chop(1);
    const int scale = comma < 0 ? 0 : int(plain.size() - comma - 1);
    return Db::Decimal::parse(plain, qMax(0, scale));
}

std::optional<Db::Decimal> Calculator::rounded(const Db::Decimal &value, int scale)
{
    return value.rounded(scale);
}

void Calculator::start(const Db::Decimal &value)
{
    clear();
    m_entry = text(value.trimmed());
}

void Calculator::digit(int digit)
{
    if (!m_failure.isEmpty())
        clear();
    if (m_fresh) {
        m_entry = QStringLiteral("0");
        m_fresh = false;
    }
    // Refuses the digit once the entry holds 18 digits, or 9 digits after its comma.
    const auto digits = std::count_if(m_entry.cbegin(), m_entry.cend(),
                                      [](QChar c) { return c.isDigit(); });
    if (digits >= MaxDigits)
        return;
    const qsizetype comma = m_entry.indexOf(QLatin1Char(','));
    if (comma >= 0 && m_entry.size() - comma - 1 >= MaxScale)
        return;
    // A lone zero is replaced rather than extended, and "-0" keeps its sign: pressing 5 gives
    // "-5".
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
    // Deleting the last digit, or leaving only the sign, shows "0" again.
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
    // When a number was typed since the last operator, the previous step is settled first, so 2 +
    // 3 × gives 5 before the multiplication. Pressing an operator right after another only
    // replaces the pending operation.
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
    // A divisor with zero units is rejected here with the division message, so Decimal::divide is
    // never called with it.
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
