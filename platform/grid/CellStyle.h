#pragma once

#include <QColor>
#include <QFont>
#include <QVariant>

#include <functional>
#include <optional>

namespace Grid {

// Where a cell is, for the per-cell style callback.
struct CellContext
{
    int row = -1;    // dataset row
    int column = -1; // grid column
    int field = -1;  // dataset field
    QVariant value;
};

// What the callback may change; unset parts keep the grid's look.
struct CellStyle
{
    QColor background;
    QColor foreground;
    std::optional<QFont> font;
};

using CellStyleProvider = std::function<void(const CellContext &, CellStyle &)>;
// The font of a column's title button (bold for required fields, for instance).
using TitleFontProvider = std::function<void(int column, QFont &font)>;

} // namespace Grid
