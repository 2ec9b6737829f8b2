// What the register windows hang on single columns: drop-down opening and free-text pick
// lists.

#include "DBGrid.h"

#include "DataSetModel.h"

namespace Grid {

void DBGrid::setFreeText(int column, bool freeText)
{
    changeColumn(column, [freeText](Column &declared) { declared.freeText = freeText; });
}

void DBGrid::columnDropDown(const QModelIndex &index)
{
    if (!index.isValid() || index.column() >= columnCount())
        return;
    // a copy: the handler may change the columns
    const auto handler = m_model->column(index.column()).onDropDown;
    if (handler)
        guard([&] { handler(this, index.column()); });
}

} // namespace Grid
