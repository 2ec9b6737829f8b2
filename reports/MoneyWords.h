#pragma once

#include <QChar>
#include <QString>

namespace Reports {

// An amount in roubles: the roubles in words, the kopecks in two digits, the first letter
// capital ("Одна тысяча двести тридцать четыре рубля 50 копеек"). The roubles are read from
// the amount's general text (see generalFloatText), so a negative amount and one whose text
// takes an exponent (below 0.0001 but not zero, 10^15 and more) throw a conversion
// ScriptError. Kopecks are the fraction times 100 rounded half to even.
QString MoneyToStr(double d);

// d in the general number format: at most 15 significant digits, no thousands separators,
// no trailing zeros after the separator, and an exponent ("1E15", "1.5E-5") for non-zero
// values below 0.0001 and for values of 10^15 and more.
QString generalFloatText(double d, QChar decimalPoint);

} // namespace Reports
