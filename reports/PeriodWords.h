#pragma once

#include <QDateTime>
#include <QString>

namespace Reports {

// The period from aDate to toDate in whole years and months: "4 года 3 мес", "1 год",
// "4 мес"; empty for less than a month. Years are whole 365.25-day spans between the two
// moments; months are whole 30.4375-day spans between toDate and aDate moved forward by those
// years in calendar months (a day past the target month's end becomes its last day). The
// moments are taken as written, without time zones.
QString Srok(const QDateTime &aDate, const QDateTime &toDate);

} // namespace Reports
