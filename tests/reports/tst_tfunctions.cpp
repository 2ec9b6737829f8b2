/*
 * Tests the dispatcher that runs report script functions by upper-case name. It covers their
 * listed declarations and each function's results with numeric, text and date arguments. It also
 * checks what unknown names return, which bad arguments raise a conversion error naming the value,
 * and how the declension library's own errors and its absence surface. Most tests build functions
 * over one shared library from the build folder and a fixed today, so period results stay stable.
 */
#include "reports/PadegLibrary.h"
#include "reports/ScriptError.h"
#include "reports/TFunctions.h"

#include <QtTest>

#include <optional>

using namespace Reports;

class tst_TFunctions : public QObject
{
    Q_OBJECT

private slots:
    void registration();
    void everyRegisteredFunctionDispatches();
    void dispatch_data();
    void dispatch();
    void unknownNames_data();
    void unknownNames();
    void conversionErrors_data();
    void conversionErrors();
    void declensionErrorPassesThrough();
    void absentLibraryLeavesOtherFunctions();

private:
    // Fixed clock passed to TFunctions, so Srok counts its period up to a known day.
    static QDate today() { return QDate(2024, 6, 20); }
};

namespace {

// One library object for the whole run, created on first use because it is a function-local
// static.
PadegLibrary &realLibrary()
{
    static PadegLibrary library({QStringLiteral(VIRDA_PADEG_DIR "/padeg")});
    return library;
}

// Makes the call and returns the ScriptError it throws, or nothing when it returns normally; other
// exceptions pass through.
std::optional<ScriptError> errorOf(const TFunctions &functions, const QString &name,
                                   const QVariantList &args)
{
    try {
        functions.CallMethod(name, args);
    } catch (const ScriptError &error) {
        return error;
    }
    return std::nullopt;
}

// Arguments each function accepts, chosen by its mixed-case name. The names not matched, the three
// declension functions, get a text and a case number.
QVariantList sampleArguments(const QString &name)
{
    if (name == u"MoneyToStr" || name == u"OddDigits")
        return {12};
    if (name == u"IntegerInWords")
        return {12, false};
    if (name == u"Srok")
        return {QDate(2020, 1, 1)};
    return {QStringLiteral("директор"), 2};
}

} // namespace

void tst_TFunctions::registration()
{
    QCOMPARE(TFunctions::category(), QStringLiteral("Функции Брелькова"));
    QStringList names;
    for (const ScriptFunction &function : TFunctions::functions()) {
        const QString start = QStringLiteral("function ") + function.name + u'(';
        // Each declaration begins with the keyword, the exact name and an opening bracket.
        QVERIFY(function.declaration.startsWith(start));
        QVERIFY(!function.description.isEmpty());
        names.append(function.name);
    }
    QCOMPARE(names, QStringList({"MoneyToStr", "IntegerInWords", "OddDigits", "FIOPadeg",
                                 "PostPadeg", "Srok", "OfficePadeg"}));
}

void tst_TFunctions::everyRegisteredFunctionDispatches()
{
    const TFunctions functions(realLibrary(), &today);
    for (const ScriptFunction &function : TFunctions::functions()) {
        // Called with the upper-cased name, the form the dispatcher matches; an invalid result
        // would mean a function is registered but not dispatched.
        const QVariant result = functions.CallMethod(function.name.toUpper(),
                                                     sampleArguments(function.name));
        QVERIFY2(result.isValid(), qPrintable(function.name));
    }
}

void tst_TFunctions::dispatch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("result");
    const QDate march15(2020, 3, 15);
    const double march15Days = QDate(1899, 12, 30).daysTo(march15);
    QTest::newRow("money") << "MONEYTOSTR" << QVariantList{1234.5}
                           << "Одна тысяча двести тридцать четыре рубля 50 копеек";
    QTest::newRow("money as text") << "MONEYTOSTR" << QVariantList{"101.01"}
                                   << "Сто один рубль 01 копейка";
    QTest::newRow("integer, feminine") << "INTEGERINWORDS" << QVariantList{21, true}
                                       << "двадцать одна";
    // 22.5 rounds to the even 22, not to 23.
    QTest::newRow("integer from a fraction, half to even")
        << "INTEGERINWORDS" << QVariantList{22.5, false} << "двадцать два";
    // The number and the gender flag may both come as text, here 1000 and False.
    QTest::newRow("integer and gender as texts") << "INTEGERINWORDS"
                                                 << QVariantList{"1000", "False"}
                                                 << "одна тысяча";
    QTest::newRow("odd digits") << "ODDDIGITS" << QVariantList{5} << "0005";
    // A value wider than 32 bits must come through whole.
    QTest::newRow("odd digits, 64 bits") << "ODDDIGITS" << QVariantList{qint64(12345678901)}
                                         << "012345678901";
    QTest::newRow("full name") << "FIOPADEG" << QVariantList{"Иванов Иван Иванович", 2}
                               << "Иванова Ивана Ивановича";
    QTest::newRow("post") << "POSTPADEG" << QVariantList{"главный бухгалтер", 3}
                          << "главному бухгалтеру";
    QTest::newRow("department") << "OFFICEPADEG" << QVariantList{"бухгалтерия", 5}
                                << "бухгалтерией";
    QTest::newRow("period from a date") << "SROK" << QVariantList{march15} << "4 года 3 мес";
    // The same day given as a day count from the epoch computed above, or as dd.MM.yyyy text,
    // yields the same period.
    QTest::newRow("period from a day number") << "SROK" << QVariantList{march15Days}
                                              << "4 года 3 мес";
    QTest::newRow("period from a text") << "SROK" << QVariantList{"15.03.2020"}
                                        << "4 года 3 мес";
}

