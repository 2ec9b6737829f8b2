#pragma once

#include <QJSValue>
#include <QObject>

namespace Rpt {

class ScriptEngine;

// The methods scripts reach through the engine's helper functions; each forwards to the
// ScriptEngine that owns the bridge.
class ScriptBridge : public QObject
{
    Q_OBJECT

public:
    explicit ScriptBridge(ScriptEngine &engine) : m_engine(engine) {}

    Q_INVOKABLE QJSValue call(const QString &name, const QJSValue &arguments);
    Q_INVOKABLE QJSValue sum(const QString &dataSet, const QString &field);
    Q_INVOKABLE QJSValue count(const QString &dataSet);

private:
    ScriptEngine &m_engine;
};

} // namespace Rpt
