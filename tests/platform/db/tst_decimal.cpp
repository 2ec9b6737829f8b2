/*
 * Unit tests for the fixed-point Decimal type, which the tests treat as a 64-bit count of units
 * with a scale of fraction digits. Each data-driven slot reads the rows of its _data table, and
 * the other slots check rescaling, ordering, rounding and sums directly. Operations that can fail
 * return an optional. In the arithmetic table, an empty optional prints as "none" and marks a row
 * where the operation must refuse, most often because the 64-bit units would overflow. The decimal
 * helper builds operands whose scale follows from the way they are written.
 */
#include "platform/db/Decimal.h"

#include <QtTest>

using namespace Db;

class tst_Decimal : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void rescale();
    void printing_data();
    void printing();
    void ordering();
    void rounding();
    void arithmetic_data();
    void arithmetic();
    void sums();
};

namespace {

// "-12.50" as a Decimal of scale 2: the operand keeps the fraction digits it is written with.
Decimal decimal(const QString &text)
{
    // The scale is the count of characters after the first point. For "0.20", the point is at
    // index 1 and the size is 4, so the scale is 4 - 1 - 1 = 2. Text without a point gets scale 0.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const int scale = point < 0 ? 0 : int(text.size() - point - 1);
    const std::optional<Decimal> value = Decimal::parse(text, scale);
    // Q_ASSERT is checked only in debug builds, so every caller passes text that parses at its own
    // scale.
    Q_ASSERT(value);
    return *value;
}

// The qint64 bounds are used to push additions, products and divisions past the range of the
// units.
const qint64 Max = std::numeric_limits<qint64>::max();
const qint64 Min = std::numeric_limits<qint64>::min();

} // namespace

void tst_Decimal::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");
    // A whole number is widened to the requested scale: 1234 at scale 2 is 1234 × 100 = 123400
    // units.
    QTest::newRow("integer") << "1234" << 2 << true << qint64(123400);
    QTest::newRow("point") << "-1234.5" << 2 << true << qint64(-123450);
    // Both a space as group separator and a comma as decimal point are accepted. "1 234 567,89"
    // becomes 123456789 units at scale 2.
    QTest::newRow("comma and groups") << "1 234 567,89" << 2 << true << qint64(123456789);
    // Extra fraction digits are accepted only when they are zeros, which lose nothing. The row
    // "1.005" below is refused because its third digit would be lost.
    QTest::newRow("trailing zeros beyond scale") << "1.500" << 2 << true << qint64(150);
    QTest::newRow("leading point") << ".5" << 2 << true << qint64(50);
    QTest::newRow("plus sign") << "+7" << 0 << true << qint64(7);
    QTest::newRow("too many digits after point") << "1.005" << 2 << false << qint64(0);
    QTest::newRow("letters") << "12a" << 2 << false << qint64(0);
    QTest::newRow("empty") << "" << 2 << false << qint64(0);
    QTest::newRow("sign only") << "-" << 2 << false << qint64(0);
    QTest::newRow("two points") << "1.2.3" << 2 << false << qint64(0);
    QTest::newRow("exponent") << "1e5" << 2 << false << qint64(0);
    // Eighteen digits still fit in qint64, whose maximum has nineteen digits. The twenty-digit
    // overflow row does not fit and is refused.
    QTest::newRow("eighteen digits") << "9999999999999999.99" << 2 << true
                                     << qint64(999999999999999999);
    QTest::newRow("overflow") << "99999999999999999999" << 2 << false << qint64(0);
}

void tst_Decimal::parse()
{
    QFETCH(QString, text);
    QFETCH(int, scale);
    QFETCH(bool, valid);
    const auto value = Decimal::parse(text, scale);
    QCOMPARE(value.has_value(), valid);
    // Units and scale are checked only for accepted rows, and the result keeps the requested scale
    // rather than the written one.
    if (valid) {
        QTEST(value->units(), "units");
        QCOMPARE(value->scale(), scale);
    }
}

void tst_Decimal::rescale()
{
    // Rescaling down is allowed only when the dropped digits are zeros: 150 at scale 2 becomes 15
    // at scale 1.
    QCOMPARE(Decimal(150, 2).rescaled(1), Decimal(15, 1));
    QVERIFY(!Decimal(151, 2).rescaled(1)); // would lose a digit
    QCOMPARE(Decimal(15, 0).rescaled(2)->units(), qint64(1500));
    // Max / 10 multiplied by 100 exceeds qint64, so widening to scale 2 is refused.
    QVERIFY(!Decimal(std::numeric_limits<qint64>::max() / 10, 0).rescaled(2));
}

void tst_Decimal::printing_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("money") << qint64(123456) << 2 << "1234.56";
    // The fraction is zero-padded to the scale, so 5 units at scale 2 print as "0.05", with the
    // sign kept for -5.
    QTest::newRow("below one") << qint64(5) << 2 << "0.05";
    QTest::newRow("negative below one") << qint64(-5) << 2 << "-0.05";
    QTest::newRow("whole") << qint64(-42) << 0 << "-42";
    // Even the lowest qint64 prints exactly, with all nineteen digits and the point two places
    // from the end.
    QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << 2
                            << "-92233720368547758.08";
}

