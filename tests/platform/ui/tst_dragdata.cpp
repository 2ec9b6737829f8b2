/*
 * Checks how a firm is encoded for drag and drop. encodeFirm turns a FirmDragData into bytes, and
 * decodeFirm must give back the same id, name and taxpayer number. Any payload that is not a
 * well-formed firm must give an empty optional. createFirmMimeData and firmFromMimeData wrap the
 * same bytes in a QMimeData, and the mime data must carry FirmMimeType as its only format. Bytes
 * stored under any other format are not read as a firm.
 */
#include "platform/ui/DragData.h"

#include <QMimeData>
#include <QtTest>

using namespace Ui;

// The firm carried between windows: what is encoded comes back whole, and a payload that is
// not a firm gives nothing.
class tst_DragData : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void malformedPayload_data();
    void malformedPayload();
    void mimeData();
};

void tst_DragData::roundTrip_data()
{
    // Each row holds a whole firm, and roundTrip encodes it and decodes it back.
    QTest::addColumn<FirmDragData>("firm");
    QTest::newRow("plain") << FirmDragData{17, QStringLiteral("ООО «Альфа строй»"),
                                           QStringLiteral("7701000001")};
    // The largest qint64 checks that the key keeps every digit through the encoding. The malformed
    // rows show the key travels as a string, since a JSON number is refused.
    QTest::newRow("largest key") << FirmDragData{std::numeric_limits<qint64>::max(),
                                                 QStringLiteral("Бета"),
                                                 QStringLiteral("770100000212")};
    // A negative key and null strings must still decode, so empty texts alone do not make a
    // payload malformed.
    QTest::newRow("negative key, empty texts") << FirmDragData{-5, QString(), QString()};
    // Quotes, a line break and a backslash must be escaped by the encoder and restored by the
    // decoder.
    QTest::newRow("quotes and line breaks") << FirmDragData{
        3, QStringLiteral("\"Гамма\"\n\\ 'ремонт'"), QStringLiteral("0012")};
}

void tst_DragData::roundTrip()
{
    QFETCH(FirmDragData, firm);
    // The fields are compared one by one, so a failing row names the field that changed.
    const std::optional<FirmDragData> decoded = decodeFirm(encodeFirm(firm));
    QVERIFY(decoded);
    QCOMPARE(decoded->id, firm.id);
    QCOMPARE(decoded->name, firm.name);
    QCOMPARE(decoded->inn, firm.inn);
}

void tst_DragData::malformedPayload_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("firm 17");
    // Dropping the last three bytes of a valid payload leaves truncated JSON, which must be
    // refused rather than partly read.
    QTest::newRow("cut short") << encodeFirm({17, QStringLiteral("Альфа"), QStringLiteral("1")})
                                      .chopped(3);
    QTest::newRow("an array") << QByteArray(R"(["17", "Альфа", "1"])");
    QTest::newRow("no key") << QByteArray(R"({"name": "Альфа", "inn": "1"})");
    // Here the key value is valid but written as a JSON number, and the decoder still refuses it.
    QTest::newRow("key as a number") << QByteArray(R"({"id": 17, "name": "Альфа", "inn": "1"})");
    QTest::newRow("key not a number") << QByteArray(R"({"id": "x17", "name": "A", "inn": "1"})");
    // Twenty nines exceed the qint64 range of about 9.2e18, so the conversion must fail instead of
    // wrapping.
    QTest::newRow("key beyond 64 bits")
        << QByteArray(R"({"id": "99999999999999999999", "name": "A", "inn": "1"})");
    QTest::newRow("name missing") << QByteArray(R"({"id": "17", "inn": "1"})");
    QTest::newRow("name an object") << QByteArray(R"({"id": "17", "name": {}, "inn": "1"})");
    QTest::newRow("taxpayer number null") << QByteArray(R"({"id": "17", "name": "A", "inn": null})");
    // The explicit length of 9 keeps the leading zero byte in the array; a constructor taking a
    // plain C string would stop at that byte.
    QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe{\"id\"", 9);
}

void tst_DragData::malformedPayload()
{
    QFETCH(QByteArray, payload);
    QVERIFY(!decodeFirm(payload));
    QMimeData data;
    // The same payload must also be refused when it arrives through mime data under the firm's own
    // type.
    data.setData(QLatin1String(FirmMimeType), payload);
    QVERIFY(!firmFromMimeData(data));
}

void tst_DragData::mimeData()
{
    const FirmDragData firm{42, QStringLiteral("Дельта"), QStringLiteral("7701000042")};
    const std::unique_ptr<QMimeData> data(createFirmMimeData(firm));
    QCOMPARE(data->formats(), QStringList{QLatin1String(FirmMimeType)});
    QVERIFY(firmFromMimeData(*data) == firm);

    QMimeData text;
    // The bytes here are right but the format is plain text, so only a payload under FirmMimeType
    // counts as a firm.
    text.setText(QString::fromUtf8(encodeFirm(firm))); // the right bytes under another type
    QVERIFY(!firmFromMimeData(text));
}

QTEST_GUILESS_MAIN(tst_DragData)
#include "tst_dragdata.moc"
