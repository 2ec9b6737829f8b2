/*
 * Builds the menu behind a grid's indicator title and carries out its commands, with one shared
 * object serving every grid. Each opening clears the menu and rebuilds it from the grid's current
 * state. Every item carries its grid in a dynamic property, so a command finds the grid from the
 * clicked item alone. Column and condition items carry their column index or condition name as
 * well. When building throws, runGuarded handles the error and the menu is left empty rather than
 * half built.
 */
#include "TnxDBGridEhCenter.h"

#include "FrameworkTexts.h"
#include "MessageBoxes.h"

#include "platform/db/DataSet.h"
#include "platform/grid/ColumnTitle.h"
#include "platform/grid/DataSetModel.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

namespace Framework {

namespace {

// These property names are read back by the command handlers in the commands file and must match
// the names used there.
const char GridProperty[] = "virdaGrid";
const char ColumnProperty[] = "virdaColumn";
const char AllFieldsProperty[] = "virdaAllFields";
const char RadioGroupProperty[] = "virdaRadioGroup";

// Strips the '&' hot-key markers, so texts compare as the user sees them.
QString withoutHotKeys(QString text)
{
    return text.remove(QLatin1Char('&'));
}

QIcon standardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

} // namespace

TnxDBGridEhCenter &TnxDBGridEhCenter::instance()
{
    // Created once on first use and never deleted.
    static TnxDBGridEhCenter *center = new TnxDBGridEhCenter; // lives to the program's end
    return *center;
}

// Makes this menu the default for grids; a grid can still set its own provider, as prepareGrid
// does.
void TnxDBGridEhCenter::install()
{
    Grid::DBGrid::setDefaultIndicatorMenuProvider(indicatorMenuProvider());
}

Grid::DBGrid::IndicatorMenuProvider TnxDBGridEhCenter::indicatorMenuProvider()
{
    return [](Grid::DBGrid *grid, QMenu *menu) {
        // A menu whose building threw, for example through a malformed radio group, is cleared
        // rather than shown half built.
        const bool built = runGuarded(grid, [grid, menu] {
            instance().DefaultBuildIndicatorTitleMenu(grid, menu);
        });
        if (!built)
            menu->clear();
    };
}

// Null when the grid has been destroyed, because the property holds a QObject pointer that
// qobject_cast checks.
Grid::DBGrid *TnxDBGridEhCenter::gridOf(const QAction *item)
{
    return qobject_cast<Grid::DBGrid *>(item->property(GridProperty).value<QObject *>());
}

QAction *TnxDBGridEhCenter::addItem(QMenu *menu, Grid::DBGrid *grid, const QString &text,
                                    void (TnxDBGridEhCenter::*handler)(QAction *))
{
    QAction *item = menu->addAction(text);
    item->setProperty(GridProperty, QVariant::fromValue<QObject *>(grid));
    // The handler is a member-function pointer called on this single object with the clicked item,
    // so one signature serves every command.
    connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
    return item;
}

void TnxDBGridEhCenter::DefaultBuildIndicatorTitleMenu(Grid::DBGrid *grid, QMenu *menu)
{
    menu->clear();
    QAction *filter = addItem(menu, grid, Texts::filter(), &TnxDBGridEhCenter::FilterClick);
    filter->setCheckable(true);
    filter->setChecked(grid->isFilterRowVisible());
    QAction *preview = addItem(menu, grid, Texts::preview(), &TnxDBGridEhCenter::PreviewClick);
    preview->setIcon(standardIcon(QStyle::SP_FileDialogContentsView));
    addItem(menu, grid, Texts::exportData(), &TnxDBGridEhCenter::ExportClick)
        ->setIcon(standardIcon(QStyle::SP_DialogSaveButton));
    addItem(menu, grid, Texts::reopen(), &TnxDBGridEhCenter::ReopenClick)
        ->setIcon(standardIcon(QStyle::SP_BrowserReload));
    addItem(menu, grid, Texts::editInDialog(), &TnxDBGridEhCenter::DialogEdit)
        ->setIcon(standardIcon(QStyle::SP_FileDialogDetailedView));
    menu->addSeparator();
    // This array and the states array below are paired by index; adding a toggle means adding its
    // state at the same position.
    const std::pair<QString, void (TnxDBGridEhCenter::*)(QAction *)> toggles[] = {
        {Texts::autoWidth(), &TnxDBGridEhCenter::AutoWidthClick},
        {Texts::totals(), &TnxDBGridEhCenter::FooterClick},
        {Texts::localSort(), &TnxDBGridEhCenter::SortLocalClick},
        {Texts::navigator(), &TnxDBGridEhCenter::NavigatorClick},
        {Texts::searchPanel(), &TnxDBGridEhCenter::SearchPanelClick},
    };
    // The navigator counts as shown when a navigator bar exists beside the grid.
    const bool states[] = {grid->fitsToWidth(), grid->isFooterVisible(),
                           grid->isLocalSortEnabled(), TopToolbar(grid) != nullptr,
                           grid->isSearchPanelVisible()};
    for (size_t i = 0; i < std::size(toggles); ++i) {
        QAction *item = addItem(menu, grid, toggles[i].first, toggles[i].second);
        item->setCheckable(true);
        item->setChecked(states[i]);
    }
    addItem(menu, grid, Texts::options(), &TnxDBGridEhCenter::OptionsClick);
    // The conditions submenu goes just before the preview item; grouping and column visibility
    // come at the end.
    addConditions(grid, menu, preview);
    addGroupColumns(grid, menu);
    addVisibleColumns(grid, menu); // the last item, as the grid library has it
}

// Role conditions ("$" in the name) are the window's business and never offered.
void TnxDBGridEhCenter::addConditions(Grid::DBGrid *grid, QMenu *menu, QAction *before)
{
    Db::DataSet *dataSet = grid->dataSet();
    // A grid without a dataset, or a dataset without conditions, gets no conditions submenu at
    // all.
    if (!dataSet || dataSet->conditions().isEmpty())
        return;
    auto *submenu = new QMenu(Texts::conditions(), menu);
    submenu->setIcon(standardIcon(QStyle::SP_FileDialogListView));
    submenu->setToolTipsVisible(true);
    menu->insertMenu(before, submenu);
    for (const Db::Condition &condition : dataSet->conditions()) {
        if (condition.isRoleCondition())
            continue;
        // The radio group is read before the item is added, so a malformed group throws before a
        // partial item appears.
        const int group = condition.radioGroup();
        QAction *item = addItem(submenu, grid, condition.caption(),
                                &TnxDBGridEhCenter::ConditionClick);
        item->setToolTip(condition.name);
        // The condition name is stored as the item's data; ConditionClick reads it there to find
        // the condition again.
        item->setData(condition.name);
        item->setCheckable(true);
        item->setChecked(condition.enabled);
        item->setProperty(RadioGroupProperty, group);
    }
    // The submenu is disabled when every condition is a role condition, since none then remain to
    // offer.
    submenu->setEnabled(!submenu->isEmpty());
}

void TnxDBGridEhCenter::addVisibleColumns(Grid::DBGrid *grid, QMenu *menu)
{
    auto *columns = new QMenu(Texts::visibleColumns(), menu);
    menu->addMenu(columns);
    // Group submenus are matched by text ignoring '&' and case, so two columns whose first title
    // level is "Totals" share a single submenu.
    auto findGroup = [columns](const QString &caption) -> QMenu * {
        for (QAction *action : columns->actions()) {
            if (action->menu()
                && withoutHotKeys(action->text()).compare(caption, Qt::CaseInsensitive) == 0)
                return action->menu();
        }
        return nullptr;
    };
    for (const int column : grid->columnOrder()) {
        const Grid::ColumnTitle title = grid->model()->title(column);
        // Columns with no title text are left out of the menu.
        if (title.levels.isEmpty() || title.joined().isEmpty())
            continue;
        QAction *item = nullptr;
        // A single-level title becomes a direct item; a multi-level title goes into the submenu
        // named by its first level.
        if (title.levels.size() == 1) {
            item = addItem(columns, grid, title.leaf(),
                           &TnxDBGridEhCenter::MenuVisibleColumnClick);
        } else {
            QMenu *group = findGroup(title.levels.first());
            if (!group) {
                group = columns->addMenu(title.levels.first());
                // Each group starts with a checked "all fields" item at index 0 and a separator at
                // index 1. MenuVisibleColumnClick relies on that order and changes members only
                // from index 2 onward.
                QAction *all = addItem(group, grid, Texts::allFields(),
                                       &TnxDBGridEhCenter::MenuVisibleColumnClick);
                all->setCheckable(true);
                all->setChecked(true);
                all->setProperty(AllFieldsProperty, true);
                // The index -1 marks this as an item without a column.
                all->setProperty(ColumnProperty, -1);
                group->setDefaultAction(all);
                group->addSeparator();
            }
            // The levels below the group are joined with '|' and cut to 255 characters; for
            // ["Totals","Year","Sum"] the item reads "Year|Sum".
            const QString leaf = title.levels.mid(1).join(QLatin1Char('|')).left(255);
            item = addItem(group, grid, leaf, &TnxDBGridEhCenter::MenuVisibleColumnClick);
            item->setToolTip(title.levels.join(QLatin1Char('|')));
            // A single hidden member unchecks the group's "all fields" item.
            if (!grid->isColumnVisible(column))
                group->defaultAction()->setChecked(false);
        }
        item->setProperty(ColumnProperty, column);
        item->setCheckable(true);
        item->setChecked(grid->isColumnVisible(column));
    }
}

// The shown columns, checked where the rows are grouped by them; grouping adds a column at
// the end of the grouping order.
void TnxDBGridEhCenter::addGroupColumns(Grid::DBGrid *grid, QMenu *menu)
{
    auto *columns = new QMenu(Texts::groupByColumn(), menu);
    menu->addMenu(columns);
    for (const int column : grid->columnOrder()) {
        const QString title = grid->model()->title(column).joined();
        // Hidden columns cannot be chosen for grouping, so they are not listed.
        if (title.isEmpty() || !grid->isColumnVisible(column))
            continue;
        QAction *item = addItem(columns, grid, title, &TnxDBGridEhCenter::GroupColumnClick);
        item->setProperty(ColumnProperty, column);
        item->setCheckable(true);
        // Checked when the column is already part of the grouping.
        item->setChecked(grid->groupColumns().contains(column));
    }
    columns->addSeparator();
    QAction *off = addItem(columns, grid, Texts::noGrouping(),
                           &TnxDBGridEhCenter::GroupColumnClick);
    // The index -1 tells GroupColumnClick to clear the grouping. The item is enabled only while
    // the rows are grouped.
    off->setProperty(ColumnProperty, -1);
    off->setEnabled(grid->isGrouped());
}

} // namespace Framework
