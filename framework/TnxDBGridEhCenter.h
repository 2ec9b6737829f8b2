#pragma once

#include "platform/grid/DBGrid.h"

#include <QObject>

class QAction;
class QMenu;
class QToolBar;

namespace Framework {

// The grid command center: builds the menu behind every grid's indicator title, anew from
// the grid's state at each opening, and carries out its commands. One object serves every
// grid of the program; each command finds its grid through the clicked item.
class TnxDBGridEhCenter : public QObject
{
    Q_OBJECT

public:
    static TnxDBGridEhCenter &instance();
    // Makes the center's menu the menu of every grid of the program; run once at start.
    static void install();
    // What DBGrid::setIndicatorMenuProvider takes: the center's menu for the grid.
    static Grid::DBGrid::IndicatorMenuProvider indicatorMenuProvider();

    // Fills `menu` for `grid`. A condition with a malformed radio group throws Db::Error.
    void DefaultBuildIndicatorTitleMenu(Grid::DBGrid *grid, QMenu *menu);

    // Menu commands, each called with the clicked item.
    void MenuVisibleColumnClick(QAction *item);
    void ConditionClick(QAction *item);
    void PreviewClick(QAction *item);
    void DialogEdit(QAction *item);
    void FilterClick(QAction *item);
    void ExportClick(QAction *item);
    void AutoWidthClick(QAction *item);
    void NavigatorClick(QAction *item);
    void ReopenClick(QAction *item);
    void FooterClick(QAction *item);
    void SortLocalClick(QAction *item);
    void SearchPanelClick(QAction *item);
    void OptionsClick(QAction *item);
    // An item of "Группировать по колонке": groups by its column too, or no longer; the
    // item without a column ends the grouping.
    void GroupColumnClick(QAction *item);

    // The navigator bar the command created for the grid, or null.
    static QToolBar *TopToolbar(const Grid::DBGrid *grid);
    // A tool bar holding a record navigator on `grid`.
    static QToolBar *createNavigatorBar(Grid::DBGrid *grid, QWidget *parent);
    // Record navigation buttons acting on `grid`, enabled as its dataset allows.
    static Grid::DBNavigator *createNavigator(Grid::DBGrid *grid, QWidget *parent);

    // The export file name first offered: the grid's hint + ".rtf", else "Данные.rtf".
    static QString proposedExportName(const Grid::DBGrid *grid);
    // Writes every record in the format the chosen save-dialog filter names, else in the
    // format of the typed extension, with the extension of that format put in place of the
    // typed one; returns the file written. Throws std::runtime_error with the user's text
    // when neither names a format or the file cannot be written.
    static QString exportGrid(Grid::DBGrid *grid, const QString &fileName,
                              const QString &nameFilter);

private:
    TnxDBGridEhCenter() = default;
    QAction *addItem(QMenu *menu, Grid::DBGrid *grid, const QString &text,
                     void (TnxDBGridEhCenter::*handler)(QAction *));
    void addConditions(Grid::DBGrid *grid, QMenu *menu, QAction *before);
    void addVisibleColumns(Grid::DBGrid *grid, QMenu *menu);
    void addGroupColumns(Grid::DBGrid *grid, QMenu *menu);
    static Grid::DBGrid *gridOf(const QAction *item);
};

} // namespace Framework
