#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace Reports {

class PadegLibrary;

// A function offered to report scripts, as the script engine registers it and the report
// designer lists it under its category.
struct ScriptFunction
{
    QString name;
    QString declaration;
    QString description;
};

// The program's functions for report scripts: sums and numbers in words, periods, and the
// declension of names, posts and departments. The engine registers functions() under
// category() and hands every call to CallMethod.
class TFunctions
{
public:
    using Today = std::function<QDate()>;

    // padeg: the declension library the three declension functions use; not owned. today:
    // the date Srok counts to, the current date when empty.
    explicit TFunctions(PadegLibrary &padeg, Today today = {});
    TFunctions();

    static QString category();
    // In registration order.
    static const QList<ScriptFunction> &functions();

    // methodName: the function's name in upper case; params: the call's arguments in
    // declaration order. An unknown name gives an invalid QVariant and no error; an argument
    // that does not convert throws a conversion ScriptError, and the functions throw theirs.
    QVariant CallMethod(const QString &methodName, const QVariantList &params) const;

private:
    using Handler = QVariant (TFunctions::*)(const QVariantList &params) const;
    struct Entry
    {
        QStringView name;
        Handler handler;
    };
    static const Entry dispatchTable[];

    static const QVariant &param(const QVariantList &params, int index, QStringView function);
    QVariant moneyToStr(const QVariantList &params) const;
    QVariant integerInWords(const QVariantList &params) const;
    QVariant oddDigits(const QVariantList &params) const;
    QVariant fioPadeg(const QVariantList &params) const;
    QVariant srok(const QVariantList &params) const;
    QVariant postPadeg(const QVariantList &params) const;
    QVariant officePadeg(const QVariantList &params) const;

    PadegLibrary &m_padeg;
    Today m_today;
};

} // namespace Reports
