#pragma once

#include <QStringView>

#include <optional>

namespace Accounting::Internal {

// How a source writes an amount of roubles.
enum class AmountSyntax {
    BankText, // "1500", "1500.5", "1500,50": no sign, no groups, at most two fraction digits
    Json      // a JSON number: sign, fraction and exponent, exact to the kopeck
};

// The amount in kopecks, computed from the digits without floating point; nullopt when the text
// is not such a number, is not a whole number of kopecks or does not fit in qint64.
std::optional<qint64> parseKopecks(QStringView text, AmountSyntax syntax);

} // namespace Accounting::Internal
