// The grid's construction, its dataset, columns and options.

#include "DBGrid.h"

#include "ConditionBar.h"
#include "DataSetModel.h"
#include "ExtraPanel.h"
#include "FooterBar.h"
#include "FooterTotals.h"
#include "FrozenColumns.h"
#include "GridDelegate.h"
#include "GridHeader.h"
#include "GridTexts.h"
#include "GridView.h"
#include "IndicatorHeader.h"
#include "SearchPanel.h"

#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/ui/UserError.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QVBoxLayout>

namespace Grid {

// The header is parented to the view, and the footer to the header and the view. The three helpers
// run in this order because connectWidgets uses the view's selection model, which setModel in
// buildWidgets creates. setUpCornerButton looks for the corner button that the view makes.
DBGrid::DBGrid(QWidget *parent)
    : QWidget(parent)
    , m_model(new DataSetModel(this))
    , m_view(new Internal::GridView(this))
    , m_header(new Internal::GridHeader(m_view))
    , m_indicator(new Internal::IndicatorHeader(m_view))
    , m_footer(new Internal::FooterBar(m_header, m_view))
    , m_totals(new FooterTotals(this))
    , m_search(new Internal::SearchPanel(this))
    , m_conditions(new Internal::ConditionBar(this))
    , m_extra(new Internal::ExtraPanel(this))
    , m_delegate(new Internal::GridDelegate(m_model, this))
    , m_refreshTimer(new QTimer(this))
{
    buildWidgets();
    connectWidgets();
    setUpCornerButton();
    m_totals->setFirstScreen(m_view->viewport());
}

// The detail widget is deleted where it stands. Moving it out of its panel now would
// reparent it, perhaps with the focus, through a window that may be going itself.
DBGrid::~DBGrid()
{
    delete m_detailWidget;
}

void DBGrid::buildWidgets()
{
    // From top to bottom: condition bar, search panel, table, extra panel. Only the table takes
    // spare height.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_conditions);
    layout->addWidget(m_search);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_extra);
    m_search->hide();
    m_extra->hide();
    // The view connects its own handlers to a header when it is set, so the disconnects below must
    // come after this call.
    m_view->setHorizontalHeader(m_header);
    // a title click sorts: it selects no column, which would make the top row current
    disconnect(m_header, &QHeaderView::sectionPressed, m_view, nullptr);
    disconnect(m_header, &QHeaderView::sectionEntered, m_view, nullptr);
    m_view->setVerticalHeader(m_indicator);
    // The view builds its selection model here, and connectWidgets connects to that model.
    m_view->setModel(m_model);
    m_indicator->setGridModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setFooter(m_footer);
    m_footer->hide();
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setWordWrap(false);
    // Keys and the corner button's painting go through eventFilter.
    m_view->installEventFilter(this);
    // A zero-interval, single-shot timer: starting it again before it fires still gives one
    // timeout, so a burst of dataset signals ends in one refreshPanels call once control is back
    // in the event loop.
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(0);
    // Focus given to the grid goes on to the table.
    setFocusProxy(m_view);
}

