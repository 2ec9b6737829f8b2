/*
 * Keeps the script functions as an ordered list of entries, each a description plus its dispatch,
 * searched linearly by case-blind name. Registering a name that already exists replaces that entry
 * in place, so every listing keeps registration order. call forwards to the entry's dispatch with
 * the name upper-cased.
 */
#include "FunctionRegistry.h"

namespace Rpt {

FunctionRegistry &FunctionRegistry::global()
{
    // Created on first use and shared by every caller.
    static FunctionRegistry registry;
    return registry;
}

void FunctionRegistry::registerFunction(const FunctionInfo &info,
                                        const FunctionDispatch &dispatch)
{
    const int index = indexOf(info.name);
    if (index >= 0)
        m_entries[index] = {info, dispatch};
    else
        m_entries.append({info, dispatch});
}

void FunctionRegistry::unregisterFunction(const QString &name)
{
    const int index = indexOf(name);
    if (index >= 0)
        m_entries.removeAt(index);
}

void FunctionRegistry::clear()
{
    m_entries.clear();
}

QList<FunctionInfo> FunctionRegistry::functions() const
{
    QList<FunctionInfo> result;
    for (const Entry &entry : m_entries)
        result.append(entry.info);
    return result;
}

QStringList FunctionRegistry::categories() const
{
    QStringList result;
    for (const Entry &entry : m_entries) {
        // Categories are compared exactly, case included, and are listed in order of first
        // appearance.
        if (!result.contains(entry.info.category))
            result.append(entry.info.category);
    }
    return result;
}

QList<FunctionInfo> FunctionRegistry::functions(const QString &category) const
{
    QList<FunctionInfo> result;
    for (const Entry &entry : m_entries) {
        if (entry.info.category == category)
            result.append(entry.info);
    }
    return result;
}

bool FunctionRegistry::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

QVariant FunctionRegistry::call(const QString &name, const QVariantList &arguments) const
{
    const int index = indexOf(name);
    // An entry registered with an empty dispatch also gives an invalid QVariant.
    if (index < 0 || !m_entries.at(index).dispatch)
        return QVariant();
    // The caller's spelling is upper-cased, so "moneytostr" reaches the dispatch as "MONEYTOSTR".
    return m_entries.at(index).dispatch(name.toUpper(), arguments);
}

int FunctionRegistry::indexOf(const QString &name) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        // With case-blind matching, the first matching entry wins.
        if (m_entries.at(i).info.name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace Rpt
