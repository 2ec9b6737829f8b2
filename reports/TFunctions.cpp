/*
 * Offers report scripts seven functions. functions() describes them for registration, and
 * CallMethod finds each one's handler by exact name in dispatchTable. A handler fetches its
 * arguments with param, converts them through ScriptArguments and calls the number, period or
 * declension routine. The three declension handlers share one PadegLibrary, and srok counts to the
 * injected date or to today.
 */
#include "TFunctions.h"

#include "MoneyWords.h"
#include "NumberWords.h"
#include "PadegLibrary.h"
#include "PeriodWords.h"
#include "ReportTexts.h"
#include "ScriptArguments.h"
#include "ScriptError.h"

namespace Reports {

// Compared in this order; the first equal name is called.
const TFunctions::Entry TFunctions::dispatchTable[] = {
    {u"MONEYTOSTR", &TFunctions::moneyToStr},
    {u"INTEGERINWORDS", &TFunctions::integerInWords},
    {u"ODDDIGITS", &TFunctions::oddDigits},
    {u"FIOPADEG", &TFunctions::fioPadeg},
    {u"SROK", &TFunctions::srok},
    {u"POSTPADEG", &TFunctions::postPadeg},
    {u"OFFICEPADEG", &TFunctions::officePadeg},
};

TFunctions::TFunctions(PadegLibrary &padeg, Today today)
    : m_padeg(padeg)
    , m_today(std::move(today))
{
}

// Uses PadegLibrary::instance() and no date source, so Srok counts to the current date.
TFunctions::TFunctions()
    : TFunctions(PadegLibrary::instance())
{
}

QString TFunctions::category()
{
    return Texts::functionCategory();
}

const QList<ScriptFunction> &TFunctions::functions()
{
    // Built once on first use, so the descriptions are translated then; a translator installed
    // later does not change them.
    static const QList<ScriptFunction> list = {
        {QStringLiteral("MoneyToStr"), QStringLiteral("function MoneyToStr(d: double):string"),
         Texts::moneyToStrDescription()},
        {QStringLiteral("IntegerInWords"),
         QStringLiteral("function IntegerInWords(N: integer; Female: boolean): string;"),
         Texts::integerInWordsDescription()},
        {QStringLiteral("OddDigits"), QStringLiteral("function OddDigits(N: LongInt):string"),
         Texts::oddDigitsDescription()},
        {QStringLiteral("FIOPadeg"),
         QStringLiteral("function FIOPadeg(FIO: string; nPadeg: LongInt):string"),
         Texts::fioPadegDescription()},
        {QStringLiteral("PostPadeg"),
         QStringLiteral("function PostPadeg(post: string; nPadeg: LongInt):string"),
         Texts::postPadegDescription()},
        {QStringLiteral("Srok"), QStringLiteral("function Srok(aDate: TDate):string"),
         Texts::srokDescription()},
        {QStringLiteral("OfficePadeg"),
         QStringLiteral("function OfficePadeg(office: string; nPadeg: LongInt):string"),
         Texts::officePadegDescription()},
    };
    return list;
}

QVariant TFunctions::CallMethod(const QString &methodName, const QVariantList &params) const
{
    for (const Entry &entry : dispatchTable) {
        // The comparison is exact and case-sensitive, so "MoneyToStr" matches nothing and yields
        // an invalid QVariant.
        if (methodName == entry.name)
            return (this->*entry.handler)(params);
    }
    return QVariant();
}

const QVariant &TFunctions::param(const QVariantList &params, int index, QStringView function)
{
    // Only missing arguments are checked, and extra ones are ignored; index + 1 makes the message
    // count from 1.
    if (index >= params.size())
        throw ScriptError(ScriptError::Kind::Conversion,
                          Texts::missingArgument().arg(function).arg(index + 1));
    return params.at(index);
}

QVariant TFunctions::moneyToStr(const QVariantList &params) const
{
    return MoneyToStr(ScriptArguments::toDouble(param(params, 0, u"MoneyToStr")));
}

QVariant TFunctions::integerInWords(const QVariantList &params) const
{
    // The second argument is fetched and converted first, so when both are bad, the error names
    // the second. The declension handlers do the same with the case number.
    const bool female = ScriptArguments::toBool(param(params, 1, u"IntegerInWords"));
    return IntegerInWords(ScriptArguments::toInt32(param(params, 0, u"IntegerInWords")),
                          female);
}

QVariant TFunctions::oddDigits(const QVariantList &params) const
{
    return OddDigits(ScriptArguments::toInt64(param(params, 0, u"OddDigits")));
}

QVariant TFunctions::fioPadeg(const QVariantList &params) const
{
    const qint32 padeg = ScriptArguments::toInt32(param(params, 1, u"FIOPadeg"));
    const QString text = ScriptArguments::toText(param(params, 0, u"FIOPadeg"));
    return m_padeg.decline(PadegLibrary::Export::FullName, text, padeg);
}

QVariant TFunctions::srok(const QVariantList &params) const
{
    const QDateTime from = ScriptArguments::toDateTime(param(params, 0, u"Srok"));
    // Today is passed at midnight labelled UTC, the same labelling toDateTime gives the start, so
    // Srok compares the two on their written fields.
    const QDate today = m_today ? m_today() : QDate::currentDate();
    return Srok(from, QDateTime(today, QTime(0, 0), Qt::UTC));
}

QVariant TFunctions::postPadeg(const QVariantList &params) const
{
    const qint32 padeg = ScriptArguments::toInt32(param(params, 1, u"PostPadeg"));
    const QString text = ScriptArguments::toText(param(params, 0, u"PostPadeg"));
    return m_padeg.decline(PadegLibrary::Export::Appointment, text, padeg);
}

QVariant TFunctions::officePadeg(const QVariantList &params) const
{
    const qint32 padeg = ScriptArguments::toInt32(param(params, 1, u"OfficePadeg"));
    const QString text = ScriptArguments::toText(param(params, 0, u"OfficePadeg"));
    return m_padeg.decline(PadegLibrary::Export::Office, text, padeg);
}

} // namespace Reports
