#pragma once

#include <QtGlobal>

// Check digits of the Russian state registration numbers that a firm card carries.
namespace DemoData::TaxNumbers {

// The tenth digit of a legal entity's ИНН for its first nine digits (0..999999999).
int innCheckDigit(qint64 firstNine);
// A ten-digit ИНН (first digit may be 0) whose check digit is right.
bool isValidInn(qint64 inn);
// The ИНН made of nine digits and their check digit.
qint64 makeInn(qint64 firstNine);

// The thirteenth digit of an ОГРН: the remainder of the first twelve digits divided by 11,
// its last digit.
int ogrnCheckDigit(qint64 firstTwelve);
bool isValidOgrn(qint64 ogrn);
qint64 makeOgrn(qint64 firstTwelve);

} // namespace DemoData::TaxNumbers
