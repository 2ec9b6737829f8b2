/*
 * Tests picture-driven formatting of numbers and date-times, and the conversion of typed text into
 * field values, including the Error a field throws when it refuses the text. The number and date
 * slots feed rows of value, picture and expected text to DisplayFormat. The field slots build a
 * Field with makeField, call fromText, and check either the QVariant it returns or the kind and
 * user text of the Error. The expected texts use a space to group digits and a comma as the
 * decimal point.
 */
#include "platform/db/DisplayFormat.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"

#include <QtTest>

using namespace Db;

class tst_DisplayFormat : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void dates_data();
    void dates();
    void fieldText_data();
    void fieldText();
    void fieldRefuses_data();
    void fieldRefuses();
};

void tst_DisplayFormat::numbers_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("text");
    // Each '#' prints a digit only when one is needed, so a zero gives empty text. Digits beyond
    // the picture stay in one leading group: 1234567890 becomes "1234 567 890".
    QTest::newRow("spaced groups") << qint64(1234567) << 0 << "### ### ###." << "1 234 567";
    QTest::newRow("spaced groups, short") << qint64(1234) << 0 << "### ### ###." << "1 234";
    QTest::newRow("spaced groups, zero") << qint64(0) << 0 << "### ### ###." << "";
    QTest::newRow("spaced groups, longer than picture") << qint64(1234567890) << 0
                                                       << "### ### ###." << "1234 567 890";
    // 123456789 units at scale 2 are 1234567.89. The picture has no fraction digits, so the value
    // rounds to 1234568 and is then grouped in thousands.
    QTest::newRow("thousands") << qint64(123456789) << 2 << "#,##0." << "1 234 568";
    // -5000.50 is an exact half and rounds away from zero to -5001.
    QTest::newRow("thousands, negative") << qint64(-500050) << 2 << "#,##0." << "-5 001";
    // A '0' forces a digit, so zero prints as "0" where the all-'#' picture printed nothing.
    QTest::newRow("thousands, zero") << qint64(0) << 2 << "#,##0." << "0";
    QTest::newRow("two decimals") << qint64(1234) << 2 << "0.00" << "12,34";
    // A whole number is padded to the two fraction digits that the '0's require.
    QTest::newRow("two decimals from whole") << qint64(7) << 0 << "0.00" << "7,00";
    QTest::newRow("no decimals rounds half up") << qint64(250) << 2 << "0." << "3";
    QTest::newRow("no decimals rounds half away") << qint64(-250) << 2 << "0." << "-3";
    // -0.04 rounds to 0 and prints without a minus sign.
    QTest::newRow("rounds to zero without sign") << qint64(-4) << 2 << "0." << "0";
    // '#' fraction digits drop trailing zeros: 12.50 prints as "12,5".
    QTest::newRow("optional decimals") << qint64(1250) << 2 << "0.##" << "12,5";
    // The sections are positive;negative;zero. The negative section shows the absolute value with
    // its own brackets and no minus, so -5 prints as "(5)".
    QTest::newRow("sections") << qint64(-5) << 0 << "0;(0);ноль" << "(5)";
    QTest::newRow("zero section") << qint64(0) << 0 << "0;(0);ноль" << "ноль";
    // Text in single quotes is copied as it stands, so the point inside it is not read as a
    // decimal point.
    QTest::newRow("quoted text") << qint64(5) << 0 << "0 'руб.'" << "5 руб.";
    // 999.995 rounds up to 1000.00, and the carry adds a digit and a new thousands group.
    QTest::newRow("carry") << qint64(999995) << 3 << "#,##0.00" << "1 000,00";
}

void tst_DisplayFormat::numbers()
{
    QFETCH(qint64, units);
    QFETCH(int, scale);
    QFETCH(QString, picture);
    QTEST(DisplayFormat::formatNumber(Decimal(units, scale), picture), "text");
}

void tst_DisplayFormat::dates_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("text");
    // Single-digit day, hour, minute and second show whether the pictures pad with zeros.
    const QDateTime fifth(QDate(2024, 1, 5), QTime(9, 7, 3));
    // In these pictures 'mm' is the month, and minutes use 'nn', as the time row shows.
    QTest::newRow("register date") << fifth << "dd.mm.yyyy" << "05.01.2024";
    // 'mmm' gives the month name in a different form from 'mmmm', and 'yy' keeps the last two
    // digits of the year.
    QTest::newRow("genitive month") << fifth << "d mmm yyyy" << "5 января 2024";
    QTest::newRow("long month") << fifth << "mmmm yy" << "Январь 24";
    QTest::newRow("time") << fifth << "hh:nn:ss" << "09:07:03";
    QTest::newRow("quoted") << fifth << "d 'г.'" << "5 г.";
    QTest::newRow("file name") << fifth << "yyyymmdd" << "20240105";
}