void tst_TFunctions::dispatch()
{
    QFETCH(QString, name);
    QFETCH(QVariantList, args);
    const TFunctions functions(realLibrary(), &today);
    QTEST(functions.CallMethod(name, args).toString(), "result");
}

void tst_TFunctions::unknownNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unregistered") << "FORMATDATE";
    // Matching is case-sensitive: a mixed-case name counts as unknown and returns an invalid value
    // rather than throwing.
    QTest::newRow("not upper case") << "MoneyToStr";
    QTest::newRow("empty") << "";
}

void tst_TFunctions::unknownNames()
{
    QFETCH(QString, name);
    const TFunctions functions(realLibrary(), &today);
    QVERIFY(!functions.CallMethod(name, {1234.5}).isValid());
}

void tst_TFunctions::conversionErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("money from a word") << "MONEYTOSTR" << QVariantList{"много"} << "много";
    QTest::newRow("negative money") << "MONEYTOSTR" << QVariantList{-5.0} << "-5";
    QTest::newRow("money with an exponent") << "MONEYTOSTR" << QVariantList{1e15} << "1E15";
    QTest::newRow("gender from a word") << "INTEGERINWORDS" << QVariantList{5, "женский"}
                                        << "женский";
    // Both arguments are bad and the error names the second, so the gender argument is converted
    // before the number.
    QTest::newRow("second argument read first") << "INTEGERINWORDS"
                                                << QVariantList{"пять", "да"} << "да";
    // An empty mention checks only the error kind, since every text contains it.
    QTest::newRow("integer out of range") << "INTEGERINWORDS" << QVariantList{3e10, false}
                                          << "";
    QTest::newRow("digits from a word") << "ODDDIGITS" << QVariantList{"12x"} << "12x";
    QTest::newRow("case from a word") << "FIOPADEG" << QVariantList{"Иванов", "два"} << "два";
    QTest::newRow("date from a word") << "SROK" << QVariantList{"вчера"} << "вчера";
    // An empty argument list raises a conversion error too.
    QTest::newRow("missing argument") << "MONEYTOSTR" << QVariantList{} << "";
}

void tst_TFunctions::conversionErrors()
{
    QFETCH(QString, name);
    QFETCH(QVariantList, args);
    QFETCH(QString, mentions);
    const TFunctions functions(realLibrary(), &today);
    const auto error = errorOf(functions, name, args);
    QVERIFY(error);
    QCOMPARE(error->kind(), ScriptError::Kind::Conversion);
    QVERIFY2(error->userText().contains(mentions), qPrintable(error->userText()));
}

void tst_TFunctions::declensionErrorPassesThrough()
{
    const TFunctions functions(realLibrary(), &today);
    const auto error = errorOf(functions, QStringLiteral("FIOPADEG"),
                               {QStringLiteral("Иванов Иван"), 9});
    QVERIFY(error);
    QCOMPARE(error->kind(), ScriptError::Kind::Message);
    QCOMPARE(error->userText(), QStringLiteral("Недопустимое значение падежа"));
}

void tst_TFunctions::absentLibraryLeavesOtherFunctions()
{
    PadegLibrary absent({QStringLiteral("/nonexistent/folder/padeg")});
    const TFunctions functions(absent, &today);
    const auto error = errorOf(functions, QStringLiteral("POSTPADEG"),
                               {QStringLiteral("директор"), 2});
    QVERIFY(error);
    // The declension function fails silently, while INTEGERINWORDS on the same object still works
    // and the library stays unloaded.
    QVERIFY(error->isSilent());
    QCOMPARE(functions.CallMethod(QStringLiteral("INTEGERINWORDS"), {2, true}).toString(),
             QStringLiteral("две"));
    QVERIFY(!absent.isLoaded());
}

QTEST_GUILESS_MAIN(tst_TFunctions)
#include "tst_tfunctions.moc"
