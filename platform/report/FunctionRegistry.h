#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace Rpt {

// Receives every call of a registered function: the function's name in upper case and the
// call's arguments in order (numbers as double or qlonglong, texts as QString, dates as
// QDateTime, exact money as double). An invalid result reads as undefined in the script.
// May throw any std::exception; its what() (UTF-8) ends the report with that message.
using FunctionDispatch = std::function<QVariant(const QString &upperName,
                                                const QVariantList &arguments)>;

// A global function of report scripts as the designer lists it.
struct FunctionInfo
{
    QString name;        // as scripts call it ("MoneyToStr")
    QString declaration; // "function MoneyToStr(d: double):string"
    QString category;    // the designer's group ("Функции Брелькова")
    QString description;
};

// The global functions offered to report scripts. A library registers its functions once
// at start-up (or a test into a registry of its own); every report prepared afterwards sees
// them. Not thread-safe: used on the user-interface thread.
class FunctionRegistry
{
public:
    // The registry reports use unless given another.
    static FunctionRegistry &global();

    // Registers (or replaces, by case-blind name) a function whose calls go to `dispatch`.
    void registerFunction(const FunctionInfo &info, const FunctionDispatch &dispatch);
    void unregisterFunction(const QString &name);
    void clear();

    QList<FunctionInfo> functions() const;
    QStringList categories() const; // in order of first registration
    QList<FunctionInfo> functions(const QString &category) const;
    bool contains(const QString &name) const;
    // Calls the function through its dispatch; an unknown name gives an invalid QVariant.
    QVariant call(const QString &name, const QVariantList &arguments) const;

private:
    struct Entry
    {
        FunctionInfo info;
        FunctionDispatch dispatch;
    };
    int indexOf(const QString &name) const;

    QList<Entry> m_entries;
};

} // namespace Rpt
