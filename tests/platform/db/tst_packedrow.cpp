#include "platform/db/Blob.h"
#include "platform/db/Decimal.h"
#include "platform/db/PackedRow.h"

#include <QtTest>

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
};

void tst_PackedRow::roundTrip_data()
{
    QTest::addColumn<QVariant>("value");

    QTest::newRow("NULL") << QVariant();
    QTest::newRow("NULL text") << QVariant(QString());
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    QTest::newRow("text") << QVariant(QStringLiteral("ООО «Ёлка» 'кавычка' \n вторая строка"));
    QTest::newRow("long text") << QVariant(QString(70000, QChar(0x0416)));
    QTest::newRow("int") << QVariant(-2147483647 - 1);
    QTest::newRow("bigint") << QVariant(qlonglong(7700000001LL));
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("double") << QVariant(-0.125);
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29));
    QTest::newRow("NULL date") << QVariant(QDate());
    QTest::newRow("time") << QVariant(QTime(23, 59, 59, 999));
    QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2024, 3, 31), QTime(2, 30)));
    QTest::newRow("money") << QVariant::fromValue(Db::Decimal(-123456789012345678LL, 2));
    QTest::newRow("bytes") << QVariant(QByteArray("PK\x03\x04\0x", 6));
    QTest::newRow("empty bytes") << QVariant(QByteArray(""));
    QTest::newRow("document not read") << QVariant::fromValue(Db::BlobId{7, 0xFFFFFFFFu});
    QTest::newRow("other kind") << QVariant(QSize(3, 4));
}

void tst_PackedRow::roundTrip()
{
    QFETCH(QVariant, value);
    const QVariant back = PackedRow::pack({QVariant(1), value, QVariant()}).at(1);
    QCOMPARE(back.isValid(), value.isValid());
    QCOMPARE(back.isNull(), value.isNull());
    QCOMPARE(back.metaType(), value.metaType());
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
    QVERIFY(!row.at(4).isValid());
    QVERIFY(!row.at(-1).isValid());
    QCOMPARE(PackedRow().size(), 0);
    QCOMPARE(PackedRow::pack({}).unpack(), QVariantList());
}

QTEST_MAIN(tst_PackedRow)
#include "tst_packedrow.moc"