void DBGrid::connectWidgets()
{
    connect(m_model, &DataSetModel::editFailed, this, &DBGrid::errorOccurred);
    connect(m_model, &DataSetModel::detailRowDropped, this, &DBGrid::takeDetailBack);
    // A model reset drops the view's current index, so it is set again from the dataset's current
    // row.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::syncViewToDataSet);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { viewRowChanged(current); });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DBGrid::refreshAggregate);
    connect(m_header, &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    connect(m_header, &QHeaderView::sectionMoved, this, &DBGrid::layoutEdited);
    connect(m_header, &QHeaderView::sectionResized, this, &DBGrid::layoutEdited);
    connect(m_header, &Internal::GridHeader::released, this, &DBGrid::announceLayout);
    connect(m_header, &Internal::GridHeader::filterEdited, this, &DBGrid::filterEdited);
    connect(m_header, &Internal::GridHeader::filterValueChosen, this, &DBGrid::filterEdited);
    m_header->setDistinctValuesProvider([this](int column) { return distinctValues(column); });
    connect(m_indicator, &Internal::IndicatorHeader::expandClicked, this, &DBGrid::expandClicked);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &DBGrid::viewDoubleClicked);
    // A view row with no dataset row behind it (a negative dataRow) starts no drag.
    connect(m_view, &Internal::GridView::ctrlDragStarted, this, [this](const QModelIndex &index) {
        const int row = m_model->dataRow(index.row());
        if (row >= 0)
            emit dragStarted(row);
    });
    connect(m_delegate, &Internal::GridDelegate::editButtonClicked, this,
            &DBGrid::cellEditButtonClicked);
    connect(m_delegate, &Internal::GridDelegate::dropDownOpening, this, &DBGrid::columnDropDown);
    connect(m_delegate, &Internal::GridDelegate::noteRequested, this, &DBGrid::note);
    connect(m_search, &Internal::SearchPanel::textChanged, this, &DBGrid::setSearchText);
    connect(m_search, &Internal::SearchPanel::findNext, this, &DBGrid::findNext);
    connect(m_search, &Internal::SearchPanel::findPrevious, this, &DBGrid::findPrevious);
    connect(m_search, &Internal::SearchPanel::filterToggled, this, &DBGrid::setSearchFilter);
    // Closing the search panel gives the keyboard back to the table.
    connect(m_search, &Internal::SearchPanel::closeRequested, this, [this] {
        setSearchPanelVisible(false);
        m_view->setFocus(Qt::ShortcutFocusReason);
    });
    connect(m_extra, &Internal::ExtraPanel::navigate, this, &DBGrid::navigate);
    connect(m_conditions, &Internal::ConditionBar::clearRequested, this,
            &DBGrid::clearConditions);
    connect(m_refreshTimer, &QTimer::timeout, this, &DBGrid::refreshPanels);
    connect(m_totals, &FooterTotals::changed, this, &DBGrid::refreshFooter);
    connect(m_totals, &FooterTotals::fetchFailed, this, &DBGrid::errorOccurred);
}

// The corner button opens the indicator menu instead of selecting every cell, and shows a
// drop-down sign.
void DBGrid::setUpCornerButton()
{
    // The corner button is the view's only direct child button. Without one, m_corner stays null
    // and showIndicatorMenu does nothing.
    m_corner = m_view->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (!m_corner)
        return;
    // Removes the view's own click handling, which selects every cell.
    disconnect(m_corner, nullptr, m_view, nullptr);
    connect(m_corner, &QAbstractButton::clicked, this, &DBGrid::showIndicatorMenu);
    m_corner->installEventFilter(this);
}

namespace {

// A function-local static, so all grids share one default provider and it is built on first use.
DBGrid::IndicatorMenuProvider &defaultMenuProvider()
{
    static DBGrid::IndicatorMenuProvider provider;
    return provider;
}

} // namespace

void DBGrid::setDefaultIndicatorMenuProvider(IndicatorMenuProvider provider)
{
    defaultMenuProvider() = std::move(provider);
}

void DBGrid::fillIndicatorMenu(QMenu *menu)
{
    // A grid's own provider wins over the default. With neither set, the menu stays empty and
    // showIndicatorMenuAt shows nothing.
    if (m_menuProvider)
        m_menuProvider(this, menu);
    else if (defaultMenuProvider())
        defaultMenuProvider()(this, menu);
}

void DBGrid::showIndicatorMenu()
{
    // The menu opens at the corner button's bottom-left edge.
    if (m_corner)
        showIndicatorMenuAt(m_corner->mapToGlobal(QPoint(0, m_corner->height())));
}

void DBGrid::showIndicatorMenuAt(const QPoint &globalPosition)
{
    QMenu menu(this);
    fillIndicatorMenu(&menu);
    // exec blocks until the menu closes; an empty menu is not shown at all.
    if (!menu.isEmpty())
        menu.exec(globalPosition);
}

void DBGrid::cellEditButtonClicked(const QModelIndex &index)
{
    emit editButtonClicked(m_model->dataRow(index.row()), index.column());
}

void DBGrid::viewDoubleClicked(const QModelIndex &index)
{
    const int row = m_model->dataRow(index.row());
    if (row >= 0)
        emit cellDoubleClicked(row, index.column());
}

