#pragma once

class QString;

namespace Grid {
class DBGrid;
}

namespace Registers {

// Makes the column of `field` a choice among the codes of «Виды деятельности» (table
// BUSINESS_FIELD), read now through the grid's dataset's transaction: nothing else can be
// typed into it. Does nothing when the grid has no such column or the codes cannot be read.
void offerBusinessFields(Grid::DBGrid *grid, const QString &field);

} // namespace Registers
