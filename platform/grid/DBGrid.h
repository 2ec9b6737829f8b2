#pragma once

#include "CellStyle.h"
#include "Column.h"
#include "ExportFormat.h"
#include "ExportTable.h"
#include "ExtraPanel.h"
#include "PrintLayout.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QKeyEvent;
class QLabel;
class QMenu;
class QMimeData;
class QModelIndex;
class QPrinter;
class QTableView;
class QTreeView;
class QTimer;

#include "platform/db/DataSet.h"
#include "platform/ui/GridCommands.h"

namespace Grid {

class DataSetModel;
class FooterTotals;
class GroupModel;
namespace Internal {
class FooterBar;
class GridDelegate;
class GridHeader;
class GridView;
class ConditionBar;
class IndicatorHeader;
class SearchPanel;
class FrozenColumns;
}

struct ColumnSort
{
    int column;
    bool ascending;
};

// The data grid of the register windows: a table over a Db::DataSet (not owned) with
// multi-level titles, the indicator column and its menu, local sorting by title clicks,
// footer totals, a filter row, a search panel, a detail panel under the current row, the
// extra panel with navigator, column layout save and restore, export and printing.
//
// Errors of the dataset raised by the user's actions in the grid (a refused value, a failed
// post while moving) never leave the grid as exceptions: errorOccurred() carries the text and
// the row keeps what was typed. Calls made by the program (sortByColumn, openDetail, ...)
// report the same way.
class DBGrid : public QWidget, public Ui::GridCommands
{
    Q_OBJECT

public:
    using DetailOpenHandler = std::function<bool(DBGrid *grid, int row)>;
    using IndicatorMenuProvider = std::function<void(DBGrid *grid, QMenu *menu)>;

    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    void setDataSet(Db::DataSet *dataSet);
    Db::DataSet *dataSet() const;

    // Columns; a column index is the position in this list, whatever the on-screen order.
    void setColumns(const QList<Column> &columns);
    void addColumn(const Column &column);
    const QList<Column> &columns() const;
    int columnCount() const;
    int columnIndex(const QString &fieldName) const; // case-blind, -1 if none
    // A column's drop-down texts and the values stored for them, changed alone: the sort,
    // filter, widths and order stay.
    void setPickList(int column, const QStringList &pickList);
    void setKeyList(int column, const QStringList &keyList);
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    void moveColumn(int column, int visualPosition);
    QList<int> columnOrder() const;        // every column, hidden ones too, in screen order
    QList<int> visibleColumnOrder() const; // visible columns as they stand on screen
    int currentColumn() const;

    // Options.
    void setLocalSortEnabled(bool enabled);
    bool isLocalSortEnabled() const { return m_localSort; }
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    void setFilterRowVisible(bool visible) override; // hiding clears the filter
    bool isFilterRowVisible() const override;
    // The main window's "Сохранить": the dataset is being edited or a cell editor is open,
    // and its post, which takes the open editor's text first.
    bool isEditing() const override;
    void post() override; // throws Db::Error when the dataset refuses
    // Gives the dataset the text of an open cell editor. False when the field refused it:
    // the grid has reported why, and the cell keeps the text.
    bool commitEditor();
    void setSearchPanelVisible(bool visible); // hiding cancels its filter
    bool isSearchPanelVisible() const;
    void setExtraPanelVisible(bool visible);
    bool isExtraPanelVisible() const;
    void setDetailPanelEnabled(bool enabled);
    bool isDetailPanelEnabled() const;
    void setFitToWidth(bool fit);
    bool fitsToWidth() const { return m_fitToWidth; }
    void setFrozenColumnCount(int count); // leftmost columns stay while scrolling sideways
    int frozenColumnCount() const { return m_frozenCount; }
    void setFlatLines(bool flat);
    bool hasFlatLines() const { return m_flat; }
    // A double click edits the cell; off, it is only reported by cellDoubleClicked.
    void setDoubleClickEditing(bool on);
    bool doubleClickEditing() const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // Whether rows may be added through the grid: not read-only and inserting allowed.
    void setInsertAllowed(bool allowed) { m_insertAllowed = allowed; }
    bool allowsInsert() const { return m_insertAllowed && !isReadOnly(); }
    int rowHeight() const;

    // Local sorting, as title clicks do: `add` (Ctrl) extends a multi-column sort.
    void sortByColumn(int column, bool add = false);
    QList<ColumnSort> sortColumns() const { return m_sort; }
    void clearSort();

    // Filter row.
    void setFilterText(int column, const QString &text);
    QString filterText(int column) const;
    void clearFilter();
    QStringList distinctValues(int column) const; // shown texts, sorted, at most 1000