bool DBGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Paints the corner as a raised header section with a down arrow and returns true, so the
    // button's own painting never runs. The arrow is 9 px, or 4 px less than the button's shorter
    // side if that is smaller: a 12 × 20 button gets an 8 px arrow.
    if (watched == m_corner && event->type() == QEvent::Paint) {
        QPainter painter(m_corner);
        QStyleOptionHeader option;
        option.initFrom(m_corner);
        option.rect = m_corner->rect();
        option.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_Header, &option, &painter, m_corner);
        QStyleOption arrow;
        arrow.initFrom(m_corner);
        const int size = qMin(9, qMin(option.rect.width(), option.rect.height()) - 4);
        arrow.rect = QRect(0, 0, size, size);
        arrow.rect.moveCenter(option.rect.center());
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, m_corner);
        return true;
    }
    // The frozen columns' view gets the same key handling, since setFrozenColumnCount installs
    // this filter on it too.
    const bool table = watched == m_view || (m_frozen && watched == m_frozen->view());
    if (table && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A column's edit-button shortcut is checked first, so it wins over every key below and
        // over the view's own handling.
        if (editButtonShortcut(key))
            return true;
        if (refuseTypingOnReadOnly(static_cast<QAbstractItemView *>(watched), key))
            return true;
        if (key->matches(QKeySequence::Find)) {
            setSearchPanelVisible(true);
            m_search->focusText();
            return true;
        }
        // Escape is taken only while the dataset is editing; otherwise it passes on to the view.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && m_dataSet
            && m_dataSet->isEditing()) {
            Db::DataSet *data = m_dataSet;
            guard([data] { data->cancel(); }); // a new row goes, a changed one is as it was
            return true;
        }
        if (key->modifiers() == Qt::AltModifier
            && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            // Alt+Up and Alt+Down are always taken, even when there is no detail to close or it is
            // already open on the current row.
            if (key->key() == Qt::Key_Up)
                closeDetail();
            else if (m_dataSet && detailRow() != m_dataSet->currentRow())
                openDetail(m_dataSet->currentRow());
            return true;
        }
        // F3 searches forward and Shift+F3 backward, but only while the search panel is shown.
        if (key->key() == Qt::Key_F3 && isSearchPanelVisible()) {
            find(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A key that types on a cell that takes no typing would start the view's own find-by-typing
// and move to another row: it is taken here, and only a note says why.
bool DBGrid::refuseTypingOnReadOnly(QAbstractItemView *view, QKeyEvent *event)
{
    // an open editor has the keys itself: the view sees none of them
    if (event->text().isEmpty()
        || !event->text().at(0).isPrint()
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Without a current cell the key goes on to the view.
    const QModelIndex cell = view->currentIndex();
    if (!cell.isValid())
        return false;
    const Qt::ItemFlags flags = cell.flags();
    // An editable cell lets the view open its editor, since AnyKeyPressed is among its edit
    // triggers.
    if (flags & Qt::ItemIsEditable)
        return false;
    if (flags & Qt::ItemIsUserCheckable)
        return event->key() != Qt::Key_Space; // Space ticks; other keys do nothing
    // The key is swallowed on every other cell; only rows that are not detail rows also get a note
    // naming the column's last title level.
    if (!m_model->isDetailRow(cell.row()))
        note(Texts::readOnlyCell().arg(m_model->title(cell.column()).leaf()));
    return true;
}

bool DBGrid::editButtonShortcut(QKeyEvent *event)
{
    const int column = currentColumn();
    if (column < 0 || !m_model->column(column).editButton)
        return false;
    const QKeySequence &shortcut = m_model->column(column).editButtonShortcut;
    // The key's whole combination, modifiers included, must equal the shortcut, so with Ctrl+E
    // set, E alone does nothing.
    if (shortcut.isEmpty() || shortcut != QKeySequence(event->keyCombination()))
        return false;
    // Without a dataset the signal carries row -1.
    const int row = m_dataSet ? m_dataSet->currentRow() : -1;
    emit editButtonClicked(row, column);
    return true;
}

bool DBGrid::guard(const std::function<void()> &action)
{
    // Returns true only when the action finished without throwing. Db::Error, Ui::UserError and
    // std::exception are checked in that order and turned into errorOccurred text; any other
    // exception goes on to the caller.
    try {
        action();
        return true;
    } catch (const Db::Error &error) {
        emit errorOccurred(error.userText());
    } catch (const Ui::UserError &error) {
        if (!error.isSilent()) // a silent one: the user has been asked and said no
            emit errorOccurred(error.text());
    } catch (const std::exception &error) {
        emit errorOccurred(QString::fromStdString(error.what()));
    }
    return false;
}

void DBGrid::setDataSet(Db::DataSet *dataSet)
{
    // The old dataset's connections go first, so its signals cannot reach the grid while it is
    // being switched.
    for (const QMetaObject::Connection &connection : std::as_const(m_dataSetConnections))
        disconnect(connection);
    m_dataSetConnections.clear();
    // The detail is closed while the old dataset is still set.
    closeDetail();
    m_sort.clear();
    m_header->setSortMarks({});
    m_dataSet = dataSet;
    m_model->setDataSet(dataSet);
    m_extra->navigator()->setDataSet(dataSet);
    m_totals->setDataSet(dataSet);
    // Clearing the remembered field names makes the next opened signal apply the columns again.
    m_openedFields.clear();
    // Connects before the header and view are synced to the new dataset. A null dataset gets no
    // connections and leaves the view as it is.
    connectDataSet();
    applyColumnsToHeader();
    syncViewToDataSet();
    refreshConditions();
}

Db::DataSet *DBGrid::dataSet() const
{
    return m_dataSet;
}

void DBGrid::connectDataSet()
{
    if (!m_dataSet)
        return;
    Db::DataSet *data = m_dataSet;
    auto refresh = [this] { scheduleRefresh(); };
    // The connections are kept so that setDataSet can undo exactly these and no others.
    m_dataSetConnections = {
        connect(data, &Db::DataSet::currentRowChanged, this, [this] {
            syncViewToDataSet();
            scheduleRefresh();
            m_view->viewport()->update(); // the current row's tint moves with it
        }),
        connect(data, &Db::DataSet::resetDone, this, [this] {
            refreshConditions();
            scheduleRefresh();
        }),
        connect(data, &Db::DataSet::rowsInserted, this, refresh),
        connect(data, &Db::DataSet::rowsRemoved, this, refresh),
        connect(data, &Db::DataSet::posted, this, refresh),
        connect(data, &Db::DataSet::stateChanged, this, [this] {
            m_indicator->viewport()->update();
            scheduleRefresh();
        }),
        // a detail reopened for each master row keeps its fields: the header stays as it is
        connect(data, &Db::DataSet::opened, this, [this] {
            // Only a change in the list of field names applies the columns again.
            QStringList fields;
            fields.reserve(m_dataSet->fieldCount());
            for (int field = 0; field < m_dataSet->fieldCount(); ++field)
                fields.append(m_dataSet->field(field).name);
            if (fields == m_openedFields)
                return;
            m_openedFields = fields;
            applyColumnsToHeader();
        }),
    };
}

// The view's current cell follows the dataset's current row.
void DBGrid::syncViewToDataSet()
{
    // m_syncing stops this from running while viewRowChanged is moving the dataset, and the view's
    // reaction to this call from going back into viewRowChanged.
    if (!m_dataSet || m_syncing)
        return;
    const int row = m_dataSet->currentRow();
    if (row < 0 || m_model->columnCount() == 0)
        return;
    // Keeps the current column if it is shown; otherwise takes the first shown column in on-screen
    // order, or 0 when none is shown.
    int column = m_view->currentIndex().column();
    if (column < 0 || m_header->isSectionHidden(column)) {
        const QList<int> order = visibleColumnOrder();
        column = order.isEmpty() ? 0 : order.first();
    }
    const QModelIndex index = m_model->index(m_model->modelRow(row), column);
    // An unchanged cell causes no reselect and no scroll.
    if (index == m_view->currentIndex())
        return;
    m_syncing = true;
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(index);
    m_syncing = false;
    m_indicator->viewport()->update();
}

// The dataset's current row follows the view; a refused move puts the view back.
void DBGrid::viewRowChanged(const QModelIndex &current)
{
    // The indicator is repainted on every change, even one ignored below.
    m_indicator->viewport()->update();
    // Moves made by syncViewToDataSet or while the model removes rows are not passed on to the
    // dataset.
    if (m_syncing || !m_dataSet || !current.isValid() || m_model->isRemovingRows())
        return;
    const int row = m_model->dataRow(current.row());
    if (row < 0 || row == m_dataSet->currentRow())
        return;
    m_syncing = true;
    // setCurrentRow may throw; guard reports the error and gives false.
    const bool moved = guard([&] { m_dataSet->setCurrentRow(row); });
    m_syncing = false;
    // The view is put back only after the current selection change has finished, through a
    // zero-delay call.
    if (!moved)
        QTimer::singleShot(0, this, &DBGrid::syncViewToDataSet);
    else if (detailRow() >= 0 && detailRow() != row)
        QTimer::singleShot(0, this, [this, row] {
            closeDetail();
            openDetail(row);
        });
}

// Replacing every column also drops the sort and the filter texts; addColumn keeps them.
void DBGrid::setColumns(const QList<Column> &columns)
{
    m_sort.clear();
    m_filterTexts.clear();
    m_model->setColumns(columns);
    applyColumnsToHeader();
}

void DBGrid::addColumn(const Column &column)
{
    QList<Column> columns = m_model->columns();
    columns.append(column);
    m_model->setColumns(columns);
    applyColumnsToHeader();
}

const QList<Column> &DBGrid::columns() const
{
    return m_model->columns();
}

int DBGrid::columnCount() const
{
    return int(m_model->columns().size());
}

// The first column whose field name matches, ignoring case, or -1 when none does.
int DBGrid::columnIndex(const QString &fieldName) const
{
    const QList<Column> &list = m_model->columns();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DBGrid::applyColumnsToHeader()
{
    // m_restoringLayout is true only while the header is being changed below.
    m_restoringLayout = true;
    const QList<Column> &list = m_model->columns();
    QList<int> weights;
    for (int i = 0; i < list.size(); ++i) {
        m_header->setSectionHidden(i, !list[i].visible);
        // A fitted grid takes the declared widths as weights, not as pixel sizes.
        if (!m_fitToWidth)
            m_header->resizeSection(i, list[i].width);
        weights.append(list[i].width);
    }
    // a fitted grid keeps the columns' proportions
    m_header->setFitWeights(m_fitToWidth ? weights : QList<int>());
    // The header's height follows the deepest title among the columns.
    m_header->setLevelCount(m_model->titleLevelCount());
    m_view->refreshGeometries();
    m_restoringLayout = false;
    updateFooterRequests();
    scheduleRefresh();
}

void DBGrid::setPickList(int column, const QStringList &pickList)
{
    changeColumn(column, [&pickList](Column &declared) { declared.pickList = pickList; });
}

void DBGrid::setKeyList(int column, const QStringList &keyList)
{
    changeColumn(column, [&keyList](Column &declared) { declared.keyList = keyList; });
}

// A change the header does not show: widths, order, sort and filter stay as they are.
void DBGrid::changeColumn(int column, const std::function<void(Column &)> &change)
{
    QList<Column> list = m_model->columns();
    if (column < 0 || column >= list.size())
        return;
    change(list[column]);
    // The header is left untouched, so the column list and its layout must keep the same count and
    // order.
    m_model->setColumns(list);
}

void DBGrid::setColumnVisible(int column, bool visible)
{
    QList<Column> list = m_model->columns();
    if (column < 0 || column >= list.size())
        return;
    list[column].visible = visible;
    // A hidden section reports size 0, so a hidden column keeps its stored width and a shown one
    // takes the width it has on screen.
    list[column].width = m_header->sectionSize(column) > 0 ? m_header->sectionSize(column)
                                                           : list[column].width;
    m_model->setColumns(list);
    m_header->setSectionHidden(column, !visible);
    m_header->setLevelCount(m_model->titleLevelCount());
    m_view->refreshGeometries();
    // Counts as a user's layout change: it is recorded and then announced.
    layoutEdited();
    announceLayout();
}

bool DBGrid::isColumnVisible(int column) const
{
    return column >= 0 && column < columnCount() && !m_header->isSectionHidden(column);
}

void DBGrid::setColumnWidth(int column, int width)
{
    // The column index is passed to the header unchecked.
    m_header->resizeSection(column, width);
    announceLayout();
}

int DBGrid::columnWidth(int column) const
{
    return m_header->sectionSize(column);
}

void DBGrid::moveColumn(int column, int visualPosition)
{
    // moveSection takes visual positions, so the logical column is first turned into its place on
    // screen.
    m_header->moveSection(m_header->visualIndex(column), visualPosition);
    announceLayout();
}

// Logical indices in on-screen order with hidden columns included: after column 2 is dragged to
// the front of three, this gives {2, 0, 1}.
QList<int> DBGrid::columnOrder() const
{
    QList<int> order;
    for (int visual = 0; visual < m_header->count(); ++visual)
        order.append(m_header->logicalIndex(visual));
    return order;
}

// Like columnOrder, but without hidden columns; syncViewToDataSet takes its first entry.
QList<int> DBGrid::visibleColumnOrder() const
{
    QList<int> order;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical))
            order.append(logical);
    }
    return order;
}

int DBGrid::currentColumn() const
{
    return m_view->currentIndex().column();
}

void DBGrid::setLocalSortEnabled(bool enabled)
{
    // the rows sorted in memory go back to the order the server gave them; an order the
    // server made stays, its marks too
    if (!enabled && m_localSort && !m_sort.isEmpty())
        clearSort();
    // Turning local sort on leaves the current order as it is.
    m_localSort = enabled;
}

void DBGrid::setFitToWidth(bool fit)
{
    m_fitToWidth = fit;
    applyColumnsToHeader();
}

void DBGrid::setFlatLines(bool flat)
{
    m_flat = flat;
    m_header->setFlat(flat);
    m_view->setFrameShape(flat ? QFrame::NoFrame : QFrame::StyledPanel);
    m_view->setGridStyle(flat ? Qt::DotLine : Qt::SolidLine);
}

void DBGrid::setDoubleClickEditing(bool on)
{
    // Only the double-click trigger changes; the other edit triggers stay.
    const QAbstractItemView::EditTriggers triggers = m_view->editTriggers();
    m_view->setEditTriggers(on ? triggers | QAbstractItemView::DoubleClicked
                               : triggers & ~QAbstractItemView::DoubleClicked);
    // The frozen part is refreshed after the change.
    if (m_frozen)
        m_frozen->refresh();
}

bool DBGrid::doubleClickEditing() const
{
    return m_view->editTriggers() & QAbstractItemView::DoubleClicked;
}

void DBGrid::setReadOnly(bool readOnly)
{
    m_model->setReadOnly(readOnly);
}

bool DBGrid::isReadOnly() const
{
    return m_model->isReadOnly();
}

int DBGrid::rowHeight() const
{
    return m_indicator->defaultSectionSize();
}

void DBGrid::setCellStyleProvider(CellStyleProvider provider)
{
    m_model->setCellStyleProvider(std::move(provider));
    m_view->viewport()->update();
}

void DBGrid::setTitleFontProvider(TitleFontProvider provider)
{
    m_model->setTitleFontProvider(std::move(provider));
    m_header->viewport()->update();
}

QTableView *DBGrid::view() const
{
    return m_view;
}

void DBGrid::setFrozenColumnCount(int count)
{
    // A negative count is taken as 0.
    m_frozenCount = qMax(0, count);
    // The frozen part is built on the first positive count and kept afterwards, so a count of 0
    // later only sets its count to 0.
    if (!m_frozen && m_frozenCount > 0) {
        m_frozen = new Internal::FrozenColumns(m_view, m_header, this);
        // Its signals go to the same slots as the main view's, so both parts act the same.
        connect(m_frozen, &Internal::FrozenColumns::filterEdited, this, &DBGrid::filterEdited);
        connect(m_frozen, &Internal::FrozenColumns::doubleClicked, this,
                &DBGrid::viewDoubleClicked);
        connect(m_frozen, &Internal::FrozenColumns::editButtonClicked, this,
                &DBGrid::cellEditButtonClicked);
        connect(m_frozen, &Internal::FrozenColumns::dropDownOpening, this,
                &DBGrid::columnDropDown);
        m_frozen->view()->installEventFilter(this);
        // The new part starts with the grid's filter row setting and each filter text already
        // typed.
        m_frozen->setFilterRowVisible(isFilterRowVisible());
        for (auto it = m_filterTexts.cbegin(); it != m_filterTexts.cend(); ++it)
            m_frozen->setFilterText(it.key(), it.value());
    }
    if (m_frozen)
        m_frozen->setCount(m_frozenCount);
}

} // namespace Grid
