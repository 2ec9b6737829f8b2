#pragma once

#include "platform/db/Decimal.h"

#include <QString>

#include <optional>

namespace Framework {

// The arithmetic behind the calculator of number editors, on exact decimals: sums,
// differences and products are exact, quotients keep nine fraction digits (rounded half
// away from zero), so money never passes through a double. Keys come one at a time, as on
// a pocket calculator; a failed step (division by zero, a number beyond 18 digits) shows its
// message until the next key.
class Calculator
{
public:
    enum class Operation { None, Add, Subtract, Multiply, Divide };

    static constexpr int MaxScale = 9;

    void start(const Db::Decimal &value);
    void digit(int digit);
    void comma();
    void backspace();
    void negate();
    void operation(Operation operation);
    void equals();
    void clear();

    // The number shown ("12,5", "-0,3") or the message of a failed step.
    QString display() const;
    // The number shown; none after a failed step.
    std::optional<Db::Decimal> value() const;

    // "1 234,5" or "-0.25" as an exact decimal with the fraction digits written; none for
    // anything else.
    static std::optional<Db::Decimal> parse(const QString &text);
    // `value` at `scale` fraction digits, rounded half away from zero; none when too large.
    static std::optional<Db::Decimal> rounded(const Db::Decimal &value, int scale);
    // "-12,50": the comma as the decimal separator.
    static QString text(const Db::Decimal &value);

private:
    void setResult(const std::optional<Db::Decimal> &result, const QString &failure);

    QString m_entry = QStringLiteral("0");
    bool m_fresh = true; // the next digit starts a new number
    std::optional<Db::Decimal> m_accumulator;
    Operation m_pending = Operation::None;
    QString m_failure;
};

} // namespace Framework
