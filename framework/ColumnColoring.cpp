/*
 * Sets a cell's background from one of three colour pairs, chosen by whether the column is
 * editable and whether the filter row shows, alternating a light and a normal shade by record
 * number.
 */
#include "ColumnColoring.h"

#include "platform/grid/DBGrid.h"
#include "platform/ui/ColumnColors.h"
#include "platform/ui/SoftAssert.h"

namespace Framework {

void ColumnColoring(const Grid::DBGrid *grid, const Grid::CellContext &cell,
                    Grid::CellStyle &style)
{
    const Db::DataSet *dataSet = grid ? grid->dataSet() : nullptr;
    if (!dataSet || cell.field < 0)
        return;
    // the grid asks only for its own columns
    VIRDA_SOFT_ASSERT(cell.column >= 0 && cell.column < grid->columnCount(), return);
    const Db::Field &field = dataSet->field(cell.field);
    // A column counts as editable only when it is not read-only and its field is not calculated.
    const bool editable = !grid->columns().at(cell.column).readOnly
                          && field.role != Db::Field::Role::Calculated;
    // Row 0 is record 1, so row 0 and every second row after it get the light shade.
    const bool odd = (cell.row + 1) % 2 != 0; // the record number counts from 1
    const Ui::ColumnColors &colors = Ui::columnColors();
    if (!editable)
        style.background = odd ? colors.readOnlyLight : colors.readOnly;
    else if (grid->isFilterRowVisible())
        style.background = odd ? colors.filterRowLight : colors.filterRow;
    else
        style.background = odd ? colors.editableLight : colors.editable;
}

} // namespace Framework
