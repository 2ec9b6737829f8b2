/*
 * Describes the span between two date-times as whole years and months, such as "3 года 3 мес",
 * using average lengths of a year and a month.
 */
#include "PeriodWords.h"

#include "NumberWords.h"

namespace Reports {

namespace {

constexpr qint64 msecsPerDay = 86400000;
constexpr qint64 msecsPerYear = 31557600000;  // 365.25 days
constexpr qint64 msecsPerMonth = 2629800000;  // 30.4375 days

// Milliseconds on a Julian-day scale; an invalid time counts as midnight, and the time zone is
// ignored.
qint64 moment(const QDateTime &dateTime)
{
    const QTime time = dateTime.time();
    return dateTime.date().toJulianDay() * msecsPerDay
           + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

qint64 distance(const QDateTime &from, const QDateTime &to)
{
    const qint64 span = moment(to) - moment(from);
    return span < 0 ? -span : span;
}

} // namespace

QString Srok(const QDateTime &aDate, const QDateTime &toDate)
{
    const qint64 years = distance(aDate, toDate) / msecsPerYear;
    const QDateTime moved(aDate.date().addMonths(static_cast<int>(12 * years)), aDate.time(),
                          Qt::UTC);
    // Example: 2020-01-15 to 2023-04-20 is 1191 days, which is 3 years; the moved date 2023-01-15
    // is 95 days away, which is 3 months. A span shorter than a month gives an empty string.
    const qint64 months = distance(moved, toDate) / msecsPerMonth;
    QString text;
    if (years > 0)
        text = QStringLiteral("%1 %2").arg(years).arg(countedForm(years, Words::year));
    if (months > 0)
        text += QStringLiteral(" %1 мес").arg(months);
    return text.trimmed();
}

} // namespace Reports
