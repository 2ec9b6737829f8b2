/*
 * Checks the calling contract of the three declension exports, called directly through the
 * pointers GoldSet::function returns. It covers the codes returned for bad cases, empty text, a
 * null buffer or a null size pointer, and how size is updated. It also checks that the buffer is
 * untouched when too small and that spacing and letter case come back as written. Every test is
 * data-driven, with the export chosen by a GoldSet::Kind column.
 */
#include "GoldSet.h"

#include <QtTest>

#include <vector>

// The calling contract of the three exports: result codes, sizes, and the buffer left alone
// when it is too small.
class tst_PadegContract : public QObject
{
    Q_OBJECT

private slots:
    void resultCodes_data();
    void resultCodes();
    void bufferBoundary_data();
    void bufferBoundary();
    void textsKeptAsWritten_data();
    void textsKeptAsWritten();
};

// Lets QTest columns hold GoldSet::Kind.
Q_DECLARE_METATYPE(GoldSet::Kind)

namespace {

// Buffers are prefilled with this byte, so any byte the export writes shows up in the checks.
constexpr char sentinel = '#';
// As a bufferSize this makes resultCodes pass null for both the buffer and the size pointer, and
// skip the sizeAfter check.
constexpr int32_t noSizePointer = -100;

} // namespace

void tst_PadegContract::resultCodes_data()
{
    QTest::addColumn<GoldSet::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("padeg");
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("sizeAfter");
    using K = GoldSet::Kind;
    // Cases outside 1..6 return -1 and leave size at the 64 passed in.
    QTest::newRow("case 0") << K::Names << "Иванов Иван" << 0 << 64 << -1 << 64;
    QTest::newRow("case 7") << K::Posts << "директор" << 7 << 64 << -1 << 64;
    QTest::newRow("negative case") << K::Departments << "отдел" << -3 << 64 << -1 << 64;
    // The genitive "Иванова" is 7 Cyrillic letters of 2 UTF-8 bytes each, so size becomes 14.
    QTest::newRow("success gives the length in bytes") << K::Names << "Иванов" << 2 << 64 << 0
                                                       << 14;
    QTest::newRow("empty text") << K::Posts << "" << 3 << 64 << 0 << 0;
    // A null buffer returns -3 and still reports the needed size: the instrumental "отделом" is 7
    // letters, 14 bytes.
    QTest::newRow("size query without a buffer") << K::Departments << "отдел" << 5 << 0 << -3
                                                 << 14;
    // Returns -4; the 0 in sizeAfter is never checked because withSize is false.
    QTest::newRow("no size pointer") << K::Names << "Иванов" << 1 << noSizePointer << -4 << 0;
}

void tst_PadegContract::resultCodes()
{
    QFETCH(GoldSet::Kind, kind);
    QFETCH(QString, text);
    QFETCH(int, padeg);
    QFETCH(int, bufferSize);
    const QByteArray input = text.toUtf8();
    // The buffer is 64 bytes, and rows only pass 64 or a non-positive size, so the export is never
    // told it has more than exists.
    std::vector<char> buffer(64, sentinel);
    int32_t size = bufferSize;
    const bool withSize = bufferSize != noSizePointer;
    const int32_t code = GoldSet::function(kind)(input.constData(), padeg,
                                                 bufferSize > 0 ? buffer.data() : nullptr,
                                                 withSize ? &size : nullptr);
    QTEST(int(code), "code");
    if (withSize)
        QTEST(int(size), "sizeAfter");
}

void tst_PadegContract::bufferBoundary_data()
{
    QTest::addColumn<GoldSet::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("padeg");
    QTest::addColumn<QString>("expected");
    using K = GoldSet::Kind;
    QTest::newRow("full name, instrumental") << K::Names << "Петров Иван Сидорович" << 5
                                             << "Петровым Иваном Сидоровичем";
    QTest::newRow("post, genitive") << K::Posts << "главный бухгалтер" << 2
                                    << "главного бухгалтера";
    QTest::newRow("department, dative") << K::Departments << "бухгалтерия" << 3
                                        << "бухгалтерии";
    QTest::newRow("latin letters") << K::Names << "Smith John" << 6 << "Smith John";
}

void tst_PadegContract::bufferBoundary()
{
    QFETCH(GoldSet::Kind, kind);
    QFETCH(QString, text);
    QFETCH(int, padeg);
    QFETCH(QString, expected);
    const QByteArray input = text.toUtf8();
    // needed is the expected result's byte length. The first call gets exactly that capacity in a
    // buffer one byte longer, so the spare last byte reveals a written terminating zero.
    const auto needed = static_cast<int32_t>(expected.toUtf8().size());
    const PadegFunction function = GoldSet::function(kind);

    std::vector<char> buffer(static_cast<size_t>(needed) + 1, sentinel);
    int32_t size = needed;
    QCOMPARE(int(function(input.constData(), padeg, buffer.data(), &size)), 0);
    QCOMPARE(size, needed);
    QCOMPARE(QString::fromUtf8(buffer.data(), size), expected);
    QCOMPARE(buffer.back(), sentinel); // no terminating zero written past the result

    std::fill(buffer.begin(), buffer.end(), sentinel);
    // One byte short: the call must return -3, report the full size, and leave every byte at the
    // sentinel.
    size = needed - 1;
    QCOMPARE(int(function(input.constData(), padeg, buffer.data(), &size)), -3);
    QCOMPARE(size, needed);
    QVERIFY(std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == sentinel; }));
}

void tst_PadegContract::textsKeptAsWritten_data()
{
    QTest::addColumn<GoldSet::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("padeg");
    QTest::addColumn<QString>("expected");
    using K = GoldSet::Kind;
    // Runs of blanks, tabs and leading or trailing blanks must come back in place, with only the
    // words declined.
    QTest::newRow("blanks and tabs") << K::Names << " Иванов  Иван\tИванович " << 3
                                     << " Иванову  Ивану\tИвановичу ";
    QTest::newRow("nominative unchanged") << K::Names << "иВАНОВ иван" << 1 << "иВАНОВ иван";
    QTest::newRow("capitals letter by letter") << K::Names << "МакДональд Иван" << 2
                                               << "МакДональда Ивана";
    // The expected phrase is unchanged in the genitive.
    QTest::newRow("abbreviation heads nothing") << K::Departments << "ОМТС управления" << 2
                                                << "ОМТС управления";
    QTest::newRow("digits end the phrase") << K::Posts << "инженер 1 категории" << 5
                                           << "инженером 1 категории";
}

void tst_PadegContract::textsKeptAsWritten()
{
    QFETCH(GoldSet::Kind, kind);
    QFETCH(QString, text);
    QFETCH(int, padeg);
    // decline turns an error code into "<code N>", so an export error shows as a mismatch naming
    // the code.
    QTEST(GoldSet::decline(GoldSet::function(kind), text, padeg), "expected");
}

// Creates no application object; these calls need neither GUI nor event loop.
QTEST_APPLESS_MAIN(tst_PadegContract)
#include "tst_padegcontract.moc"
