/*
 * Runs reports built from in-memory templates through Report, checking what the script side
 * yields. Each test either evaluates a variable or prepares a one-band template and reads back its
 * plain text. init() refills the shared FunctionRegistry before every test with five functions
 * that all route to one dispatch lambda. That lambda logs each call into m_calls as
 * NAME(type:value,...), so tests check both the output and the exact calls and argument types that
 * reached the host. Failures are inspected through ReportError: its template line, its user text,
 * and whether it is silent or an interruption.
 */
#include "platform/report/FunctionRegistry.h"
#include "platform/report/Interruption.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include "platform/db/Decimal.h"

#include <QtTest>

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace Rpt;

// Script side of a report without a database: variables as expressions, registered
// functions reaching their one dispatch, the script's own functions and its errors.
class tst_ReportScript : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function, so changes made by registry() never reach the
    // later tests.
    void init();
    void variables_data();
    void variables();
    void badVariable_data();
    void badVariable();
    void registry();
    void functionCalls_data();
    void functionCalls();
    void scriptErrors_data();
    void scriptErrors();
    void textExpressions_data();
    void textExpressions();
    void silentAbort_data();
    void silentAbort();
    void interruption_data();
    void interruption();

private:
    // Prepares a one-band report with the given band text and script and returns its plain text
    // without surrounding whitespace.
    QString render(const QString &bandText, const QString &script = {});

    // Every Report in these tests holds only a pointer to this registry, set through
    // setFunctionRegistry, so it must outlive each local Report.
    FunctionRegistry m_functions;
    // Log of host calls in the order they happened, reset in init(); textExpressions expects it to
    // stay empty.
    QStringList m_calls;
};

void tst_ReportScript::init()
{
    m_functions.clear();
    m_calls.clear();
    // Names arrive upper-cased whatever spelling the script used: Twice(21) is logged as
    // TWICE(qlonglong:21), so each branch compares against capitals.
    const auto dispatch = [this](const QString &name, const QVariantList &args) -> QVariant {
        QStringList shown;
        for (const QVariant &arg : args)
            shown.append(QStringLiteral("%1:%2").arg(arg.typeName(), arg.toString()));
        m_calls.append(name + QLatin1Char('(') + shown.join(QLatin1Char(',')) + QLatin1Char(')'));
        if (name == "TWICE")
            return args.value(0).toDouble() * 2;
        if (name == "GREET")
            return QStringLiteral("Здравствуйте, %1!").arg(args.value(0).toString());
        if (name == "FAIL")
            throw std::runtime_error("нет такой фирмы");
        if (name == "STOP")
            throw ReportError::aborted();
        // An invalid result prints as nothing, so "[Nothing()]-" renders just "-".
        return QVariant();
    };
    // Registration order fixes category order, Числа then Тексты, and the function order that
    // registry() checks.
    m_functions.registerFunction({"Twice", "function Twice(x: double): double", "Числа",
                                  "Удваивает число"}, dispatch);
    m_functions.registerFunction({"Greet", "function Greet(s: string): string", "Тексты",
                                  "Приветствие"}, dispatch);
    m_functions.registerFunction({"Fail", "function Fail: string", "Тексты", "Ошибка"},
                                 dispatch);
    m_functions.registerFunction({"Stop", "function Stop: string", "Тексты", ""}, dispatch);
    m_functions.registerFunction({"Nothing", "function Nothing: variant", "Тексты", ""},
                                 dispatch);
}

QString tst_ReportScript::render(const QString &bandText, const QString &script)
{
    Report report;
    report.setFunctionRegistry(&m_functions);
    ReportTemplate t;
    t.script = script;
    t.scriptLine = 3;
    // Both names coexist and the script sees them as separate identifiers: Фирма gives the text
    // and фирма the number 12, so Twice(фирма) prints 24.
    t.variables = {{"фирма", "12"}, {"Фирма", "'ООО Ромашка'"}};
    t.bands = {{BandType::ReportTitle, "Title", {}, {}, {}, false, bandText, 20}};
    report.setReportTemplate(t);
    report.prepare();
    // toPlainText ends with a newline ("Готово\n" in interruption), which trimmed() drops.
    return report.toPlainText().trimmed();
}

