#pragma once

#include <QHash>
#include <QJSEngine>
#include <QString>
#include <QVariant>

#include <memory>

namespace Rpt {

class DataSource;
class FunctionRegistry;
class Interruption;
class ScriptBridge;
class Totals;

// The JavaScript side of a report: the template's script, the variables, the registered
// functions, the current rows of the datasets ("firms.NAME"), SUM and COUNT over a scope,
// Page and TotalPages.
//
// Values cross over both ways: exact decimals (money) become script objects that compute as
// numbers and come back exact when an expression returns them untouched; dates become Date
// objects in local time. Every failing call throws ReportError with a message for the user,
// and ReportError::interrupted() once the interruption given is interrupted: a script that
// never returns stops when another thread interrupts it.
class ScriptEngine
{
public:
    // Not owned; they outlive the engine. interruption may be null.
    explicit ScriptEngine(const FunctionRegistry &functions, Interruption *interruption = nullptr);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine &) = delete;
    ScriptEngine &operator=(const ScriptEngine &) = delete;

    // Runs the template's script; firstLine is its line in the template.
    void runScript(const QString &script, int firstLine);
    // Evaluates a variable's expression and makes it a global of that name.
    QVariant defineVariable(const QString &name, const QString &expression);
    // Evaluates an expression. `context` makes the message: it gets %1 the failure text.
    QVariant evaluate(const QString &expression, const QString &context, int line);

    void setGlobal(const QString &name, const QVariant &value);
    // Publishes the current row of `source` as the global object named after it.
    void publishRow(const DataSource &source);
    // The datasets SUM and COUNT may name, and the scope they add up. Not owned.
    void setDataSources(const QHash<QString, DataSource *> &sources) { m_sources = sources; }
    void setTotals(const Totals *totals) { m_totals = totals; }

    // For ScriptBridge.
    QJSValue callFunction(const QString &name, const QJSValue &arguments);
    QJSValue sum(const QString &dataSet, const QString &field);
    QJSValue count(const QString &dataSet);

    QJSValue toScript(const QVariant &value);
    QVariant fromScript(const QJSValue &value);

private:
    void installHelpers();
    void installFunctions();
    QJSValue compiled(const QString &expression, int line);
    QString failureText(const QJSValue &error) const;
    void throwIfStopped();

    const FunctionRegistry &m_functions;
    Interruption *m_interruption; // not owned; may be null
    QJSEngine m_js;
    std::unique_ptr<ScriptBridge> m_bridge;
    QJSValue m_decimalType;
    QJSValue m_makeDate;
    QJSValue m_dateParts;
    QJSValue m_wrap;
    QHash<QString, QJSValue> m_compiled;
    QHash<QString, DataSource *> m_sources; // by upper-case name; not owned
    const Totals *m_totals = nullptr;       // not owned
    bool m_aborted = false;                 // a function asked for the silent abort
};

} // namespace Rpt
