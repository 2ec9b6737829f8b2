#pragma once

#include <QString>
#include <QStringList>

namespace Grid {

// A column title taken apart: the text before the first "- " is the title, divided into
// levels by "|"; the text after it is the hint. Blanks around each part are removed.
struct ColumnTitle
{
    QStringList levels;
    QString hint;

    static ColumnTitle parse(const QString &title);
    QString leaf() const { return levels.isEmpty() ? QString() : levels.last(); }
    // The levels joined for places that show the title on one line.
    QString joined() const;
};

} // namespace Grid