void tst_ReportScript::variables_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("value");
    // A variable holds an expression, not a literal value: text needs quotes, and numbers come
    // back typed.
    QTest::newRow("text in quotes") << "'ООО Ромашка'" << QVariant("ООО Ромашка");
    QTest::newRow("digits in quotes stay text") << "'7704'" << QVariant("7704");
    // Whole numbers come back as qlonglong and fractions as double, so the expected values use
    // 12LL and 1500.75.
    QTest::newRow("whole number") << "12" << QVariant(12LL);
    QTest::newRow("fraction") << "1500.75" << QVariant(1500.75);
    QTest::newRow("expression") << "3 * 4" << QVariant(12LL);
    // месяцев is set to "3" below, so this evaluates 3 + 1 = 4.
    QTest::newRow("other variable") << "месяцев + 1" << QVariant(4LL);
    QTest::newRow("empty text") << "''" << QVariant("");
    // half comes from the template script, so variable values can call script functions: 9 / 2 =
    // 4.5.
    QTest::newRow("script function") << "half(9)" << QVariant(4.5);
}

void tst_ReportScript::variables()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, value);
    Report report;
    report.setFunctionRegistry(&m_functions);
    ReportTemplate t;
    // The script must be in place before variableValue so that half(9) resolves.
    t.script = "function half(x) { return x / 2; }";
    report.setReportTemplate(t);
    report.setVariable("месяцев", "3");
    report.setVariable("Значение", expression);
    // The name is set as "Значение" and read as "значение", so lookup ignores case; variable()
    // returns the expression text unchanged.
    QCOMPARE(report.variable("значение"), expression);
    QCOMPARE(report.variableValue("значение"), value);
}

void tst_ReportScript::badVariable_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("says");
    // Unquoted text is parsed as code and refused, never taken as a string.
    QTest::newRow("text without quotes") << "ООО Ромашка" << "SyntaxError";
    QTest::newRow("unknown name") << "нетТакой + 1" << "ReferenceError";
    QTest::newRow("unclosed quote") << "'ООО" << "SyntaxError";
}

void tst_ReportScript::badVariable()
{
    QFETCH(QString, expression);
    QFETCH(QString, says);
    Report report;
    report.setVariable("Фирма", expression);
    try {
        report.variableValue("Фирма");
        QFAIL("a bad expression gave a value");
    } catch (const ReportError &error) {
        // The message names the variable as it was set, before the script engine's own error text.
        QVERIFY2(error.userText().startsWith("Ошибка в значении переменной «Фирма»: "),
                 qPrintable(error.userText()));
        QVERIFY2(error.userText().contains(says), qPrintable(error.userText()));
    }
    // The report does not run either.
    QVERIFY_THROWS_EXCEPTION(ReportError, report.prepare());
    QCOMPARE(report.pageCount(), 0);
}

void tst_ReportScript::registry()
{
    // Categories are listed in order of first registration; four of the five functions are in
    // Тексты.
    QCOMPARE(m_functions.categories(), QStringList({"Числа", "Тексты"}));
    QCOMPARE(m_functions.functions("Тексты").size(), 4);
    QCOMPARE(m_functions.functions().at(0).declaration, "function Twice(x: double): double");
    // The lower-case name replaces the existing Twice in its place rather than adding a sixth
    // entry: the count stays 5 and index 0 now holds the new declaration.
    m_functions.registerFunction({"twice", "function twice(x: integer): integer", "Числа", ""},
                                 {});
    QCOMPARE(m_functions.functions().size(), 5);
    QCOMPARE(m_functions.functions().at(0).declaration, "function twice(x: integer): integer");
    // Removal also ignores case, while Greet stays reachable as "greet".
    m_functions.unregisterFunction("TWICE");
    QVERIFY(!m_functions.contains("Twice"));
    QVERIFY(m_functions.contains("greet"));
}

