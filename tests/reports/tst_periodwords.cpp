/*
 * Tests Srok, which gives the span between two moments as whole years and months in Russian,
 * leaving out parts that are zero and returning an empty string for less than a month. The rows
 * show that a year counts only once 365.25 days have passed.
 */
#include "reports/PeriodWords.h"

#include <QtTest>

using namespace Reports;

class tst_PeriodWords : public QObject
{
    Q_OBJECT

private slots:
    void srok_data();
    void srok();
};

namespace {

QDateTime at(const char *text)
{
    const QString s = QString::fromLatin1(text);
    const QString format = s.size() > 10 ? QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")
                                         : QStringLiteral("dd.MM.yyyy");
    QDateTime moment = QDateTime::fromString(s, format);
    // Fixing both moments in UTC keeps daylight-saving shifts out of the rows that depend on the
    // hour.
    moment.setTimeSpec(Qt::UTC);
    return moment;
}

} // namespace

void tst_PeriodWords::srok_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QString>("text");
    QTest::newRow("years and months") << at("15.03.2020") << at("20.06.2024") << "4 года 3 мес";
    QTest::newRow("one year") << at("01.06.2023") << at("01.06.2024") << "1 год";
    QTest::newRow("five years") << at("01.06.2019") << at("01.06.2024") << "5 лет";
    // Eleven calendar years with two leap days make 4017 days, short of 11 x 365.25 = 4017.75, so
    // only ten years count.
    QTest::newRow("eleven calendar years are short of 11 x 365.25 days")
        << at("10.01.2013") << at("10.01.2024") << "10 лет 11 мес";
    QTest::newRow("152 days are four months") << at("01.01.2024") << at("01.06.2024")
                                              << "4 мес";
    QTest::newRow("less than a month") << at("20.05.2024") << at("01.06.2024") << "";
    QTest::newRow("same day") << at("01.06.2024") << at("01.06.2024") << "";
    QTest::newRow("twenty-one years") << at("01.01.2000") << at("01.01.2021") << "21 год";
    QTest::newRow("twelve years") << at("01.01.2000") << at("01.01.2012") << "12 лет";
    QTest::newRow("stepping to 29 February clamps to the 28th")
        << at("29.02.2020") << at("31.03.2021") << "1 год 1 мес";
    // 2024 is a leap year, so this span is 366 days less 18 hours, which is exactly 365.25 days.
    QTest::newRow("exactly 365.25 days")
        << at("01.06.2023 18:00:00.000") << at("01.06.2024") << "1 год";
    QTest::newRow("a millisecond short of a year")
        << at("01.06.2023 18:00:00.001") << at("01.06.2024") << "11 мес";
    QTest::newRow("from after to") << at("01.06.2025") << at("01.06.2024") << "11 мес";
}

void tst_PeriodWords::srok()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QVERIFY(from.isValid() && to.isValid());
    QTEST(Srok(from, to), "text");
}

QTEST_APPLESS_MAIN(tst_PeriodWords)
#include "tst_periodwords.moc"