void tst_Decimal::printing()
{
    QFETCH(qint64, units);
    QFETCH(int, scale);
    QTEST(Decimal(units, scale).toString(), "text");
}

void tst_Decimal::ordering()
{
    // Equality compares values, not representations: 150/100 and 15/10 are equal.
    QVERIFY(Decimal(150, 2) == Decimal(15, 1));
    QVERIFY(Decimal(-1, 2) < Decimal(0, 0));
    QVERIFY(Decimal(1, 0) > Decimal(99, 2));
    // a value too large to rescale still orders by sign and size
    QVERIFY(Decimal(std::numeric_limits<qint64>::max(), 0) > Decimal(1, 2));
    // The lowest value at scale 0 still orders below a small negative at scale 2, although it
    // cannot be widened.
    QVERIFY(Decimal(std::numeric_limits<qint64>::min(), 0) < Decimal(-1, 2));
}

void tst_Decimal::rounding()
{
    // Halves round away from zero: 2.50 becomes 3 and -2.50 becomes -3, while 2.49 and -2.49 round
    // toward zero.
    QCOMPARE(Decimal(250, 2).roundedToInteger(), qint64(3));
    QCOMPARE(Decimal(249, 2).roundedToInteger(), qint64(2));
    QCOMPARE(Decimal(-250, 2).roundedToInteger(), qint64(-3));
    QCOMPARE(Decimal(-249, 2).roundedToInteger(), qint64(-2));
}

// Each row: an operation on two operands, the scale asked for (division, rounding and the
// product at a given scale), and the printed result; "none" when the operation must refuse.
void tst_Decimal::arithmetic_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Decimal>("a");
    QTest::addColumn<Decimal>("b");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("result");
    const auto row = [](const char *name, const char *operation, Decimal a, Decimal b,
                        int scale, const char *result) {
        QTest::newRow(name) << QString::fromLatin1(operation) << a << b << scale
                            << QString::fromLatin1(result);
    };
    // A default Decimal fills the unused second operand of the round rows.
    const Decimal none;
    // The sum takes the larger scale: 0.1 at scale 1 plus 0.20 at scale 2 gives 0.30 at scale 2.
    row("add at the larger scale", "add", decimal("0.1"), decimal("0.20"), 0, "0.30");
    row("add crossing zero", "add", decimal("-5"), decimal("2.25"), 0, "-2.75");
    row("add overflow", "add", Decimal(Max, 0), Decimal(1, 0), 0, "none");
    row("add overflow below", "add", Decimal(Min, 0), Decimal(-1, 0), 0, "none");
    // Adding 0.01 first widens Max / 10 to scale 2, which overflows, so the row is refused
    // although the sum itself would be representable.
    row("add operand too wide for the scale", "add", Decimal(Max / 10, 0), decimal("0.01"),
        0, "none");
    // 1234.56 - 0.006 is computed at scale 3, giving 1234.554.
    row("subtract", "subtract", decimal("1234.56"), decimal("0.006"), 0, "1234.554");
    row("subtract overflow", "subtract", Decimal(Min, 0), Decimal(1, 0), 0, "none");
    // (Min + 1) - 1 lands exactly on the lowest value without overflowing.
    row("subtract to the lowest", "subtract", Decimal(Min + 1, 2), Decimal(1, 2), 0,
        "-92233720368547758.08");
    row("multiply money by a count", "multiply", decimal("1234.56"), decimal("3"), 0,
        "3703.68");
    // The scale of a product is the sum of the operand scales: -1.5 × -0.2 at scale 1 + 1 gives
    // 0.30.
    row("multiply signs", "multiply", decimal("-1.5"), decimal("-0.2"), 0, "0.30");
    row("multiply overflow", "multiply", decimal("999999999999999999"), decimal("10"), 0,
        "none");
    // Both unit counts are near 2.5e18 and 3e18, so their product needs more than 64 bits. The
    // exact value 7.5000000000000000025 is cut to 18 digits with the trailing 5 rounded away from
    // zero, giving ...003.
    row("multiply past 64 bits, half rounded back", "multiply", decimal("2.500000000000000000"),
        decimal("3.000000000000000001"), 0, "7.500000000000000003");
    row("negative product past 64 bits", "multiply", decimal("-2.500000000000000000"),
        decimal("3.000000000000000001"), 0, "-7.500000000000000003");
    // -Min is Max + 1, which does not fit, so the product is refused.
    row("multiply the lowest by minus one", "multiply", Decimal(Min, 0), Decimal(-1, 0), 0,
        "none");
    // 19.99 × 0.175 = 3.49825, which rounds to 3.50 at the requested scale 2.
    row("product rounded to money", "multiply at", decimal("19.99"), decimal("0.175"), 2,
        "3.50");
    // -0.5 × 0.5 = -0.25 is an exact half at scale 1 and rounds away from zero to -0.3.
    row("negative product rounded away from zero", "multiply at", decimal("-0.5"),
        decimal("0.5"), 1, "-0.3");
    // A requested scale larger than the product's scale pads with zeros: 6 at scale 4 gives
    // "6.0000".
    row("product widened to the scale", "multiply at", decimal("2"), decimal("3"), 4,
        "6.0000");
    row("product widened past the range", "multiply at", Decimal(Max / 100, 0),
        decimal("1000"), 2, "none");
    // 2 / 3 = 0.6666666666…, and the tenth digit, 6, rounds the ninth up to give 0.666666667.
    row("divide two by three", "divide", decimal("2"), decimal("3"), 9, "0.666666667");
    // -1 / 8 = -0.125 is an exact half at scale 2 and rounds away from zero to -0.13.
    row("divide negative half rounds away", "divide", decimal("-1"), decimal("8"), 2,
        "-0.13");
    // 1 / 8.01 = 0.12484…, which is below the half, so the result is 0.12.
    row("divide just below half", "divide", decimal("1"), decimal("8.01"), 2, "0.12");
    row("divide by a fraction", "divide", decimal("1"), decimal("0.001"), 0, "1000");
    // The quotient scale comes from the request, not the dividend: 1.2345 / 1 at scale 0 gives 1.
    row("divide to fewer digits than the dividend", "divide", decimal("1.2345"),
        decimal("1"), 0, "1");
    row("divide to a coarse scale, exact half", "divide", decimal("2.5000"), decimal("1.0"),
        0, "3");
    // A zero divisor is refused whatever its written scale.
    row("divide by zero", "divide", decimal("1"), decimal("0.00"), 2, "none");
    // Max / 0.5 is twice Max, so the quotient overflows.
    row("divide overflow", "divide", Decimal(Max, 0), decimal("0.5"), 0, "none");
    // Max units at scale 18 divided by 1 stays exact and prints as 9.223372036854775807.
    row("divide the largest at full scale", "divide", Decimal(Max, 18), Decimal(1, 0), 18,
        "9.223372036854775807");
    // 2.345 rounded to scale 2 is an exact half and goes away from zero, giving 2.35.
    row("round half away from zero", "round", decimal("2.345"), none, 2, "2.35");
    row("round negative half away from zero", "round", decimal("-2.345"), none, 2, "-2.35");
    row("round below half", "round", decimal("-2.344"), none, 2, "-2.34");
    row("round to whole", "round", decimal("-0.5"), none, 0, "-1");
    row("round widens", "round", decimal("1.5"), none, 3, "1.500");
    // Min at scale 1 is -922337203685477580.8, which rounds away from zero to …581.
    row("round the lowest", "round", Decimal(Min, 1), none, 0, "-922337203685477581");
    row("round to a scale beyond 18", "round", decimal("1"), none, 19, "none");
}

