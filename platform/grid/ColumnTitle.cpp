/*
 * Splits a column title into its levels and hint, and joins the levels back into one line.
 */
#include "ColumnTitle.h"

namespace Grid {

ColumnTitle ColumnTitle::parse(const QString &title)
{
    ColumnTitle result;
    QString text = title;
    // "Sum|Paid - net - rounded" gives the levels "Sum" and "Paid" and the hint "net - rounded".
    const qsizetype dash = title.indexOf(QLatin1String("- "));
    if (dash >= 0) {
        result.hint = title.mid(dash + 2).trimmed();
        text = title.left(dash);
    }
    const QStringList parts = text.split(QLatin1Char('|'));
    for (const QString &part : parts)
        result.levels.append(part.trimmed());
    return result;
}

QString ColumnTitle::joined() const
{
    return levels.join(QLatin1String(", "));
}

} // namespace Grid
