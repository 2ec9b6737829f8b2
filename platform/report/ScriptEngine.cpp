/*
 * Wraps a QJSEngine for one report. Construction runs a helper factory with the bridge, keeps its
 * Decimal constructor and date helpers, installs SUM, COUNT, Page and TotalPages, and adds one
 * wrapper global per registered function. Expressions are compiled once per line and text into
 * parameterless functions and cached. Every run checks the interruption and the abort flag before
 * and after, and turns script errors into ReportError. Values cross through toScript and
 * fromScript, and script calls come back through the bridge into callFunction, sum and count,
 * which read the registry, the Totals and the data sources set from outside.
 */
#include "ScriptEngine.h"

#include "DataSource.h"
#include "FunctionRegistry.h"
#include "Interruption.h"
#include "ReportError.h"
#include "ReportTexts.h"
#include "ScriptBridge.h"
#include "Totals.h"

#include "platform/db/Decimal.h"

#include <QDateTime>
#include <QUrl>

#include <cmath>
#include <optional>

namespace Rpt {

namespace {

// Source names given to the JS engine; failureText compares an error's file against scriptFile to
// tell script failures from expression failures.
const QString scriptFile = QStringLiteral("script");
const QString expressionFile = QStringLiteral("expression");

// Not user text: the helpers every report script runs with.
const char helpers[] = R"JS(
(function (bridge) {
    function Decimal(text) { this.text = text; }
    Decimal.prototype.valueOf = function () { return Number(this.text); };
    Decimal.prototype.toString = function () { return this.text; };
    return {
        Decimal: Decimal,
        makeDate: function (y, m, d, h, n, s, ms) { return new Date(y, m - 1, d, h, n, s, ms); },
        dateParts: function (v) {
            return [v.getFullYear(), v.getMonth() + 1, v.getDate(), v.getHours(),
                    v.getMinutes(), v.getSeconds(), v.getMilliseconds()];
        },
        SUM: function (dataSet, field) { return bridge.sum(String(dataSet), String(field)); },
        COUNT: function (dataSet) { return bridge.count(String(dataSet)); },
        wrap: function (name) {
            return function () {
                return bridge.call(name, Array.prototype.slice.call(arguments));
            };
        }
    };
})
)JS";

// The scale is the count of digits after the point: "12.50" has its point at index 2 of 5
// characters, giving scale 2; "7" gives scale 0.
std::optional<Db::Decimal> parseDecimal(const QString &text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return Db::Decimal::parse(text, point < 0 ? 0 : int(text.size() - point - 1));
}

// Gives 0 when the source is null or lacks the field; sum() uses it as the scale of its zero
// result.
int columnScale(const DataSource *source, const QString &field)
{
    const int index = source ? source->fieldIndex(field) : -1;
    return index < 0 ? 0 : source->columns().at(index).scale;
}

} // namespace

ScriptEngine::ScriptEngine(const FunctionRegistry &functions, Interruption *interruption)
    : m_functions(functions)
    , m_interruption(interruption)
    , m_bridge(std::make_unique<ScriptBridge>(*this))
{
    installHelpers();
    // installFunctions calls m_wrap, which installHelpers sets, so the order matters.
    installFunctions();
    if (m_interruption)
        m_interruption->attach(&m_js);
}

ScriptEngine::~ScriptEngine()
{
    // Detached in the body, while m_js still exists; members are destroyed only after it returns.
    if (m_interruption)
        m_interruption->detach(&m_js);
}

void ScriptEngine::installHelpers()
{
    // CppOwnership keeps the JS garbage collector from deleting the bridge, which m_bridge owns.
    QJSEngine::setObjectOwnership(m_bridge.get(), QJSEngine::CppOwnership);
    const QJSValue factory = m_js.evaluate(QString::fromUtf8(helpers));
    // The helper source evaluates to a function; calling it with the bridge as a QObject gives the
    // tools object, whose SUM, COUNT and wrap reach the bridge's Q_INVOKABLE methods.
    const QJSValue tools = factory.call({m_js.newQObject(m_bridge.get())});
    Q_ASSERT(!tools.isError());
    m_decimalType = tools.property(QStringLiteral("Decimal"));
    m_makeDate = tools.property(QStringLiteral("makeDate"));
    m_dateParts = tools.property(QStringLiteral("dateParts"));
    QJSValue global = m_js.globalObject();
    global.setProperty(QStringLiteral("SUM"), tools.property(QStringLiteral("SUM")));
    global.setProperty(QStringLiteral("COUNT"), tools.property(QStringLiteral("COUNT")));
    // Page and TotalPages start at 0, so expressions that read them before they are set still
    // evaluate.
    global.setProperty(QStringLiteral("Page"), 0);
    global.setProperty(QStringLiteral("TotalPages"), 0);
    m_wrap = tools.property(QStringLiteral("wrap"));
}

