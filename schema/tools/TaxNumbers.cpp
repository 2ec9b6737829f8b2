/*
 * Computes and checks the control digits of ИНН and ОГРН numbers from weighted or modular sums of
 * their leading digits.
 */
#include "TaxNumbers.h"

namespace DemoData::TaxNumbers {

int innCheckDigit(qint64 firstNine)
{
    static const int weights[9] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
    int sum = 0;
    // Walking from the last digit back, weight 2 falls on the first of the nine digits and weight
    // 8 on the ninth.
    for (int i = 8; i >= 0; --i) {
        sum += weights[i] * int(firstNine % 10);
        firstNine /= 10;
    }
    return sum % 11 % 10;
}

bool isValidInn(qint64 inn)
{
    if (inn < 0 || inn > 9999999999LL)
        return false;
    return innCheckDigit(inn / 10) == inn % 10;
}

qint64 makeInn(qint64 firstNine)
{
    return firstNine * 10 + innCheckDigit(firstNine);
}

int ogrnCheckDigit(qint64 firstTwelve)
{
    return int(firstTwelve % 11 % 10);
}

bool isValidOgrn(qint64 ogrn)
{
    if (ogrn < 1000000000000LL || ogrn > 9999999999999LL)
        return false;
    return ogrnCheckDigit(ogrn / 10) == ogrn % 10;
}

qint64 makeOgrn(qint64 firstTwelve)
{
    return firstTwelve * 10 + ogrnCheckDigit(firstTwelve);
}

} // namespace DemoData::TaxNumbers
