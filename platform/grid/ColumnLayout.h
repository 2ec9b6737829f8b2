#pragma once

#include <QList>
#include <QString>

namespace Grid {

// The user's arrangement of a grid's columns: on-screen order, widths and visibility.
struct ColumnState
{
    QString field;
    int width = 0;
    bool visible = true;

    friend bool operator==(const ColumnState &, const ColumnState &) = default;
};

// The stored form: "FIELD,width,visible" items in on-screen order, joined by ";".
// Parsing skips items it cannot read.
QString serializeColumnLayout(const QList<ColumnState> &columns);
QList<ColumnState> parseColumnLayout(const QString &text);

} // namespace Grid
