/*
 * Writes an amount of money in Russian words for reports. MoneyToStr prints the amount as
 * generalFloatText shows it with the system decimal point, keeps the part before the point and
 * insists that it be plain digits. It then spells those digits in groups of three with their
 * thousand, million and higher words and appends the kopecks, rounded half to even.
 */
#include "MoneyWords.h"

#include "NumberWords.h"
#include "ReportTexts.h"
#include "ScriptError.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

namespace Reports {

namespace {

// The %.14e format below gives one digit before the point and 14 after it, 15 in all.
constexpr int significantDigits = 15;

QChar systemDecimalPoint()
{
    const QString point = QLocale::system().decimalPoint();
    // An empty answer from the locale falls back to '.'.
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

// The digits before the decimal separator; an exponent stays with them, so that every
// amount written with one fails as a number.
QString roubleDigits(const QString &text, QChar decimalPoint)
{
    const qsizetype exponent = text.indexOf(u'E');
    // Example: "1.5E-5" becomes "1E-5", which checkDigits rejects.
    QString mantissa = exponent < 0 ? text : text.left(exponent);
    const qsizetype point = mantissa.indexOf(decimalPoint);
    if (point >= 0)
        mantissa.truncate(point);
    return exponent < 0 ? mantissa : mantissa + text.mid(exponent);
}

void checkDigits(const QString &digits)
{
    // Empty digits fail too, and so does a sign: "-1234" is not all digits.
    bool ok = !digits.isEmpty();
    for (QChar c : digits)
        ok = ok && c >= u'0' && c <= u'9';
    if (!ok)
        throw ScriptError(ScriptError::Kind::Conversion, Texts::notInteger().arg(digits));
}

QString roublesInWords(const QString &digits)
{
    // Indexed by the group's position counted from the right; position 0, the units, has no group
    // word.
    static const CountedWord *const groupWords[] = {nullptr, &Words::thousand, &Words::million,
                                                    &Words::milliard, &Words::trillion};
    QString padded = digits;
    // Example: "1234" pads to "001234", giving two groups, 001 the thousands and 234 the units.
    while (padded.size() % 3 != 0)
        padded.prepend(u'0');
    const qsizetype groupCount = padded.size() / 3;
    QString text;
    qint64 lastGroup = 0;
    for (qsizetype g = groupCount - 1; g >= 0; --g) {
        const qint64 value = padded.mid((groupCount - 1 - g) * 3, 3).toLongLong();
        lastGroup = value;
        if (value == 0)
            continue;
        // Only the thousands group (g == 1) takes the feminine, as in "одна тысяча" and "две
        // тысячи". With at most 15 digits, g stays within 0..4.
        text += TripletInWords(value, g == 1);
        text += u' ';
        if (g >= 1 && g <= 4) {
            text += countedForm(value, *groupWords[g]);
            text += u' ';
        }
    }
    // The rouble form follows the last group, so 1000 takes "рублей" after its zero group and 1234
    // takes "рубля" after 234.
    text += countedForm(lastGroup, Words::rouble);
    return text;
}

qint64 roundHalfToEven(double x)
{
    const double floor = std::floor(x);
    const double rest = x - floor;
    auto result = static_cast<qint64>(floor);
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4; anything above .5 rounds up.
    if (rest > 0.5 || (rest == 0.5 && result % 2 != 0))
        ++result;
    return result;
}

} // namespace

QString generalFloatText(double d, QChar decimalPoint)
{
    if (std::isnan(d))
        return QStringLiteral("NAN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (d == 0)
        return QStringLiteral("0");
    char buffer[64];
    // For example, 1234.5 prints as 1.23450000000000e+03; its digits 123450000000000 are trimmed
    // to 12345 and the exponent is 3.
    std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, d);
    const QString scientific = QString::fromLatin1(buffer); // -d.ddddddddddddddde+XX
    const bool negative = scientific.startsWith(u'-');
    const qsizetype e = scientific.indexOf(u'e');
    const int exponent = scientific.mid(e + 1).toInt();
    QString digits = scientific.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.remove(u'.');
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString text = negative ? QStringLiteral("-") : QString();
    if (exponent < -4 || exponent >= significantDigits) {
        text += digits.at(0);
        if (digits.size() > 1)
            text += decimalPoint + digits.mid(1);
        return text + u'E' + QString::number(exponent);
    }
    // 0.00012 has exponent -4: "0", the point, three zeros and "12" give 0.00012.
    if (exponent < 0)
        return text + u'0' + decimalPoint + QString(-exponent - 1, u'0') + digits;
    // For 1000 the digits are "1" with exponent 3, so three zeros follow; 1234.5 reaches the last
    // line as 1234, the point and 5.
    if (digits.size() <= exponent + 1)
        return text + digits + QString(exponent + 1 - digits.size(), u'0');
    return text + digits.left(exponent + 1) + decimalPoint + digits.mid(exponent + 1);
}

QString MoneyToStr(double d)
{
    const QChar point = systemDecimalPoint();
    const QString digits = roubleDigits(generalFloatText(d, point), point);
    checkDigits(digits);
    QString text;
    if (digits != u"0")
        text = roublesInWords(digits) + u' ';

    // The double's fraction times 100: 0.5 gives 50 kopecks, and since its digits are "0" no
    // rouble words come before "50 копеек".
    const qint64 kopecks = roundHalfToEven((d - std::trunc(d)) * 100);
    text += QStringLiteral("%1 ").arg(kopecks, 2, 10, QChar(u'0'));
    text += countedForm(kopecks, Words::kopeck);
    // Capitalises the first letter; when there are no rouble words the first character is a digit
    // and stays as it is.
    text[0] = text.at(0).toUpper();
    return text;
}

} // namespace Reports