void ScriptEngine::installFunctions()
{
    QJSValue global = m_js.globalObject();
    // Each function becomes a global closure that passes its own name and its arguments as an
    // array to bridge.call.
    for (const FunctionInfo &info : m_functions.functions())
        global.setProperty(info.name, m_wrap.call({info.name}));
}

void ScriptEngine::runScript(const QString &script, int firstLine)
{
    // A blank script returns at once, without even checking the interruption.
    if (script.trimmed().isEmpty())
        return;
    throwIfStopped();
    // qMax keeps the engine's line numbers at 1 or above, so error lines match the template.
    const QJSValue result = m_js.evaluate(script, scriptFile, qMax(1, firstLine));
    throwIfStopped();
    if (result.isError()) {
        const int line = result.property(QStringLiteral("lineNumber")).toInt();
        throw ReportError(failureText(result), line);
    }
}

QVariant ScriptEngine::defineVariable(const QString &name, const QString &expression)
{
    // The literal "%1" fills the second placeholder, so evaluate can put the failure text there;
    // for a variable named rate this leaves the variable's name in the message and "%1" still
    // open.
    const QString context = Texts::variableError().arg(name, QStringLiteral("%1"));
    const QVariant value = evaluate(expression, context, 0);
    // Stored through toScript, so a decimal result stays a Decimal object for later expressions.
    m_js.globalObject().setProperty(name, toScript(value));
    return value;
}

QVariant ScriptEngine::evaluate(const QString &expression, const QString &context, int line)
{
    throwIfStopped();
    QJSValue function = compiled(expression, line);
    // A compile error comes back from compiled() as an error value and is reported like a runtime
    // failure.
    const QJSValue result = function.isError() ? function : function.call();
    throwIfStopped();
    if (result.isError()) {
        throw ReportError(context.arg(failureText(result)), line);
    }
    return fromScript(result);
}

void ScriptEngine::throwIfStopped()
{
    // An interrupted engine fails every evaluation; the failure is the interruption.
    if (m_interruption)
        m_interruption->check();
    // A script may catch the error a function threw; the abort still ends the report.
    if (m_aborted) {
        // The flag is cleared before the throw, so the next evaluation does not abort again.
        m_aborted = false;
        throw ReportError::aborted();
    }
}

QJSValue ScriptEngine::compiled(const QString &expression, int line)
{
    // The line is part of the key ("12:a+b"), so the same text on two lines compiles separately
    // and keeps its own error line.
    const QString key = QString::number(line) + QLatin1Char(':') + expression;
    auto it = m_compiled.constFind(key);
    if (it != m_compiled.constEnd())
        return *it;
    // The newline before ")" keeps a trailing // comment in the expression from swallowing the
    // closing brackets.
    const QString program = QStringLiteral("(function () { return (") + expression
                            + QStringLiteral("\n); })");
    const QJSValue function = m_js.evaluate(program, expressionFile, qMax(1, line));
    // Failed compilations are not cached, so each later evaluation compiles again and reports the
    // same error.
    if (!function.isError())
        m_compiled.insert(key, function);
    return function;
}

QString ScriptEngine::failureText(const QJSValue &error) const
{
    const QString text = error.toString();
    // The engine names the source as a URL ("file:script").
    if (QUrl(error.property(QStringLiteral("fileName")).toString()).path() != scriptFile)
        return text;
    const int line = error.property(QStringLiteral("lineNumber")).toInt();
    return Texts::scriptError().arg(line).arg(text);
}

void ScriptEngine::setGlobal(const QString &name, const QVariant &value)
{
    m_js.globalObject().setProperty(name, toScript(value));
}

void ScriptEngine::publishRow(const DataSource &source)
{
    // A fresh object for every row replaces the global of the source's name, with one property per
    // column alias.
    QJSValue row = m_js.newObject();
    const QList<Db::ColumnInfo> &columns = source.columns();
    for (int i = 0; i < columns.size(); ++i)
        row.setProperty(columns.at(i).alias, toScript(source.value(i)));
    m_js.globalObject().setProperty(source.name(), row);
}

