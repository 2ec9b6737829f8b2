/*
 * Tests PadegLibrary, which loads a declension library from the first candidate path that works
 * and calls one of its exports to put a name, post or department into a grammatical case. The
 * instance loads on first use. A missing library gives a silent ScriptError. A missing export or a
 * bad result code gives a Message error with Russian text. Results that do not fit are retried
 * with the length the library asks for, within a bounded number of calls. The fake library reads
 * the text it receives as a command, so rows can provoke each result code and buffer request.
 */
#include "reports/PadegLibrary.h"
#include "reports/ScriptError.h"

#include <QtTest>

#include <optional>

using namespace Reports;
using Export = PadegLibrary::Export;

// The declension wrapper with the real library, a missing one and a fake lacking an export.
class tst_PadegLibrary : public QObject
{
    Q_OBJECT

private slots:
    void presentLibrary_data();
    void presentLibrary();
    void absentLibrary();
    void laterLocation();
    void missingExport();
    void resultCodes_data();
    void resultCodes();
    void bufferRoom_data();
    void bufferRoom();
    void endlessAskingForRoom_data();
    void endlessAskingForRoom();
};

// Export has to be registered as a metatype before QTest can use it as a column type.
Q_DECLARE_METATYPE(Reports::PadegLibrary::Export)

namespace {

QString realLibrary()
{
    // VIRDA_PADEG_DIR comes from the build, and the path has no file suffix, so QLibrary adds the
    // platform's own.
    return QStringLiteral(VIRDA_PADEG_DIR "/padeg");
}

QString fakeLibrary()
{
    return QStringLiteral(VIRDA_FAKE_PADEG_DIR "/padeg");
}

// Turns a thrown ScriptError into a value that rows can inspect, and gives an empty optional when
// decline returns normally.
std::optional<ScriptError> errorOf(PadegLibrary &library, Export which, const QString &text,
                                   int padeg)
{
    try {
        library.decline(which, text, padeg);
    } catch (const ScriptError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

void tst_PadegLibrary::presentLibrary_data()
{
    QTest::addColumn<Export>("which");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("padeg");
    QTest::addColumn<QString>("declined");
    // 12 bytes longer than the nominative in UTF-8
    QTest::newRow("full name grown past input + 10 bytes")
        << Export::FullName << "Петров Иван Сидорович" << 5 << "Петровым Иваном Сидоровичем";
    QTest::newRow("post") << Export::Appointment << "главный бухгалтер" << 2
                          << "главного бухгалтера";
    QTest::newRow("department") << Export::Office << "бухгалтерия" << 5 << "бухгалтерией";
    QTest::newRow("empty text") << Export::FullName << "" << 3 << "";
}

void tst_PadegLibrary::presentLibrary()
{
    QFETCH(Export, which);
    QFETCH(QString, text);
    QFETCH(int, padeg);
    // A fresh instance per row shows that construction alone does not load the library and that
    // the first decline does.
    PadegLibrary library({realLibrary()});
    QVERIFY(!library.isLoaded());
    QTEST(library.decline(which, text, padeg), "declined");
    QVERIFY(library.isLoaded());
}

void tst_PadegLibrary::absentLibrary()
{
    PadegLibrary library({QStringLiteral("/nonexistent/folder/padeg")});
    // The second attempt checks that a failed load is tried again, fails in the same silent way
    // and leaves the instance unloaded.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto error = errorOf(library, Export::FullName, QStringLiteral("Иванов"), 2);
        QVERIFY(error);
        QVERIFY(error->isSilent());
        QVERIFY(error->userText().isEmpty());
        QVERIFY(!library.isLoaded());
    }
}

void tst_PadegLibrary::laterLocation()
{
    PadegLibrary library({QStringLiteral("/nonexistent/folder/padeg"), realLibrary()});
    QCOMPARE(library.decline(Export::Office, QStringLiteral("отдел кадров"), 6),
             QStringLiteral("отделе кадров"));
}

void tst_PadegLibrary::missingExport()
{
    PadegLibrary library({fakeLibrary()});
    const auto error = errorOf(library, Export::Appointment, QStringLiteral("директор"), 2);
    QVERIFY(error);
    QCOMPARE(error->kind(), ScriptError::Kind::Message);
    QCOMPARE(error->userText(),
             QStringLiteral("Функция 'GetAppointmentPadeg' в библиотеке PADEG.DLL не найдена"));
    // A missing export does not spoil the instance, because another export of the same library
    // still works afterwards.
    QCOMPARE(library.decline(Export::FullName, QStringLiteral("Иванов"), 2),
             QStringLiteral("fake:Иванов:2"));
}

void tst_PadegLibrary::resultCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("-1") << "code:-1" << "Недопустимое значение падежа";
    QTest::newRow("-2") << "code:-2" << "Недопустимое значение рода";
    // Even when the library reports -3 without saying how much room it needs, the message is still
    // the -3 buffer message.
    QTest::newRow("-3 without the length needed") << "silent-grow:500"
                                                  << "Размер буфера недостаточен для "
                                                     "размещения результата преобразования ФИО";
    QTest::newRow("-3") << "code:-3"
                        << "Размер буфера недостаточен для размещения результата "
                           "преобразования ФИО";
    QTest::newRow("other negative") << "code:-7" << "Неизвестный код ошибки: -7";
    QTest::newRow("positive") << "code:12" << "Неизвестный код ошибки: 12";
}

void tst_PadegLibrary::resultCodes()
{
    QFETCH(QString, text);
    PadegLibrary library({fakeLibrary()});
    const auto error = errorOf(library, Export::Office, text, 1);
    QVERIFY(error);
    QCOMPARE(error->kind(), ScriptError::Kind::Message);
    QTEST(error->userText(), "message");
}

void tst_PadegLibrary::bufferRoom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("another try with the length the library needs")
        << "grow:300" << QString(300, u'x');
    // The result is taken at exactly the length the library returned, with nothing cut off and
    // nothing extra.
    QTest::newRow("result exactly the length returned") << "grow:3" << "xxx";
}

void tst_PadegLibrary::bufferRoom()
{
    QFETCH(QString, text);
    PadegLibrary library({fakeLibrary()});
    QTEST(library.decline(Export::FullName, text, 1), "result");
}

// A library that keeps asking for a larger buffer, or for an absurd one, gets a bounded number
// of calls and then the message of its code; no buffer past the bound is ever allocated.
void tst_PadegLibrary::endlessAskingForRoom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("calls");
    QTest::newRow("asks for one byte more each time") << "greedy:1" << PadegLibrary::maxAttempts;
    QTest::newRow("asks for more than any text needs") << "huge" << 1;
}

void tst_PadegLibrary::endlessAskingForRoom()
{
    QFETCH(QString, text);
    PadegLibrary library({fakeLibrary()});
    // Loading the same file through QLibrary reaches the module the wrapper uses, so
    // FakePadegCalls counts the wrapper's calls into it.
    QLibrary fake(fakeLibrary());
    QVERIFY(fake.load());
    using Calls = int32_t (*)();
    const auto calls = reinterpret_cast<Calls>(fake.resolve("FakePadegCalls"));
    QVERIFY(calls);
    // The counter is read once before the decline, so that the final read is compared only with
    // the calls this decline made.
    calls();
    const auto error = errorOf(library, Export::FullName, text, 2);
    QVERIFY(error);
    QCOMPARE(error->userText(),
             QStringLiteral("Размер буфера недостаточен для размещения результата "
                            "преобразования ФИО"));
    QTEST(int(calls()), "calls");
}

QTEST_GUILESS_MAIN(tst_PadegLibrary)
#include "tst_padeglibrary.moc"