void tst_ReportScript::functionCalls_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("number") << "[Twice(21)]" << "42" << QStringList{"TWICE(qlonglong:21)"};
    QTest::newRow("variables as arguments")
        << "[Greet(Фирма)] [Twice(фирма)]" << "Здравствуйте, ООО Ромашка! 24"
        << QStringList{"GREET(QString:ООО Ромашка)", "TWICE(qlonglong:12)"};
    // The format applies a decimal comma, so 0.25 * 2 prints as "0,500".
    QTest::newRow("fraction and format") << "[Twice(0.25):0.000]" << "0,500"
                                          << QStringList{"TWICE(double:0.25)"};
    // both() in the script calls the registered Greet and Twice; the integer 2 still reaches the
    // host as qlonglong.
    QTest::newRow("from the script") << "[both('x')]" << "Здравствуйте, x! 4"
                                     << QStringList{"GREET(QString:x)", "TWICE(qlonglong:2)"};
    QTest::newRow("no result") << "[Nothing()]-" << "-" << QStringList{"NOTHING()"};
    // A value too large for the format falls back to plain number text, 2e+300.
    QTest::newRow("number beyond a format") << "[Twice(1e300):#,##0.00]" << "2e+300"
                                            << QStringList{"TWICE(double:1e+300)"};
    // Pure script arithmetic never reaches the host, so no call is logged, and division by zero
    // prints "inf" despite the format.
    QTest::newRow("infinity with a format") << "[1 / 0:0.00]" << "inf" << QStringList{};
    // The band's own tags are markup, but a function's result is escaped, so "<i>" shows literally
    // in the plain text.
    QTest::newRow("html escaped") << "<b>[Greet('<i>')]</b>" << "Здравствуйте, <i>!"
                                  << QStringList{"GREET(QString:<i>)"};
}

void tst_ReportScript::functionCalls()
{
    QFETCH(QString, band);
    QFETCH(QString, text);
    QFETCH(QStringList, calls);
    QCOMPARE(render(band, "function both(s) {\n  return Greet(s) + ' ' + Twice(2);\n}"), text);
    // Calls must be logged in the order the placeholders appear in the band.
    QCOMPARE(m_calls, calls);
}

void tst_ReportScript::scriptErrors_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("band");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("says");
    const QString script = "// helpers\nfunction total(x) {\n  return x + missing;\n}\n";
    QTest::newRow("syntax error in the script")
        << "var a = 1;\nvar b = ;\n" << "[a]" << 4 << QStringList{"строка 4", "SyntaxError"};
    QTest::newRow("script statement throws")
        << "\n\nthrow new Error('стоп');\n" << "[1]" << 5 << QStringList{"строка 5", "стоп"};
    QTest::newRow("script function fails in a band")
        << script << "<p>\n[total(1)]</p>" << 21
        << QStringList{"total(1)", "«Title»", "строка 21", "скрипте отчета, строка 5",
                       "missing"};
    // The placeholder sits two lines into the band, so 20 + 2 = 22.
    QTest::newRow("bad expression in a band")
        << script << "<p>\n\n[1 +* 2]</p>" << 22
        << QStringList{"1 +* 2", "строка 22", "SyntaxError"};
    // This name is not one of the report's variables, so it is a ReferenceError at the band's
    // first line.
    QTest::newRow("unknown name in a band")
        << script << "[фирмa.NAME]" << 20 << QStringList{"строка 20", "ReferenceError"};
    QTest::newRow("registered function fails")
        << script << "[Fail()]" << 20 << QStringList{"Ошибка в функции Fail: нет такой фирмы"};
}

void tst_ReportScript::scriptErrors()
{
    QFETCH(QString, script);
    QFETCH(QString, band);
    QFETCH(int, line);
    QFETCH(QStringList, says);
    try {
        render(band, script);
        QFAIL("the report ran");
    } catch (const ReportError &error) {
        // line() is the template line, after the scriptLine or band offset has been applied.
        QCOMPARE(error.line(), line);
        for (const QString &part : says)
            QVERIFY2(error.userText().contains(part), qPrintable(error.userText()));
    }
}

void tst_ReportScript::textExpressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "7704";
    QTest::newRow("empty") << "";
    QTest::newRow("quote") << "ООО «O'Brien»";
    QTest::newRow("breaking out") << "'); Fail(); ('";
    // Backslash, quote, newline, carriage return and U+2028 all end or alter a script string
    // unless textExpression escapes them.
    QTest::newRow("backslash and lines") << "a\\'b\nc\r\u2028d";
}

// A text passed as a variable stays that text, whatever characters it holds.
void tst_ReportScript::textExpressions()
{
    QFETCH(QString, text);
    Report report;
    report.setFunctionRegistry(&m_functions);
    // textExpression turns raw text into a quoted expression that evaluates back to that same
    // text.
    report.setVariable("акт", textExpression(text));
    QCOMPARE(report.variableValue("акт").toString(), text);
    // No logged call shows that "'); Fail(); ('" stayed text and did not run Fail.
    QVERIFY(m_calls.isEmpty());
}

