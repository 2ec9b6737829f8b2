/*
 * Data-driven Qt tests for two helpers. MoneyToStr spells a rouble amount in Russian words and
 * follows it with a two-digit kopeck count. generalFloatText writes a double with at most fifteen
 * significant digits. The values at which generalFloatText switches to an exponent, such as
 * 0.00001 and 1e15, are the ones MoneyToStr rejects with a Conversion ScriptError.
 */
#include "reports/MoneyWords.h"
#include "reports/ScriptError.h"

#include <QtTest>

#include <limits>

using namespace Reports;

class tst_MoneyWords : public QObject
{
    Q_OBJECT

private slots:
    void moneyToStr_data();
    void moneyToStr();
    void rejected_data();
    void rejected();
    void generalFloatText_data();
    void generalFloatText();
};

void tst_MoneyWords::moneyToStr_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    // Zero and amounts below one rouble give no rouble words at all, only the kopeck part, and
    // -0.0 gives the same text as 0.
    QTest::newRow("zero") << 0.0 << "00 копеек";
    QTest::newRow("kopecks only") << 0.5 << "50 копеек";
    QTest::newRow("one rouble") << 1.0 << "Один рубль 00 копеек";
    QTest::newRow("two roubles") << 2.0 << "Два рубля 00 копеек";
    QTest::newRow("five roubles") << 5.0 << "Пять рублей 00 копеек";
    QTest::newRow("eleven") << 11.0 << "Одиннадцать рублей 00 копеек";
    QTest::newRow("twenty-one") << 21.0 << "Двадцать один рубль 00 копеек";
    QTest::newRow("hundred") << 100.0 << "Сто рублей 00 копеек";
    QTest::newRow("thousand") << 1000.0 << "Одна тысяча рублей 00 копеек";
    QTest::newRow("million") << 1000000.0 << "Один миллион рублей 00 копеек";
    // The kopeck noun agrees with the number: 01 takes the singular, 02 the paucal form, and 11 or
    // 50 the genitive plural.
    QTest::newRow("one kopeck") << 101.01 << "Сто один рубль 01 копейка";
    QTest::newRow("two kopecks") << 2000000.02 << "Два миллиона рублей 02 копейки";
    QTest::newRow("teen kopecks") << 12.11 << "Двенадцать рублей 11 копеек";
    QTest::newRow("example") << 1234.5 << "Одна тысяча двести тридцать четыре рубля 50 копеек";
    QTest::newRow("thousands feminine") << 2001.0 << "Две тысячи один рубль 00 копеек";
    QTest::newRow("trillion") << 1e12 << "Один триллион рублей 00 копеек";
    QTest::newRow("largest without exponent")
        << 999999999999999.0
        << "Девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов "
           "девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч "
           "девятьсот девяносто девять рублей 00 копеек";
    // The rouble words follow the fifteen-digit rounding, so 123456789012345.67 gives ...346
    // roubles, yet the kopecks still read 67.
    QTest::newRow("roubles rounded to fifteen digits")
        << 123456789012345.67
        << "Сто двадцать три триллиона четыреста пятьдесят шесть миллиардов семьсот "
           "восемьдесят девять миллионов двенадцать тысяч триста сорок шесть рублей "
           "67 копеек";
    // 0.125 and 0.375 are exact in binary, so these are real ties, and half to even gives 12 and
    // 38.
    QTest::newRow("half kopeck to even, down") << 0.125 << "12 копеек";
    QTest::newRow("half kopeck to even, up") << 0.375 << "38 копеек";
    // The .999 fraction rounds to 100 kopecks, and that hundred is not carried into the roubles.
    QTest::newRow("fraction rounding to a hundred") << 1.999 << "Один рубль 100 копеек";
    QTest::newRow("smallest without exponent") << 0.0001 << "00 копеек";
    QTest::newRow("negative zero") << -0.0 << "00 копеек";
}

void tst_MoneyWords::moneyToStr()
{
    QFETCH(double, amount);
    QTEST(MoneyToStr(amount), "text");
}

void tst_MoneyWords::rejected_data()
{
    QTest::addColumn<double>("amount");
    QTest::newRow("negative") << -5.0;
    QTest::newRow("negative below one") << -0.5;
    // 0.0001 is accepted above, so the lower bound lies between 0.0001 and 0.00001, while zero
    // itself is accepted.
    QTest::newRow("below 0.0001") << 0.00001;
    QTest::newRow("below 0.0001 with a fraction in the mantissa") << 0.000015;
    QTest::newRow("10^15") << 1e15;
    QTest::newRow("above 10^15") << 1.5e15;
    // Fifteen-digit rounding turns this value into 1e15, so it is rejected like 1e15 itself.
    QTest::newRow("rounds to 10^15") << 999999999999999.9;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
}

void tst_MoneyWords::rejected()
{
    QFETCH(double, amount);
    // A bad amount is reported only by a thrown ScriptError, so returning normally fails the row.
    try {
        MoneyToStr(amount);
        QFAIL("no error");
    } catch (const ScriptError &error) {
        QCOMPARE(error.kind(), ScriptError::Kind::Conversion);
    }
}

void tst_MoneyWords::generalFloatText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("fraction") << 1234.5 << "1234,5";
    QTest::newRow("whole") << 100.0 << "100";
    // 0.1 + 0.2 is 0.30000000000000004 in binary, and keeping fifteen significant digits drops the
    // trailing noise.
    QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0,3";
    QTest::newRow("smallest fixed") << 0.0001 << "0,0001";
    // The exponent is written with a capital E and no plus sign or leading zeros, and the mantissa
    // uses the same separator.
    QTest::newRow("small with exponent") << 0.00001 << "1E-5";
    QTest::newRow("mantissa with fraction") << 0.000015 << "1,5E-5";
    QTest::newRow("large with exponent") << 1e15 << "1E15";
    // Only fifteen significant digits are kept, so the fraction is rounded into the last integer
    // digit.
    QTest::newRow("fifteen digits") << 123456789012345.67 << "123456789012346";
    QTest::newRow("negative") << -2.5 << "-2,5";
}

void tst_MoneyWords::generalFloatText()
{
    QFETCH(double, value);
    QTEST(Reports::generalFloatText(value, QChar(u',')), "text");
}

QTEST_APPLESS_MAIN(tst_MoneyWords)
#include "tst_moneywords.moc"
