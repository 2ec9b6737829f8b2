/*
 * Checks PackedRow, the compact byte form in which datasets keep rows. pack() turns a QVariantList
 * into one row, at() and unpack() give the values back, and textAt() reads a text column without
 * building a QVariant. The round-trip rows cover each value kind with its edge values and compare
 * validity, nullness and meta type, so a NULL QString and an empty one must come back apart. The
 * byte counts pin down the layout described above bytesTaken_data().
 */
#include "platform/db/Blob.h"
#include "platform/db/Decimal.h"
#include "platform/db/PackedRow.h"

#include <QtTest>

#include <limits>

using Db::Internal::PackedRow;

// The packed rows the datasets keep: every kind of value the database gives, or a window
// sets, comes back as it went in, NULL and empty apart.
class tst_PackedRow : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void wholeRow();
    void bytesTaken_data();
    void bytesTaken();
    void textsReadDirectly();
};

// Integers sit at the width boundaries (-128, 128, -32769 and the int and qlonglong limits), so
// each encoding width the packer picks must restore its value exactly.
void tst_PackedRow::roundTrip_data()
{
    QTest::addColumn<QVariant>("value");

    QTest::newRow("NULL") << QVariant();
    QTest::newRow("NULL text") << QVariant(QString());
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    QTest::newRow("text") << QVariant(QStringLiteral("ООО «Ёлка» 'кавычка' \n вторая строка"));
    // 70000 characters, more than 65535, must still come back whole.
    QTest::newRow("long text") << QVariant(QString(70000, QChar(0x0416)));
    QTest::newRow("int") << QVariant(-2147483647 - 1);
    QTest::newRow("int, one byte") << QVariant(-128);
    QTest::newRow("int, two bytes") << QVariant(128);
    QTest::newRow("int, four bytes") << QVariant(-32769);
    QTest::newRow("bigint") << QVariant(qlonglong(7700000001LL));
    QTest::newRow("bigint, one byte") << QVariant(qlonglong(0));
    QTest::newRow("bigint, smallest") << QVariant(std::numeric_limits<qlonglong>::min());
    QTest::newRow("bigint, largest") << QVariant(std::numeric_limits<qlonglong>::max());
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("double") << QVariant(-0.125);
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29));
    QTest::newRow("first date") << QVariant(QDate(1, 1, 1));
    QTest::newRow("last date") << QVariant(QDate(9999, 12, 31));
    // QDate() is a null date; it must come back null but still typed QDate, not as a plain NULL.
    QTest::newRow("NULL date") << QVariant(QDate());
    QTest::newRow("time") << QVariant(QTime(23, 59, 59, 999));
    QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2024, 3, 31), QTime(2, 30)));
    // A UTC timestamp at the first date and last millisecond of a day covers the low end of the
    // date range.
    QTest::newRow("timestamp in UTC")
        << QVariant(QDateTime(QDate(1, 1, 1), QTime(23, 59, 59, 999), Qt::UTC));
    QTest::newRow("money") << QVariant::fromValue(Db::Decimal(-123456789012345678LL, 2));
    QTest::newRow("small money") << QVariant::fromValue(Db::Decimal(-1, 4));
    QTest::newRow("zero money") << QVariant::fromValue(Db::Decimal(0, 2));
    QTest::newRow("bytes") << QVariant(QByteArray("PK\x03\x04\0x", 6));
    QTest::newRow("empty bytes") << QVariant(QByteArray(""));
    // A blob id not yet read keeps both halves, the low one at its largest 32-bit value.
    QTest::newRow("document not read") << QVariant::fromValue(Db::BlobId{7, 0xFFFFFFFFu});
    // A type with no packed form of its own must still come back with the same type and value.
    QTest::newRow("other kind") << QVariant(QSize(3, 4));
}