void tst_Decimal::arithmetic()
{
    QFETCH(QString, operation);
    QFETCH(Decimal, a);
    QFETCH(Decimal, b);
    QFETCH(int, scale);
    std::optional<Decimal> result;
    // Any operation name not matched here falls through to rounding, so the round rows need no
    // branch of their own.
    if (operation == QLatin1String("add"))
        result = Decimal::add(a, b);
    else if (operation == QLatin1String("subtract"))
        result = Decimal::subtract(a, b);
    else if (operation == QLatin1String("multiply"))
        result = Decimal::multiply(a, b);
    else if (operation == QLatin1String("multiply at"))
        result = Decimal::multiply(a, b, scale);
    else if (operation == QLatin1String("divide"))
        result = Decimal::divide(a, b, scale);
    else
        result = a.rounded(scale);
    // An empty result is printed as "none", so refusals and values are compared as text in one
    // column.
    QTEST(result ? result->toString() : QStringLiteral("none"), "result");
}

void tst_Decimal::sums()
{
    // An empty list sums to the default Decimal.
    QCOMPARE(Decimal::sum({}), Decimal());
    // The sum takes the largest operand scale, 2: 0.10 + 0.20 - 0.05 = 0.25.
    const auto total = Decimal::sum({decimal("0.1"), decimal("0.2"), decimal("-0.05")});
    QVERIFY(total);
    QCOMPARE(total->toString(), QStringLiteral("0.25"));
    // (Max - 1) + 1 reaches Max, and the last + 1 overflows, so the whole sum is refused.
    QVERIFY(!Decimal::sum({Decimal(Max - 1, 0), Decimal(1, 0), Decimal(1, 0)}));
    // an overflow on the way is refused even where later values would bring it back
    QVERIFY(!Decimal::sum({Decimal(Max, 0), Decimal(1, 0), Decimal(-1, 0)}));
    // trimmed drops only trailing fraction zeros: 1.500 becomes 1.5, while the integer zero in -20
    // stays.
    QCOMPARE(decimal("1.500").trimmed().toString(), QStringLiteral("1.5"));
    QCOMPARE(decimal("-20").trimmed().toString(), QStringLiteral("-20"));
}

QTEST_GUILESS_MAIN(tst_Decimal)
#include "tst_decimal.moc"
