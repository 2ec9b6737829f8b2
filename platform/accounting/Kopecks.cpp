/*
 * Turns an amount written in roubles into an integer of kopecks without floating point. It
 * collects every digit, before and after the point, into one string and counts the decimal shift.
 * parseKopecks reads a sign and an exponent only in JSON syntax. scaled() then multiplies the
 * digit string by ten to the power of (2 − fraction length + exponent), refusing results that are
 * not whole or that overflow.
 */
#include "platform/accounting/Kopecks.h"

#include <QString>
#include <QtNumeric>

namespace Accounting::Internal {

namespace {

// Shifts beyond this are refused before any zeros are appended.
constexpr int MaxExponent = 40;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype takeDigits(QStringView text, qsizetype at, QString &digits)
{
    while (at < text.size() && isDigit(text[at]))
        digits.append(text[at++]);
    return at;
}

std::optional<int> takeExponent(QStringView text, qsizetype &at)
{
    // No exponent letter means exponent 0, and `at` stays where it was.
    if (at == text.size() || (text[at] != QLatin1Char('e') && text[at] != QLatin1Char('E')))
        return 0;
    ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-')))
        negative = text[at++] == QLatin1Char('-');
    QString digits;
    const qsizetype end = takeDigits(text, at, digits);
    // An exponent needs digits; at most three keeps toInt far from overflow.
    if (digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    at = end;
    const int value = digits.toInt();
    return negative ? -value : value;
}

// `digits` times 10^shift when that is a whole number that fits.
std::optional<qint64> scaled(QString digits, int shift)
{
    if (shift < -MaxExponent || shift > MaxExponent)
        return std::nullopt;
    if (shift < 0) {
        // A negative shift drops trailing digits, which must all be zero. JSON "1.500" gives
        // digits 1500, fraction 3 and shift −1, so one zero is dropped and the result is 150.
        // "1.005" drops a 5 and is refused.
        const qsizetype dropped = std::min<qsizetype>(-shift, digits.size());
        for (qsizetype i = digits.size() - dropped; i < digits.size(); ++i) {
            if (digits[i] != QLatin1Char('0'))
                return std::nullopt;
        }
        digits.chop(dropped);
    } else {
        // A positive shift appends zeros: "12.5" gives digits 125, fraction 1 and shift 1, so 1250
        // kopecks.
        digits.append(QString(shift, QLatin1Char('0')));
    }
    qint64 value = 0;
    for (const QChar digit : std::as_const(digits)) {
        // Each step is checked, so a value past qint64 yields nullopt instead of wrapping.
        if (qMulOverflow(value, qint64(10), &value) ||
            qAddOverflow(value, qint64(digit.unicode() - '0'), &value))
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<qint64> parseKopecks(QStringView text, AmountSyntax syntax)
{
    const bool json = syntax == AmountSyntax::Json;
    qsizetype at = 0;
    // Only JSON may carry a minus sign; in bank text a leading '-' leaves no digits and is
    // refused.
    const bool negative = json && !text.isEmpty() && text[0] == QLatin1Char('-');
    if (negative)
        ++at;
    QString digits;
    at = takeDigits(text, at, digits);
    if (digits.isEmpty())
        return std::nullopt;
    qsizetype fraction = 0;
    // The comma is a decimal separator only for bank text.
    if (at < text.size() &&
        (text[at] == QLatin1Char('.') || (!json && text[at] == QLatin1Char(',')))) {
        const qsizetype end = takeDigits(text, at + 1, digits);
        fraction = end - at - 1;
        // A point must be followed by digits, and bank text allows at most two of them.
        if (fraction == 0 || (!json && fraction > 2))
            return std::nullopt;
        at = end;
    }
    const std::optional<int> exponent = json ? takeExponent(text, at) : 0;
    // Trailing characters of any kind make the whole text invalid.
    if (!exponent || at != text.size() || fraction > MaxExponent)
        return std::nullopt;
    const std::optional<qint64> value = scaled(digits, 2 - int(fraction) + *exponent);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

} // namespace Accounting::Internal