void tst_PackedRow::roundTrip()
{
    QFETCH(QVariant, value);
    // The tested value sits in the middle column, between an int and a NULL, so its start and end
    // both depend on its neighbours.
    const QVariant back = PackedRow::pack({QVariant(1), value, QVariant()}).at(1);
    QCOMPARE(back.isValid(), value.isValid());
    QCOMPARE(back.isNull(), value.isNull());
    QCOMPARE(back.metaType(), value.metaType());
    // Decimal and BlobId are compared field by field: units and scale, then the high and low
    // halves.
    if (value.metaType() == QMetaType::fromType<Db::Decimal>()) {
        QCOMPARE(back.value<Db::Decimal>().units(), value.value<Db::Decimal>().units());
        QCOMPARE(back.value<Db::Decimal>().scale(), value.value<Db::Decimal>().scale());
    } else if (value.metaType() == QMetaType::fromType<Db::BlobId>()) {
        QCOMPARE(back.value<Db::BlobId>().high, value.value<Db::BlobId>().high);
        QCOMPARE(back.value<Db::BlobId>().low, value.value<Db::BlobId>().low);
    } else {
        QCOMPARE(back, value);
    }
}

void tst_PackedRow::wholeRow()
{
    const QVariantList values{QVariant(), QStringLiteral("Альфа"), 42, QDate(2020, 1, 10)};
    const PackedRow row = PackedRow::pack(values);
    QCOMPARE(row.size(), 4);
    QCOMPARE(row.unpack(), values);
    // Indexes past either end give an invalid QVariant instead of failing.
    QVERIFY(!row.at(4).isValid());
    QVERIFY(!row.at(-1).isValid());
    // A copy unpacks to the same values and takes the same number of bytes.
    const PackedRow copy = row;
    QCOMPARE(copy.unpack(), values);
    QCOMPARE(copy.byteSize(), row.byteSize());
    // A default row and a row packed from an empty list both have no columns.
    QCOMPARE(PackedRow().size(), 0);
    QCOMPARE(PackedRow::pack({}).unpack(), QVariantList());
}

// Two bytes for the column count, two for each column's offset and two for the end; then a
// byte saying what the value is and the fewest bytes that hold it, NULL taking none.
void tst_PackedRow::bytesTaken_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("bytes");

    // Three NULLs take 2 for the count, 3 × 2 for offsets and 2 for the end: 10 bytes, with no
    // value bytes.
    QTest::newRow("NULLs") << QVariantList{QVariant(), QVariant(), QVariant()} << 10;
    // One column costs a 6-byte header (2 + 2 + 2); 5 adds a kind byte and one value byte.
    QTest::newRow("small int") << QVariantList{QVariant(5)} << 6 + 2;
    // 20000 needs two value bytes after the kind byte.
    QTest::newRow("key") << QVariantList{QVariant(qlonglong(20000))} << 6 + 3;
    // 7700000001 does not fit in four bytes, so it takes eight plus the kind byte.
    QTest::newRow("tax number") << QVariantList{QVariant(qlonglong(7700000001LL))} << 6 + 9;
    // Five Cyrillic letters take two bytes each, 10 in all, plus the kind byte.
    QTest::newRow("text") << QVariantList{QVariant(QStringLiteral("Альфа"))} << 6 + 11;
    QTest::newRow("date") << QVariantList{QVariant(QDate(2024, 2, 29))} << 6 + 5;
    QTest::newRow("money") << QVariantList{QVariant::fromValue(Db::Decimal(123456, 2))}
                           << 6 + 6;
    // Empty text is the kind byte alone, which sets it apart from a NULL taking none.
    QTest::newRow("empty text") << QVariantList{QVariant(QStringLiteral(""))} << 6 + 1;
}

void tst_PackedRow::bytesTaken()
{
    QFETCH(QVariantList, values);
    QTEST(int(PackedRow::pack(values).byteSize()), "bytes");
}

// What a filter reads of a text column without a QVariant: the text, and nothing for any
// other value.
void tst_PackedRow::textsReadDirectly()
{
    const PackedRow row = PackedRow::pack(
        {QStringLiteral("ООО «Ёлка»"), QStringLiteral(""), QVariant(), 42, QByteArray("text")});
    QCOMPARE(row.textAt(0), std::optional<QString>(QStringLiteral("ООО «Ёлка»")));
    QVERIFY(row.textAt(1).has_value());
    // Empty text reads as an empty, non-null string, apart from the NULL in column 2.
    QVERIFY(row.textAt(1)->isEmpty() && !row.textAt(1)->isNull());
    // Column 2 is NULL, 3 an int, 4 bytes, and 5 and -1 lie outside the row; none of them reads as
    // text.
    for (const int column : {2, 3, 4, 5, -1})
        QVERIFY2(!row.textAt(column).has_value(), qPrintable(QString::number(column)));
}

QTEST_MAIN(tst_PackedRow)
#include "tst_packedrow.moc"
