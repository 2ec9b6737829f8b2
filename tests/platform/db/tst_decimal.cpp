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
};

void tst_Decimal::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");
    QTest::newRow("integer") << "1234" << 2 << true << qint64(123400);
    QTest::newRow("point") << "-1234.5" << 2 << true << qint64(-123450);
    QTest::newRow("comma and groups") << "1 234 567,89" << 2 << true << qint64(123456789);
    QTest::newRow("trailing zeros beyond scale") << "1.500" << 2 << true << qint64(150);
    QTest::newRow("leading point") << ".5" << 2 << true << qint64(50);
    QTest::newRow("plus sign") << "+7" << 0 << true << qint64(7);
    QTest::newRow("too many digits after point") << "1.005" << 2 << false << qint64(0);
    QTest::newRow("letters") << "12a" << 2 << false << qint64(0);
    QTest::newRow("empty") << "" << 2 << false << qint64(0);
    QTest::newRow("sign only") << "-" << 2 << false << qint64(0);
    QTest::newRow("two points") << "1.2.3" << 2 << false << qint64(0);
    QTest::newRow("exponent") << "1e5" << 2 << false << qint64(0);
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
    if (valid) {
        QTEST(value->units(), "units");
        QCOMPARE(value->scale(), scale);
    }
}

void tst_Decimal::rescale()
{
    QCOMPARE(Decimal(150, 2).rescaled(1), Decimal(15, 1));
    QVERIFY(!Decimal(151, 2).rescaled(1)); // would lose a digit
    QCOMPARE(Decimal(15, 0).rescaled(2)->units(), qint64(1500));
    QVERIFY(!Decimal(std::numeric_limits<qint64>::max() / 10, 0).rescaled(2));
}

void tst_Decimal::printing_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("money") << qint64(123456) << 2 << "1234.56";
    QTest::newRow("below one") << qint64(5) << 2 << "0.05";
    QTest::newRow("negative below one") << qint64(-5) << 2 << "-0.05";
    QTest::newRow("whole") << qint64(-42) << 0 << "-42";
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
    QVERIFY(Decimal(150, 2) == Decimal(15, 1));
    QVERIFY(Decimal(-1, 2) < Decimal(0, 0));
    QVERIFY(Decimal(1, 0) > Decimal(99, 2));
    // a value too large to rescale still orders by sign and size
    QVERIFY(Decimal(std::numeric_limits<qint64>::max(), 0) > Decimal(1, 2));
    QVERIFY(Decimal(std::numeric_limits<qint64>::min(), 0) < Decimal(-1, 2));
}

void tst_Decimal::rounding()
{
    QCOMPARE(Decimal(250, 2).roundedToInteger(), qint64(3));
    QCOMPARE(Decimal(249, 2).roundedToInteger(), qint64(2));
    QCOMPARE(Decimal(-250, 2).roundedToInteger(), qint64(-3));
    QCOMPARE(Decimal(-249, 2).roundedToInteger(), qint64(-2));
}

QTEST_GUILESS_MAIN(tst_Decimal)
#include "tst_decimal.moc"