QJSValue ScriptEngine::callFunction(const QString &name, const QJSValue &arguments)
{
    QVariantList values;
    const int length = arguments.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i) {
        QVariant value = fromScript(arguments.property(quint32(i)));
        // Decimals reach registered functions as doubles parsed from their text, not as exact
        // values.
        if (value.metaType() == QMetaType::fromType<Db::Decimal>())
            value = value.value<Db::Decimal>().toString().toDouble();
        values.append(value);
    }
    try {
        return toScript(m_functions.call(name, values));
    } catch (const ReportError &error) {
        // A silent error sets m_aborted, so throwIfStopped ends the report even when the script
        // catches the JS error.
        if (error.isSilent())
            m_aborted = true;
        // throwError makes the script call throw; the empty value returned is not seen by the
        // script.
        m_js.throwError(Texts::functionError().arg(name, error.userText()));
        return QJSValue();
    } catch (const std::exception &error) {
        m_js.throwError(Texts::functionError().arg(name, QString::fromUtf8(error.what())));
        return QJSValue();
    }
}

QJSValue ScriptEngine::sum(const QString &dataSet, const QString &field)
{
    // When Totals gives no valid sum, the result is a zero decimal with the column's scale; the
    // dataset is upper-cased to match the keys of m_sources.
    QVariant value = m_totals ? m_totals->sum(dataSet, field) : QVariant();
    if (!value.isValid()) {
        const DataSource *source = m_sources.value(dataSet.toUpper());
        value = QVariant::fromValue(Db::Decimal(0, columnScale(source, field)));
    }
    return toScript(value);
}

QJSValue ScriptEngine::count(const QString &dataSet)
{
    return QJSValue(double(m_totals ? m_totals->count(dataSet) : 0));
}

QJSValue ScriptEngine::toScript(const QVariant &value)
{
    // Both invalid and null variants become JS null.
    if (!value.isValid() || value.isNull())
        return QJSValue(QJSValue::NullValue);
    if (value.metaType() == QMetaType::fromType<Db::Decimal>())
        return m_decimalType.callAsConstructor({value.value<Db::Decimal>().toString()});
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // A QDate becomes local midnight of that day.
        const QDateTime moment = value.typeId() == QMetaType::QDate
                                     ? QDateTime(value.toDate(), QTime(0, 0))
                                     : value.toDateTime();
        const QDate date = moment.date();
        const QTime time = moment.time();
        // makeDate subtracts one from the month because JS months start at 0; 5 March goes in as
        // month 3 and becomes Date(y, 2, 5, …).
        return m_makeDate.call({date.year(), date.month(), date.day(), time.hour(),
                                time.minute(), time.second(), time.msec()});
    }
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // 64-bit integers go over as JS numbers (doubles).
        return QJSValue(value.toDouble());
    case QMetaType::QByteArray:
        // Byte arrays are read as UTF-8 text.
        return QJSValue(QString::fromUtf8(value.toByteArray()));
    default:
        return m_js.toScriptValue(value);
    }
}

QVariant ScriptEngine::fromScript(const QJSValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QVariant();
    if (value.isNumber()) {
        const double number = value.toNumber();
        // 9007199254740992 is 2^53. Whole numbers below it in magnitude return as qlonglong, so
        // 42.0 gives 42 and 2.5 stays double. NaN fails the first test and infinity the second, so
        // both stay double.
        if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0)
            return qlonglong(number);
        return number;
    }
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool();
    if (value.isDate()) {
        // dateParts adds one to the month, mirroring makeDate, and reads the parts in local time.
        const QJSValue parts = m_dateParts.call({value});
        auto part = [&](quint32 i) { return parts.property(i).toInt(); };
        return QDateTime(QDate(part(0), part(1), part(2)),
                         QTime(part(3), part(4), part(5), part(6)));
    }
    // Only objects whose prototype is the Decimal helper's come back exact; arithmetic on a
    // Decimal goes through valueOf and returns as a plain number.
    if (value.isObject() && value.prototype().strictlyEquals(
            m_decimalType.property(QStringLiteral("prototype")))) {
        const std::optional<Db::Decimal> exact =
            parseDecimal(value.property(QStringLiteral("text")).toString());
        // Text that does not parse falls through to toVariant.
        if (exact)
            return QVariant::fromValue(*exact);
    }
    return value.toVariant();
}

} // namespace Rpt
