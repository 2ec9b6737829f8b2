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

private:
    Rpt::FunctionRegistry m_registry;
    Reports::TFunctions m_functions;
};

void tst_ReportFunctions::initTestCase()
{
    for (const Reports::ScriptFunction &function : Reports::TFunctions::functions()) {
        m_registry.registerFunction(
            {function.name, function.declaration, Reports::TFunctions::category(),
             function.description},
            [this](const QString &name, const QVariantList &args) {
                return m_functions.CallMethod(name, args);
            });
    }
}

void tst_ReportFunctions::listed()
{
    QCOMPARE(m_registry.categories(), QStringList{"Функции Брелькова"});
    const QList<Rpt::FunctionInfo> listed = m_registry.functions("Функции Брелькова");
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
    QTest::newRow("bad argument") << "[IntegerInWords('много', true)]" << "";
}

void tst_ReportFunctions::calledFromTemplate()
{
    QFETCH(QString, band);
    QFETCH(QString, text);
    Rpt::Report report;
    report.setFunctionRegistry(&m_registry);
    Rpt::ReportTemplate t;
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

QTEST_MAIN(tst_ReportFunctions)
#include "tst_reportfunctions.moc"
