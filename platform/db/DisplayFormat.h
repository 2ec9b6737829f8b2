#pragma once

#include "Decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Db::DisplayFormat {

// A number laid out by a picture in the manner of the classic desktop format strings:
// "0" a digit always shown, "#" a digit shown when significant, "." the decimal separator
// (shown only when fraction digits follow), "," anywhere before it groups thousands, other
// characters and quoted texts stand as they are; "positive;negative;zero" sections.
// Rounds half away from zero. The decimal separator is ",", the group separator " ".
QString formatNumber(const Decimal &value, const QString &picture);

// A date and time laid out by a picture: d dd (day), m mm (month), mmm (short month name),
// mmmm (long month name), yy yyyy, h hh, n nn (minutes), s ss; quoted texts stand as they
// are. Date-only values format their time as midnight.
QString formatDateTime(const QDateTime &value, const QString &picture);

// The short month names "mmm" produces: by default the Russian genitive forms ("января"),
// so "d mmm yyyy" gives "5 января 2024". Process-wide.
void setShortMonthNames(const QStringList &names);
QStringList shortMonthNames();

} // namespace Db::DisplayFormat
