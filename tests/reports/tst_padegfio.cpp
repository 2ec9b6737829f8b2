#include "reports/PadegFio.h"
#include "reports/PadegLibrary.h"
#include "reports/ScriptError.h"

#include <QtTest>

using namespace Reports;

// The program's wrappers: this test sits next to the fake library, which answers
// "fake:<text>:<case>" and has no GetAppointmentPadeg.
class tst_PadegFio : public QObject
{
    Q_OBJECT

private slots:
    void notLoadedBeforeFirstUse();
    void loadsTheLibraryNextToTheProgram();
    void missingExportMessage();
    void bufferHasRoomForUtf8();
};

void tst_PadegFio::notLoadedBeforeFirstUse()
{
    QVERIFY(!PadegLibrary::instance().isLoaded());
}

void tst_PadegFio::loadsTheLibraryNextToTheProgram()
{
    QCOMPARE(GetFIOPadegFSAS(QStringLiteral("Иванов Иван"), 2),
             QStringLiteral("fake:Иванов Иван:2"));
    QCOMPARE(GetOfficePadeg(QStringLiteral("отдел"), 6), QStringLiteral("fake:отдел:6"));
    QVERIFY(PadegLibrary::instance().isLoaded());
}

void tst_PadegFio::missingExportMessage()
{
    try {
        GetAppointmentPadeg(QStringLiteral("директор"), 2);
        QFAIL("no error");
    } catch (const ScriptError &error) {
        QCOMPARE(error.userText(), QStringLiteral("Функция 'GetAppointmentPadeg' в библиотеке "
                                                  "PADEG.DLL не найдена"));
    }
}

// Every Cyrillic letter takes two bytes: the buffer offered is at least twice the input.
void tst_PadegFio::bufferHasRoomForUtf8()
{
    const QString text = QStringLiteral("size?Петром Ивановичем");
    const int offered = GetFIOPadegFSAS(text, 5).toInt();
    QVERIFY2(offered >= 2 * text.toUtf8().size(), qPrintable(QString::number(offered)));
}

QTEST_GUILESS_MAIN(tst_PadegFio)
#include "tst_padegfio.moc"
