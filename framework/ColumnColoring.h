#pragma once

#include "platform/grid/CellStyle.h"

namespace Grid {
class DBGrid;
}

namespace Framework {

// The standard cell colouring of the grids: alternating backgrounds by the record number,
// tooltip colours for editable columns (blue ones while the filter row shows) and greys for
// read-only and calculated ones. Anything missing (no dataset, no field) leaves the style.
void ColumnColoring(const Grid::DBGrid *grid, const Grid::CellContext &cell,
                    Grid::CellStyle &style);

} // namespace Framework