    // Search panel.
    void setSearchText(const QString &text);
    QString searchText() const;
    bool findNext();
    bool findPrevious();
    void setSearchFilter(bool on);
    bool isSearchFilterOn() const { return m_searchFilter; }
    // Ctrl+F in the grid opens the search panel with the keyboard in it; Enter and F3 find the
    // next match, Shift+F3 the previous, Esc closes the panel. With find-as-you-type (on by
    // default) what is typed is looked for at once: the current cell stays while it matches,
    // else the next match becomes current.
    void setFindAsYouType(bool on) { m_findAsYouType = on; }
    bool findsAsYouType() const { return m_findAsYouType; }

    // The line above the rows naming the dataset's switched-on conditions (role conditions
    // aside); its button switches them off and reads the rows again.
    QString conditionText() const;
    void clearConditions();

    // Detail panel. The widget is the grid's from now on; it is shown under the row. Besides
    // the box in the indicator column, Alt+Down opens it under the current row, Alt+Up closes
    // it.
    void setDetailWidget(QWidget *widget);
    QWidget *detailWidget() const { return m_detailWidget; }
    void setDetailOpenHandler(DetailOpenHandler handler) { m_detailHandler = std::move(handler); }
    bool openDetail(int row); // false when refused or not possible
    void closeDetail();
    int detailRow() const; // -1 when closed
    void setDetailHeight(int height);
    int detailHeight() const { return m_detailHeight; }

    // Callbacks.
    void setIndicatorMenuProvider(IndicatorMenuProvider provider)
    {
        m_menuProvider = std::move(provider);
    }
    // The menu of every grid that has no provider of its own (the program sets it once at
    // start, so that a grid of any window or dialog has the menu).
    static void setDefaultIndicatorMenuProvider(IndicatorMenuProvider provider);
    // Fills `menu` by the grid's provider, else the default one.
    void fillIndicatorMenu(QMenu *menu);
    // The command menu under the corner button, or at a point of the screen.
    void showIndicatorMenu();
    void showIndicatorMenuAt(const QPoint &globalPosition);
    void setCellStyleProvider(CellStyleProvider provider);
    void setTitleFontProvider(TitleFontProvider provider);

    // Footer and extra panel contents. The totals fetch every row while the footer shows.
    QString footerText(int column) const;
    const FooterTotals *footerTotals() const { return m_totals; }
    QString positionText() const;
    QString selectionAggregateText() const;
    void navigate(NavigatorButton button);
    // The extra panel's navigator shows only these buttons (all by default).
    void setNavigatorButtons(const QList<NavigatorButton> &buttons);

    // Column layout: order, widths and visibility as one string.
    QString saveColumnLayout() const;
    void restoreColumnLayout(const QString &layout);

    // Export and printing: the visible columns in screen order, every row of the dataset.
    QList<ExportColumn> exportColumns() const;
    ExportTable exportTable() const;
    void exportToFile(const QString &fileName, ExportFormat format) const;
    void print(QPrinter *printer) const;
    // The page orientation, scale and column bands print() uses on this printer's paper.
    PrintLayout printLayout(const QPrinter &printer) const;
    void printPreview();

    // The sort mark of a column whose rows the query orders already: shown in its title
    // without sorting anything; the user's next sort replaces it.
    void setSortMark(const QString &fieldName, Qt::SortOrder order);
    // The context menu of one column (not owned; null removes it), opened by a right click on
    // its cells instead of the grid's own menu.
    void setColumnMenu(const QString &fieldName, QMenu *menu);
    QMenu *columnMenu(int column) const;
    // Makes the cell at a point of the view's viewport current, as a right click does: the
    // cell's column, or -1 when no row is there or the dataset refused to move.
    int selectCellAt(const QPoint &viewportPosition);
    // The grid's delete commands ask "Удалить запись?" first (on unless switched off).
    void setConfirmDelete(bool on) { m_confirmDelete = on; }
    bool confirmsDelete() const { return m_confirmDelete; }
    // Whether the current row may be deleted: the option is off, or the user said Yes.
    bool askDelete();
    // A key-list column whose editor takes typed text too (see Column::freeText).
    void setFreeText(int column, bool freeText);

    // Grouping: the rows as a tree grouped by these columns in this order, each group row
    // with its value, row count and the totals of the footer's columns; the groups start
    // collapsed. Every row is fetched; changes of the rows rebuild the groups. An empty list
    // shows the plain grid again.
    void setGroupColumns(const QList<int> &columns);
    const QList<int> &groupColumns() const { return m_groupColumns; }
    bool isGrouped() const { return !m_groupColumns.isEmpty(); }
    QTreeView *groupView() const { return m_groupView; } // null until first grouped
    GroupModel *groupModel() const { return m_groupModel; }

    QTableView *view() const;
    DataSetModel *model() const { return m_model; }
    QAbstractButton *cornerButton() const { return m_corner; }

