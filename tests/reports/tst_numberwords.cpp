/*
 * Data-driven Qt tests for the Russian number-word helpers. IntegerInWords spells a qint32 by
 * groups of three digits, and TripletInWords spells only the last three digits. OddDigits
 * zero-pads a magnitude, and countedForm picks the noun form that agrees with a count. Every
 * helper works on the magnitude, so negative rows only check that the sign is dropped, including
 * the lowest values, whose magnitude does not fit the signed type.
 */
#include "reports/NumberWords.h"

#include <QtTest>

#include <limits>

using namespace Reports;

class tst_NumberWords : public QObject
{
    Q_OBJECT

private slots:
    void integerInWords_data();
    void integerInWords();
    void tripletInWords_data();
    void tripletInWords();
    void oddDigits_data();
    void oddDigits();
    void countedForm_data();
    void countedForm();
};

void tst_NumberWords::integerInWords_data()
{
    QTest::addColumn<qint32>("n");
    QTest::addColumn<bool>("female");
    QTest::addColumn<QString>("words");
    // Zero yields an empty string rather than a word.
    QTest::newRow("zero") << 0 << false << "";
    QTest::newRow("one, feminine") << 1 << true << "одна";
    QTest::newRow("twenty-one, feminine") << 21 << true << "двадцать одна";
    QTest::newRow("eleven") << 11 << false << "одиннадцать";
    // The female flag governs only the last group: thousands are always feminine and millions and
    // milliards masculine, whatever the flag.
    QTest::newRow("thousand") << 1000 << false << "одна тысяча";
    QTest::newRow("thousand and one") << 1001 << false << "одна тысяча один";
    QTest::newRow("two thousand two, feminine") << 2002 << true << "две тысячи две";
    QTest::newRow("five thousand three") << 5003 << false << "пять тысяч три";
    QTest::newRow("eleven thousand") << 11000 << false << "одиннадцать тысяч";
    QTest::newRow("twenty-one thousand") << 21000 << false << "двадцать одна тысяча";
    QTest::newRow("millions stay masculine") << 2000000 << true << "два миллиона";
    QTest::newRow("every group")
        << 1234567 << false
        << "один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь";
    QTest::newRow("sign dropped") << -7 << false << "семь";
    QTest::newRow("milliards")
        << std::numeric_limits<qint32>::max() << false
        << "два миллиарда сто сорок семь миллионов четыреста восемьдесят три тысячи "
           "шестьсот сорок семь";
    // The magnitude of the lowest qint32, 2147483648, does not fit in qint32, yet the words end in
    // eight, so the sign is dropped without overflow.
    QTest::newRow("lowest value")
        << std::numeric_limits<qint32>::min() << false
        << "два миллиарда сто сорок семь миллионов четыреста восемьдесят три тысячи "
           "шестьсот сорок восемь";
    // Groups that are all zeros add no words, so neither million nor thousand appears between
    // milliard and the units.
    QTest::newRow("empty middle groups") << 1000000001 << true << "один миллиард одна";
}

void tst_NumberWords::integerInWords()
{
    QFETCH(qint32, n);
    QFETCH(bool, female);
    QTEST(IntegerInWords(n, female), "words");
}

void tst_NumberWords::tripletInWords_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<bool>("female");
    QTest::addColumn<QString>("words");
    QTest::newRow("units") << qint64(5) << false << "пять";
    QTest::newRow("ten") << qint64(10) << false << "десять";
    QTest::newRow("teen") << qint64(12) << false << "двенадцать";
    QTest::newRow("round tens") << qint64(40) << false << "сорок";
    QTest::newRow("hundred and one, feminine") << qint64(101) << true << "сто одна";
    QTest::newRow("all three digits") << qint64(999) << false << "девятьсот девяносто девять";
    QTest::newRow("zero group") << qint64(0) << false << "";
    // Higher digits are ignored: the last three digits of 7000 are 000, which gives an empty
    // string, and -1232 gives the words for 232.
    QTest::newRow("only the last three digits") << qint64(7000) << false << "";
    QTest::newRow("negative, feminine") << qint64(-1232) << true << "двести тридцать две";
    QTest::newRow("hundred and teen") << qint64(315) << true << "триста пятнадцать";
}

void tst_NumberWords::tripletInWords()
{
    QFETCH(qint64, n);
    QFETCH(bool, female);
    QTEST(TripletInWords(n, female), "words");
}

void tst_NumberWords::oddDigits_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    // The magnitude's digits are left-padded with zeros to an even count of at least four, so 5
    // gives 0005 and 12345 gives 012345.
    QTest::newRow("zero") << qint64(0) << "0000";
    QTest::newRow("one digit") << qint64(5) << "0005";
    QTest::newRow("two digits") << qint64(42) << "0042";
    QTest::newRow("three digits") << qint64(123) << "0123";
    QTest::newRow("four digits") << qint64(1234) << "1234";
    QTest::newRow("five digits") << qint64(12345) << "012345";
    QTest::newRow("six digits") << qint64(123456) << "123456";
    QTest::newRow("negative") << qint64(-7) << "0007";
    // The magnitude of the lowest qint64 has 19 digits, so it is padded to 20.
    QTest::newRow("lowest value") << std::numeric_limits<qint64>::min()
                                  << "09223372036854775808";
}

void tst_NumberWords::oddDigits()
{
    QFETCH(qint64, value);
    QTEST(OddDigits(value), "text");
}

void tst_NumberWords::countedForm_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("form");
    // The form follows the last two digits: 1 but not 11 takes the singular, 2 to 4 but not 12 to
    // 14 the paucal form, and anything else the genitive plural; 111 and 112 check that the
    // hundreds do not hide the teens.
    const QList<std::pair<qint64, const char *>> rows = {
        {0, "лет"},  {1, "год"},   {2, "года"},  {4, "года"},  {5, "лет"},   {11, "лет"},
        {12, "лет"}, {14, "лет"},  {20, "лет"},  {21, "год"},  {22, "года"}, {25, "лет"},
        {101, "год"}, {111, "лет"}, {112, "лет"}, {1002, "года"}, {-3, "года"}};
    // Each row is named by its number, so a failure names the count that got the wrong form.
    for (const auto &[n, form] : rows)
        QTest::newRow(qPrintable(QString::number(n))) << n << QString::fromUtf8(form);
}

void tst_NumberWords::countedForm()
{
    QFETCH(qint64, n);
    QTEST(Reports::countedForm(n, Words::year).toString(), "form");
}

QTEST_APPLESS_MAIN(tst_NumberWords)
#include "tst_numberwords.moc"