void tst_ReportScript::silentAbort_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("band");
    QTest::newRow("in a band") << QString() << "[Greet('x')] [Stop()]";
    QTest::newRow("caught by the script")
        << "function safe() { try { return Stop(); } catch (e) { return 'поймано'; } }\n"
        << "[safe()]";
    QTest::newRow("in the script itself") << "Stop();\n" << "[1]";
}

// A function's silent abort ends the report without a message, whatever the script does
// about it; the next report runs normally.
void tst_ReportScript::silentAbort()
{
    QFETCH(QString, script);
    QFETCH(QString, band);
    try {
        render(band, script);
        QFAIL("the report ran");
    } catch (const ReportError &error) {
        QVERIFY(error.isSilent());
        QVERIFY(error.userText().isEmpty());
    }
    // Only the safe() script is reused: the "in the script itself" script calls Stop when it
    // loads, so it would abort again.
    QCOMPARE(render("[Greet('Анна')]", script.contains("safe") ? script : QString()),
             "Здравствуйте, Анна!");
}

void tst_ReportScript::interruption_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("band");
    QTest::addColumn<bool>("variable"); // asked for a variable's value, else prepared
    // An endless loop wrapped in a function that is called at once, usable as a single expression.
    const QString endless = "(function(){while(true){}})()";
    QTest::newRow("script") << "for (;;) {}" << "<p>x</p>" << false;
    QTest::newRow("placeholder") << "" << "<p>[" + endless + "]</p>" << false;
    // Interruption must get through the script's own try/catch, or this inner loop would restart
    // forever.
    QTest::newRow("a script that catches every error")
        << "function f() { for (;;) { try { for (;;) {} } catch (e) {} } }"
        << "<p>[f()]</p>" << false;
    // Evaluates the endless variable through variableValue instead of preparing the report.
    QTest::newRow("variable") << "" << "<p>x</p>" << true;
}

// A script that never returns ends when another thread interrupts it; the report then has
// no pages, and the next preparation runs once the interruption is reset.
void tst_ReportScript::interruption()
{
    QFETCH(QString, script);
    QFETCH(QString, band);
    QFETCH(bool, variable);
    ReportTemplate t;
    t.script = script;
    t.bands = {{BandType::ReportTitle, "Title", {}, {}, {}, false, band, 0}};
    Report report;
    report.setFunctionRegistry(&m_functions);
    report.setReportTemplate(t);
    // prepare also evaluates variables, so the endless value is set only for the variable row;
    // other rows use "1".
    report.setVariable("вечно", variable ? "(function(){while(true){}})()" : "1");
    Interruption interruption;
    // whether the interruption comes before or during the script, the run ends the same way
    std::thread other([&interruption] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        interruption.interrupt(Interruption::Reason::Cancelled);
    });
    try {
        if (variable)
            report.variableValue("вечно", &interruption);
        else
            report.prepare(PrepareControl::interruptible(&interruption));
        // The thread must be joined on both paths before it is destroyed, or std::thread's
        // destructor ends the program.
        other.join();
        QFAIL("the script was not interrupted");
    } catch (const ReportError &error) {
        other.join();
        QVERIFY(error.isInterrupted());
        QCOMPARE(error.userText(), "Подготовка отчета прервана");
    }
    // The interruption keeps its reason after the run has ended.
    QCOMPARE(interruption.reason(), Interruption::Reason::Cancelled);
    QCOMPARE(report.pageCount(), 0);

    t.script.clear();
    t.bands[0].text = "<p>Готово</p>";
    report.setReportTemplate(t);
    report.setVariable("вечно", "1");
    // The interruption is still set, so even a template with no script fails at once.
    QVERIFY_THROWS_EXCEPTION(ReportError, report.prepare(PrepareControl::interruptible(&interruption)));
    // Only after reset() does a run with the same Interruption prepare normally.
    interruption.reset();
    report.prepare(PrepareControl::interruptible(&interruption));
    QCOMPARE(report.toPlainText(), "Готово\n");
}

QTEST_MAIN(tst_ReportScript)
#include "tst_reportscript.moc"