    // Rows dragged as data. With a provider, any mouse button pressed on a row with Ctrl held
    // starts a drag at once carrying what the provider makes of that row (the grid owns the
    // data until the drag takes it; null starts nothing). Drops are taken by kind: a handler
    // per mime type gets the data and the row under the drop (-1 below the rows); data of
    // other kinds is refused.
    using DragProvider = std::function<QMimeData *(int row)>;
    using DropHandler = std::function<void(const QMimeData &data, int row)>;
    // Runs a drag with the data it is given and owns; the default is the system's drag.
    using DragStarter = std::function<void(DBGrid *grid, QMimeData *data)>;
    void setDragProvider(DragProvider provider);
    void addDropHandler(const QString &mimeType, DropHandler handler);
    void setDragStarter(DragStarter starter) { m_dragStarter = std::move(starter); }
    void startRowDrag(int row);

    // What names a row in titles ("Персона: Иванов И. И."); empty without a provider.
    using RecordCaption = std::function<QString(const Db::DataSet &dataSet, int row)>;
    void setRecordCaption(RecordCaption caption) { m_recordCaption = std::move(caption); }
    QString recordCaption(int row) const;

    // A short word for the status line (a key the grid did not take and why).
    void note(const QString &text) { emit noteRequested(text); }

signals:
    void errorOccurred(const QString &message);
    void noteRequested(const QString &text);
    void cellDoubleClicked(int row, int column);
    void dragStarted(int row);
    // The user changed the column layout of the showing grid: once when a drag on the titles
    // ends, once per column command (width, visibility, order), and on hiding for what
    // changed meanwhile without a drag (the widths of a fit-to-width grid).
    void columnLayoutChanged();
    void editButtonClicked(int row, int column);
    void detailOpened(int row);
    void detailClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildWidgets();
    void connectWidgets();
    void setUpCornerButton();
    void connectDataSet();
    void applyColumnsToHeader();
    void changeColumn(int column, const std::function<void(Column &)> &change);
    void syncViewToDataSet();
    void viewRowChanged(const QModelIndex &current);
    void viewDoubleClicked(const QModelIndex &index);
    void cellEditButtonClicked(const QModelIndex &index);
    void titleClicked(int logical);
    void applySort();
    void applyFilter();
    void filterEdited(int column, const QString &text);
    bool find(bool forward);
    void scheduleRefresh();
    void refreshPanels();
    void refreshConditions();
    void refreshFooter();
    void updateFooterRequests();
    void refreshAggregate();
    void expandClicked(int row);
    void takeDetailBack();
    void layoutEdited();
    void announceLayout();
    bool guard(const std::function<void()> &action);
    QList<double> printWidths() const;
    bool editButtonShortcut(QKeyEvent *event);
    bool refuseTypingOnReadOnly(QAbstractItemView *view, QKeyEvent *event);
    QString cellText(int row, int column) const;
    void columnDropDown(const QModelIndex &index);
    void createGroupView();
    QWidget *createGroupBar();
    void refreshGroupBar();
    void scheduleGroupRebuild();
    void rebuildGroups();

    DataSetModel *m_model;
    Internal::GridView *m_view;
    Internal::GridHeader *m_header;
    Internal::IndicatorHeader *m_indicator;
    Internal::FooterBar *m_footer;
    FooterTotals *m_totals;
    Internal::SearchPanel *m_search;
    Internal::ConditionBar *m_conditions;
    Internal::ExtraPanel *m_extra;
    Internal::GridDelegate *m_delegate;
    Internal::FrozenColumns *m_frozen = nullptr;
    QAbstractButton *m_corner = nullptr;
    QTimer *m_refreshTimer;
    QPointer<Db::DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_dataSetConnections;
    QPointer<QWidget> m_detailWidget;
    QPointer<QWidget> m_detailPanel;
    DetailOpenHandler m_detailHandler;
    RecordCaption m_recordCaption;
    IndicatorMenuProvider m_menuProvider;
    QHash<QString, QPointer<QMenu>> m_columnMenus; // by upper-case field name; not owned
    bool m_confirmDelete = true;
    QList<ColumnSort> m_sort;
    QHash<int, QString> m_filterTexts;
    QString m_searchText;
    bool m_searchFilter = false;
    bool m_findAsYouType = true;
    bool m_localSort = true;
    bool m_insertAllowed = true;
    bool m_fitToWidth = false;
    bool m_flat = false;
    bool m_detailEnabled = false;
    int m_frozenCount = 0;
    int m_detailHeight = 200;
    bool m_syncing = false;
    bool m_restoringLayout = false;
    QStringList m_openedFields; // the dataset's fields when its columns were last applied
    bool m_layoutPending = false; // changed by the user, columnLayoutChanged not yet emitted
    DragProvider m_dragProvider;
    DragStarter m_dragStarter;
    QList<QPair<QString, DropHandler>> m_dropHandlers;
    QList<int> m_groupColumns;
    QTreeView *m_groupView = nullptr;
    QWidget *m_groupBar = nullptr; // above the tree: commands, what groups, a way back
    QLabel *m_groupLabel = nullptr;
    GroupModel *m_groupModel = nullptr;
    bool m_groupRebuildPending = false;
};

} // namespace Grid
