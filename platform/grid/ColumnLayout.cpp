/*
 * Turns a grid's column arrangement into one line of text and back. serializeColumnLayout writes
 * each column as field, width and a 1 or 0 for visibility, in list order. parseColumnLayout reads
 * that form, so what the first writes the second gives back; for example, "NAME,120,1;CODE,40,0"
 * becomes NAME 120 px shown, then CODE 40 px hidden.
 */
#include "ColumnLayout.h"

#include <QStringList>

namespace Grid {

QString serializeColumnLayout(const QList<ColumnState> &columns)
{
    QStringList items;
    for (const ColumnState &column : columns) {
        // joined, not by arg(): a field name may hold "%1"
        items.append(column.field + QLatin1Char(',') + QString::number(column.width)
                     + (column.visible ? QLatin1String(",1") : QLatin1String(",0")));
    }
    return items.join(QLatin1Char(';'));
}

QList<ColumnState> parseColumnLayout(const QString &text)
{
    QList<ColumnState> columns;
    // SkipEmptyParts makes empty text give an empty list, and stray separators such as in
    // "A,1,1;;" add nothing.
    const QStringList items = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList parts = item.split(QLatin1Char(','));
        // An item is dropped when it does not have exactly three parts or its field is blank, so
        // "A,1" and ",5,1" are skipped while the items around them stay.
        if (parts.size() != 3 || parts[0].trimmed().isEmpty())
            continue;
        bool widthOk = false;
        bool visibleOk = false;
        const int width = parts[1].toInt(&widthOk);
        const int visible = parts[2].toInt(&visibleOk);
        // Any nonzero visibility number counts as shown, so "A,80,2" reads as A, 80 px, visible; a
        // negative or non-numeric width drops the item.
        if (!widthOk || !visibleOk || width < 0)
            continue;
        columns.append({parts[0].trimmed(), width, visible != 0});
    }
    return columns;
}

} // namespace Grid
