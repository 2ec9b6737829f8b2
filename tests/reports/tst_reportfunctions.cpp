/*
 * Checks that the report-side script functions, once registered with a report engine's function
 * registry, are listed under one category. It also checks that a report template can call them by
 * name with literal or variable arguments, and that a bad argument or an unloadable declension
 * library surfaces as a report error. initTestCase fills the shared registry before any other slot
 * runs, and listed and calledFromTemplate both depend on that. missingDeclensionLibrary builds its
 * own registry and functions around a library path that cannot load.
 */
#include "reports/PadegLibrary.h"
#include "reports/ReportFunctions.h"
#include "reports/TFunctions.h"

#include "platform/report/FunctionRegistry.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QtTest>

// The program's script functions registered with the report engine the way the reports
// library offers them, called from a report template.
class tst_ReportFunctions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listed();
    void calledFromTemplate_data();
    void calledFromTemplate();
    void missingDeclensionLibrary();

private:
    // Filled once in initTestCase and reused by listed and calledFromTemplate; each report only
    // points at it, so the registry must outlive those reports.
    Rpt::FunctionRegistry m_registry;
    Reports::TFunctions m_functions;
};

void tst_ReportFunctions::initTestCase()
{
    Reports::registerReportFunctions(m_registry, m_functions);
}

void tst_ReportFunctions::listed()
{
    QCOMPARE(m_registry.categories(), QStringList{"Функции Брелькова"});
    const QList<Rpt::FunctionInfo> listed = m_registry.functions("Функции Брелькова");
    // Seven entries, and the first must be MoneyToStr with its declaration and description, so the
    // listing keeps the registration order.
    QCOMPARE(listed.size(), 7);
    QCOMPARE(listed.first().declaration, "function MoneyToStr(d: double):string");
    QCOMPARE(listed.first().description, "Форматирует денежную сумму прописью");
}

void tst_ReportFunctions::calledFromTemplate_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("text");
    QTest::newRow("money in words")
        << "[MoneyToStr(1234.5)]" << "Одна тысяча двести тридцать четыре рубля 50 копеек";
    QTest::newRow("exact sum as argument")
        << "[MoneyToStr(сумма)]" << "Одна тысяча двести тридцать четыре рубля 50 копеек";
    QTest::newRow("female count") << "[IntegerInWords(2, true)]" << "две";
    // An empty expected text marks this row as an error case: calledFromTemplate then expects
    // prepare to throw instead of comparing printed text.
    QTest::newRow("bad argument") << "[IntegerInWords('много', true)]" << "";
}

void tst_ReportFunctions::calledFromTemplate()
{
    QFETCH(QString, band);
    QFETCH(QString, text);
    Rpt::Report report;
    report.setFunctionRegistry(&m_registry);
    Rpt::ReportTemplate t;
    // The template variable сумма holds the text 1234.5, so the second row passes the same sum
    // through a variable and must print the same words as the literal row.
    t.variables = {{"сумма", "1234.5"}};
    t.bands = {{Rpt::BandType::ReportTitle, "Title", {}, {}, {}, false, band, 1}};
    report.setReportTemplate(t);
    if (text.isEmpty()) {
        try {
            report.prepare();
            QFAIL("a bad argument passed");
        } catch (const Rpt::ReportError &error) {
            QVERIFY2(error.userText().contains(
                         "Ошибка в функции IntegerInWords: «много» не является числом"),
                     qPrintable(error.userText()));
        }
        return;
    }
    report.prepare();
    QCOMPARE(report.toPlainText().trimmed(), text);
}

// Without the declension library a report declining a name ends silently; the functions
// that need no library keep working in the same run.
void tst_ReportFunctions::missingDeclensionLibrary()
{
    // A search path that cannot exist, so the library never loads; the functions object below is
    // built over it instead of the library used elsewhere.
    Reports::PadegLibrary missing({QStringLiteral("/nonexistent/padeg")});
    const Reports::TFunctions functions(missing);
    Rpt::FunctionRegistry registry;
    Reports::registerReportFunctions(registry, functions);
    Rpt::Report report;
    report.setFunctionRegistry(&registry);
    Rpt::ReportTemplate t;
    t.bands = {{Rpt::BandType::ReportTitle, "Title", {}, {}, {}, false,
                "[FIOPadeg('Иванов Иван Иванович', 3)]", 1}};
    report.setReportTemplate(t);
    try {
        report.prepare();
        QFAIL("the report ran without the library");
    } catch (const Rpt::ReportError &error) {
        // A silent error stops the report without a message for the user, and no page is produced.
        QVERIFY(error.isSilent());
    }
    QCOMPARE(report.pageCount(), 0);
    // The same report object is reused after the failed run: a template that uses only functions
    // needing no library must still prepare and print.
    t.bands.first().text = "[OddDigits(7)] [IntegerInWords(21, true)]";
    report.setReportTemplate(t);
    report.prepare();
    // OddDigits pads 7 to four digits, and IntegerInWords with the feminine flag gives the
    // feminine form of 21.
    QCOMPARE(report.toPlainText().trimmed(), "0007 двадцать одна");
    QVERIFY(!missing.isLoaded());
}

QTEST_MAIN(tst_ReportFunctions)
#include "tst_reportfunctions.moc"
