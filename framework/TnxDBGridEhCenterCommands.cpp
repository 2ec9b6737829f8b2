// The commands of the grid command menu.

#include "TnxDBGridEhCenter.h"

#include "ChildFormSettings.h"
#include "FrameworkTexts.h"
#include "MessageBoxes.h"
#include "TdlgGridOptions.h"
#include "TnxEditDialog.h"

#include "platform/db/DataSet.h"
#include "platform/grid/ExportFormat.h"
#include "platform/ui/SoftAssert.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QUrl>

#include <stdexcept>

namespace Framework {

namespace {

// These names must match the property names set on the items in TnxDBGridEhCenter.cpp.
const char ColumnProperty[] = "virdaColumn";
const char AllFieldsProperty[] = "virdaAllFields";

// The wait cursor for as long as the object lives.
class WaitCursor
{
public:
    // The override cursors stack, so nested WaitCursor objects each undo only their own.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// TopToolbar and NavigatorClick both depend on this name to find the bar again.
QString navigatorName(const Grid::DBGrid *grid)
{
    return grid->objectName() + QStringLiteral("Navigator");
}

} // namespace

void TnxDBGridEhCenter::FilterClick(QAction *item)
{
    if (Grid::DBGrid *grid = gridOf(item))
        grid->setFilterRowVisible(!grid->isFilterRowVisible());
}

void TnxDBGridEhCenter::ConditionClick(QAction *item)
{
    Grid::DBGrid *grid = gridOf(item);
    Db::DataSet *dataSet = grid ? grid->dataSet() : nullptr;
    const QString name = item->data().toString();
    // The item was built when the menu opened; the condition may be gone since, and the click then
    // does nothing.
    const Db::Condition *condition = dataSet ? dataSet->findCondition(name) : nullptr;
    if (!condition)
        return;
    // the rows go: a pending change is posted first, and a refused one keeps the condition
    if (!runGuarded(grid, [dataSet] { dataSet->postPending(); }))
        return;
    {
        // Toggling happens in its own scope, so its wait cursor is released before applyConditions
        // takes a new one.
        WaitCursor wait;
        // a radio group's other members are switched off with it
        dataSet->toggleCondition(name);
    }
    // A failure while reopening is logged and shown to the user. The condition stays toggled.
    try {
        WaitCursor wait;
        dataSet->applyConditions();
    } catch (const std::exception &error) {
        qCWarning(virdaLog, "%s: reopening with the conditions failed: %s",
                  qPrintable(grid->objectName()), error.what());
        showError(grid, Texts::reopenFailed());
    }
}

void TnxDBGridEhCenter::PreviewClick(QAction *item)
{
    if (Grid::DBGrid *grid = gridOf(item))
        grid->printPreview();
}

// When the grid has no hint, the default export name is offered instead.
QString TnxDBGridEhCenter::proposedExportName(const Grid::DBGrid *grid)
{
    if (grid->toolTip().isEmpty())
        return Texts::exportDefaultName();
    return grid->toolTip() + QStringLiteral(".rtf");
}

QString TnxDBGridEhCenter::exportGrid(Grid::DBGrid *grid, const QString &fileName,
                                      const QString &nameFilter)
{
    // the file dialog may hand back a filter other than the one offered (spacing, a native
    // dialog's own "all files"): then the typed extension decides
    std::optional<Grid::ExportFormat> format = Grid::exportFormatForFilter(nameFilter);
    // The filter is tried first, and the file name's extension only when the filter names no
    // format.
    if (!format)
        format = Grid::exportFormatForFileName(fileName);
    if (!format) {
        throw std::runtime_error(
            Texts::exportTypeUnknown().arg(QFileInfo(fileName).fileName()).toStdString());
    }
    const QFileInfo info(fileName);
    // The written extension always matches the format. For example, "report.txt" saved with an RTF
    // filter is written as "report.rtf".
    const QString target = info.dir().filePath(info.completeBaseName() + QLatin1Char('.')
                                               + Grid::exportExtension(*format));
    // Moves to the first record only in an open, non-empty dataset before exporting.
    if (Db::DataSet *dataSet = grid->dataSet(); dataSet && dataSet->isActive()
                                                && !dataSet->isEmpty())
        dataSet->first();
    grid->exportToFile(target, *format);
    return target;
}

void TnxDBGridEhCenter::ExportClick(QAction *item)
{
    Grid::DBGrid *grid = gridOf(item);
    if (!grid)
        return;
    // The filter string alternates names and patterns separated by '|', and only the names at even
    // positions are offered. An odd trailing part is dropped.
    const QStringList parts = Grid::exportFilter().split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts.at(i));
    QFileDialog dialog(grid);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // The fourth name is preselected; with fewer than four, value() returns an empty string.
    dialog.selectNameFilter(filters.value(3));
    dialog.selectFile(proposedExportName(grid));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString written;
    // The exception's text reaches the user through runGuarded, and nothing more happens when it
    // throws.
    if (!runGuarded(grid, [&] {
            written = exportGrid(grid, dialog.selectedFiles().first(),
                                 dialog.selectedNameFilter());
        }))
        return;
    if (askConfirmation(grid, Texts::exportDone()))
        QDesktopServices::openUrl(QUrl::fromLocalFile(written));
}

void TnxDBGridEhCenter::ReopenClick(QAction *item)
{
    Grid::DBGrid *grid = gridOf(item);
    Db::DataSet *dataSet = grid ? grid->dataSet() : nullptr;
    if (!dataSet)
        return;
    // An open dataset is reopened in place by reopenLocate; a closed one is simply opened.
    runGuarded(grid, [dataSet] {
        WaitCursor wait;
        if (dataSet->isActive())
            dataSet->reopenLocate();
        else
            dataSet->open(); // closed by a lost connection
    });
}

void TnxDBGridEhCenter::DialogEdit(QAction *item)
{
    if (Grid::DBGrid *grid = gridOf(item))
        ShowEditDialog(grid);
}

void TnxDBGridEhCenter::AutoWidthClick(QAction *item)
{
    if (Grid::DBGrid *grid = gridOf(item))
        grid->setFitToWidth(!grid->fitsToWidth());
}

void TnxDBGridEhCenter::FooterClick(QAction *item)
{
    Grid::DBGrid *grid = gridOf(item);
    if (!grid)
        return;
    try {
        WaitCursor wait;
        if (!grid->dataSet())
            throw std::runtime_error("no dataset");
        // All records are fetched first, so the totals cover every row rather than only those
        // already loaded.
        grid->dataSet()->fetchAll();
        grid->setFooterVisible(!grid->isFooterVisible());
    } catch (const std::exception &error) {
        qCWarning(virdaLog, "%s: the totals failed: %s", qPrintable(grid->objectName()),
                  error.what());
        showError(grid, Texts::totalsFailed());
    }
}

QToolBar *TnxDBGridEhCenter::TopToolbar(const Grid::DBGrid *grid)
{
    QWidget *parent = grid->parentWidget();
    // The bar is looked for only among the direct children of the grid's parent and by its fixed
    // name.
    return parent ? parent->findChild<QToolBar *>(navigatorName(grid), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QToolBar *TnxDBGridEhCenter::createNavigatorBar(Grid::DBGrid *grid, QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->addWidget(createNavigator(grid, bar));
    return bar;
}

Grid::DBNavigator *TnxDBGridEhCenter::createNavigator(Grid::DBGrid *grid, QWidget *parent)
{
    auto *navigator = new Grid::DBNavigator(parent);
    navigator->setDataSet(grid->dataSet());
    // The navigator's buttons act through the grid rather than on the dataset directly.
    connect(navigator, &Grid::DBNavigator::clicked, grid, &Grid::DBGrid::navigate);
    return navigator;
}

// A second click removes the bar, so the command acts as a toggle. A grid without a parent widget
// is ignored.
void TnxDBGridEhCenter::NavigatorClick(QAction *item)
{
    Grid::DBGrid *grid = gridOf(item);
    if (!grid || !grid->parentWidget())
        return;
    if (QToolBar *bar = TopToolbar(grid)) {
        delete bar;
        return;
    }
    QWidget *parent = grid->parentWidget();
    QToolBar *bar = createNavigatorBar(grid, parent);
    bar->setObjectName(navigatorName(grid));
    // Only a box layout gets the bar at its top. Under any other layout the bar is a child widget
    // with no place in it.
    if (auto *box = qobject_cast<QBoxLayout *>(parent->layout()))
        box->insertWidget(0, bar);
    bar->show();
}

void TnxDBGridEhCenter::SortLocalClick(QAction *item)
{
    if (Grid::DBGrid *grid = gridOf(item))
        grid->setLocalSortEnabled(!grid->isLocalSortEnabled());
}

void TnxDBGridEhCenter::SearchPanelClick(QAction *item)
{
    Grid::DBGrid *grid = gridOf(item);
    if (!grid)
        return;
    const bool on = !grid->isSearchPanelVisible();
    grid->setSearchPanelVisible(on);
    // The choice is stored in the settings as well, and attachHandlers reads it back the next time
    // the grid is prepared.
    setGridSearchPanel(grid, on);
}

void TnxDBGridEhCenter::GroupColumnClick(QAction *item)
{
    Grid::DBGrid *grid = gridOf(item);
    if (!grid)
        return;
    // An index of -1 clears the grouping; any other index toggles membership. With [2,5], clicking
    // 5 leaves [2], and clicking 7 instead gives [2,5,7].
    const int column = item->property(ColumnProperty).toInt();
    QList<int> columns = grid->groupColumns();
    if (column < 0)
        columns.clear();
    else if (!columns.removeOne(column))
        columns.append(column);
    WaitCursor wait;
    grid->setGroupColumns(columns);
}

void TnxDBGridEhCenter::OptionsClick(QAction *item)
{
    if (Grid::DBGrid *grid = gridOf(item))
        ShowGridOptions(grid);
}

void TnxDBGridEhCenter::MenuVisibleColumnClick(QAction *item)
{
    Grid::DBGrid *grid = gridOf(item);
    if (!grid)
        return;
    // Members from index 2 onward are changed, which skips the "all fields" item and the
    // separator.
    if (item->property(AllFieldsProperty).toBool()) {
        auto *group = qobject_cast<QMenu *>(item->parent());
        const bool on = item->isChecked(); // the click has toggled it already
        const QList<QAction *> members = group ? group->actions() : QList<QAction *>();
        for (qsizetype i = 2; i < members.size(); ++i) {
            members.at(i)->setChecked(on);
            grid->setColumnVisible(members.at(i)->property(ColumnProperty).toInt(), on);
        }
        return;
    }
    const QVariant column = item->property(ColumnProperty);
    if (!column.isValid())
        return;
    const int index = column.toInt();
    // Hiding the only visible column is refused, and the item is checked again because the click
    // has already unchecked it.
    if (grid->isColumnVisible(index) && grid->visibleColumnOrder().size() <= 1) {
        item->setChecked(true);
        return; // the last visible column stays
    }
    grid->setColumnVisible(index, !grid->isColumnVisible(index));
}

} // namespace Framework