void tst_DisplayFormat::dates()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, picture);
    QTEST(DisplayFormat::formatDateTime(value, picture), "text");
}

// Every test field shares one name and title and differs only in kind, size and scale.
static Field makeField(FieldKind kind, int size = 0, int scale = 0)
{
    Field field;
    field.name = QStringLiteral("F");
    // The '|' in the title is shown as ", " in the user text that fieldRefuses expects.
    field.title = QStringLiteral("Адрес|город");
    field.kind = kind;
    field.size = size;
    field.scale = scale;
    return field;
}

void tst_DisplayFormat::fieldText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("value");
    // Text is kept with its surrounding spaces, while empty text becomes an invalid QVariant, that
    // is null.
    QTest::newRow("text") << int(FieldKind::Text) << 0 << " Москва " << QVariant(" Москва ");
    QTest::newRow("empty text is null") << int(FieldKind::Text) << 0 << "" << QVariant();
    QTest::newRow("integer with groups") << int(FieldKind::Integer) << 0 << "1 234" << QVariant(1234);
    // A number made only of spaces is null rather than refused.
    QTest::newRow("blank number is null") << int(FieldKind::Integer) << 0 << "  " << QVariant();
    // -1500.5 at scale 2 is stored as -150050 units.
    QTest::newRow("money with comma") << int(FieldKind::Numeric) << 2 << "-1 500,5"
                                      << QVariant::fromValue(Decimal(-150050, 2));
    QTest::newRow("bigint") << int(FieldKind::BigInt) << 0 << "7701234567"
                            << QVariant(qlonglong(7701234567LL));
    // Day and month may lack leading zeros, and a two-digit year 24 is read as 2024.
    QTest::newRow("date") << int(FieldKind::Date) << 0 << "5.1.2024" << QVariant(QDate(2024, 1, 5));
    QTest::newRow("short year") << int(FieldKind::Date) << 0 << "05.01.24" << QVariant(QDate(2024, 1, 5));
    QTest::newRow("flag") << int(FieldKind::Boolean) << 0 << "да" << QVariant(true);
}

void tst_DisplayFormat::fieldText()
{
    QFETCH(int, kind);
    QFETCH(int, scale);
    QFETCH(QString, typed);
    QFETCH(QVariant, value);
    // Size 50 is large enough that no accepted row is refused for its length.
    const Field field = makeField(FieldKind(kind), 50, scale);
    const QVariant result = field.fromText(typed);
    // Validity is compared first so that null results are checked whatever their type.
    QCOMPARE(result.isValid(), value.isValid());
    // Decimal rows are unwrapped and compared through Decimal's own equality.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        QCOMPARE(result.value<Decimal>(), value.value<Decimal>());
    else
        QCOMPARE(result, value);
}

void tst_DisplayFormat::fieldRefuses_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    // The field is built with size 5, so six characters are too many.
    QTest::newRow("too long") << int(FieldKind::Text) << "abcdef";
    // 40000 lies outside the range of a SmallInt.
    QTest::newRow("smallint overflow") << int(FieldKind::SmallInt) << "40000";
    QTest::newRow("letters in a number") << int(FieldKind::Integer) << "12б";
    // These "%1" and "%2%1" inputs check that the typed text shows up in the message as it stands
    // and is not taken as an argument placeholder.
    QTest::newRow("message argument in a number") << int(FieldKind::Integer) << "%1";
    QTest::newRow("message argument in money") << int(FieldKind::Numeric) << "%2%1";
    // At scale 2 a third fraction digit would be lost, so the text is refused.
    QTest::newRow("three decimals in money") << int(FieldKind::Numeric) << "1,005";
    // 30 February does not exist, so the date is refused even though each part is in range.
    QTest::newRow("impossible date") << int(FieldKind::Date) << "30.02.2024";
    QTest::newRow("not a flag") << int(FieldKind::Boolean) << "может";
}

void tst_DisplayFormat::fieldRefuses()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    const Field field = makeField(FieldKind(kind), 5, 2);
    try {
        field.fromText(typed);
        // Reaching this line means fromText returned instead of throwing.
        QFAIL("accepted");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), ErrorKind::Conversion);
        // Each refusal names the field by its title, with '|' turned into ", ".
        QVERIFY2(error.userText().startsWith(QStringLiteral("Поле «Адрес, город»: ")),
                 qPrintable(error.userText()));
        // Only non-text refusals must quote the typed text.
        if (FieldKind(kind) != FieldKind::Text)
            QVERIFY2(error.userText().contains(QStringLiteral("«%1»").arg(typed)),
                     qPrintable(error.userText()));
    }
}

QTEST_GUILESS_MAIN(tst_DisplayFormat)
#include "tst_displayformat.moc"
