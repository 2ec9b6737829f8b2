/*
 * Each script-facing call goes unchanged to the owning ScriptEngine, which does all conversion and
 * error handling.
 */
#include "ScriptBridge.h"

#include "ScriptEngine.h"

namespace Rpt {

QJSValue ScriptBridge::call(const QString &name, const QJSValue &arguments)
{
    return m_engine.callFunction(name, arguments);
}

QJSValue ScriptBridge::sum(const QString &dataSet, const QString &field)
{
    return m_engine.sum(dataSet, field);
}

QJSValue ScriptBridge::count(const QString &dataSet)
{
    return m_engine.count(dataSet);
}

} // namespace Rpt
