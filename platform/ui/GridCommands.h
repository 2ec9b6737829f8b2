#pragma once

namespace Ui {

// What the main window's "Сохранить" and "Фильтр" need of the grid that has the focus.
// A data grid implements it; the main window finds it on the focus widget or its parents.
class GridCommands
{
public:
    virtual ~GridCommands() = default;

    // The grid's dataset is in edit or insert state.
    virtual bool isEditing() const = 0;
    // Posts the dataset's current record; may throw Db::Error.
    virtual void post() = 0;
    virtual bool isFilterRowVisible() const = 0;
    // Shows or hides the filter row and switches local filtering and the dataset's filtered
    // flag with it.
    virtual void setFilterRowVisible(bool visible) = 0;
};

} // namespace Ui
