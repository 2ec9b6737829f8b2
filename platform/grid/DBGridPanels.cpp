// The grid's panels: footer, filter row, search panel, extra panel and the detail panel.

#include "DBGrid.h"

#include "DataSetModel.h"
#include "DetailPanel.h"
#include "ConditionBar.h"
#include "ExtraPanel.h"
#include "FooterBar.h"
#include "FooterTotals.h"
#include "FrozenColumns.h"
#include "GridHeader.h"
#include "GridTexts.h"
#include "GridDelegate.h"
#include "GridView.h"
#include "IndicatorHeader.h"
#include "SearchPanel.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"

#include <QItemSelectionModel>
#include <QTimer>

namespace Grid {

namespace {

// A numeric cell value as an exact decimal; nothing for texts, dates and floats.
std::optional<Db::Decimal> exactNumber(const QVariant &value)
{
    // A Decimal is taken as it is, an Int or LongLong becomes an integer Decimal, and everything
    // else, doubles included, gives nothing, so no float enters an exact sum.
    if (value.metaType() == QMetaType::fromType<Db::Decimal>())
        return value.value<Db::Decimal>();
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return Db::Decimal::fromInteger(value.toLongLong());
    return std::nullopt;
}

QString decimalText(const Db::Decimal &value)
{
    // Whatever toString gives, its decimal point is shown as a comma: 12.50 becomes 12,50.
    return value.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

void DBGrid::setFooterVisible(bool visible)
{
    m_view->setFooterShown(visible);
    // Totals are worked out only while the footer shows; the panels are refreshed when the timer
    // fires.
    m_totals->setEnabled(visible);
    scheduleRefresh();
}

bool DBGrid::isFooterVisible() const
{
    return m_view->isFooterShown();
}

void DBGrid::setFilterRowVisible(bool visible)
{
    // Hiding the filter row clears its filter first, so no filter stays in force that the user can
    // no longer see.
    if (!visible)
        clearFilter();
    m_header->setFilterRowVisible(visible);
    // The frozen columns have a header of their own, kept in step with the main one.
    if (m_frozen)
        m_frozen->setFilterRowVisible(visible);
    m_view->refreshGeometries();
}

bool DBGrid::isEditing() const
{
    // Editing counts as soon as the delegate has an editor open, even before anything has been
    // written to the record.
    return dataSet() && (dataSet()->isEditing() || m_delegate->openEditor());
}

bool DBGrid::commitEditor()
{
    // The open editor's text is written through the model; a text the model refused stays pending
    // there and makes the commit fail.
    m_delegate->commitOpenEditor();
    return !m_model->hasRefusedText();
}

void DBGrid::post()
{
    // The record is posted only when the editor's text was taken and the dataset is in edit; a
    // refused text leaves the record in edit.
    if (commitEditor() && dataSet() && dataSet()->isEditing())
        dataSet()->post();
}

bool DBGrid::isFilterRowVisible() const
{
    return m_header->isFilterRowVisible();
}

void DBGrid::setSearchPanelVisible(bool visible)
{
    m_search->setVisible(visible);
    if (!visible) {
        // Hiding the panel switches its filter off and empties its text, so no search stays in
        // force without its panel.
        setSearchFilter(false);
        setSearchText(QString());
    }
}

bool DBGrid::isSearchPanelVisible() const
{
    return !m_search->isHidden();
}

void DBGrid::setExtraPanelVisible(bool visible)
{
    m_extra->setVisible(visible);
    scheduleRefresh();
}

bool DBGrid::isExtraPanelVisible() const
{
    return !m_extra->isHidden();
}

// The conditions are switched and then applied by reopening: the bar follows the reopen.
void DBGrid::refreshConditions()
{
    QStringList captions;
    if (m_dataSet) {
        // Only enabled conditions that are not role conditions get a caption in the bar.
        for (const Db::Condition &condition : m_dataSet->conditions()) {
            if (condition.enabled && !condition.isRoleCondition())
                captions.append(condition.caption());
        }
    }
    m_conditions->setConditions(captions);
}

QString DBGrid::conditionText() const
{
    // A hidden bar gives an empty text, whatever conditions it holds.
    return m_conditions->isHidden() ? QString() : m_conditions->text();
}

void DBGrid::clearConditions()
{
    if (!m_dataSet)
        return;
    // The raw pointer is copied for the lambda, which runs inside guard.
    Db::DataSet *data = m_dataSet;
    // the rows go: a pending change is posted first, and a refused one keeps the conditions
    guard([data] {
        data->postPending();
        // Names are gathered before any is switched off, so the list being walked is not changed
        // during the walk.
        QStringList names;
        for (const Db::Condition &condition : data->conditions()) {
            if (condition.enabled && !condition.isRoleCondition())
                names.append(condition.name);
        }
        for (const QString &name : std::as_const(names))
            data->setConditionEnabled(name, false);
        // One call applies all the switched conditions at once.
        data->applyConditions();
    });
    // The bar is rebuilt whether or not the guarded run succeeded, so it shows the conditions the
    // dataset actually has.
    refreshConditions();
}

void DBGrid::scheduleRefresh()
{
    // QTimer::start restarts a running timer, so calls made before it fires lead to a single
    // timeout.
    m_refreshTimer->start();
}

void DBGrid::refreshPanels()
{
    // The totals are only kept up to date while the footer is shown.
    if (isFooterVisible())
        m_totals->catchUp(); // rows fetched meanwhile by a search or a jump to the end
    if (isExtraPanelVisible()) {
        m_extra->setPosition(positionText());
    }
    if (m_frozen)
        m_frozen->refresh();
}

// The footer shows what the totals know; nothing is summed here.
void DBGrid::refreshFooter()
{
    QHash<int, QString> texts;
    // Each column with both a field and a valid total gets a text: a count as a plain integer, any
    // other total formatted by its field like the cells.
    for (int column = 0; column < columnCount(); ++column) {
        const Db::Field *field = m_model->field(column);
        const QVariant total = m_totals->total(column);
        if (!field || !total.isValid())
            continue;
        texts.insert(column, m_model->column(column).footer == FooterKind::Count
                                 ? QString::number(total.toLongLong())
                                 : field->displayText(total));
    }
    m_footer->setTexts(texts);
}

void DBGrid::updateFooterRequests()
{
    QList<FooterTotals::Request> requests;
    // One request per column whose footer kind is not None; the totals object works them out from
    // these.
    for (int column = 0; column < columnCount(); ++column) {
        const Column &declared = m_model->column(column);
        if (declared.footer != FooterKind::None)
            requests.append({column, declared.fieldName, declared.footer});
    }
    m_totals->setRequests(requests);
}

QString DBGrid::footerText(int column) const
{
    return m_footer->text(column);
}

QString DBGrid::positionText() const
{
    // No dataset, or a closed one, gives an empty text.
    if (!m_dataSet || !m_dataSet->isActive())
        return QString();
    return Texts::recordPosition().arg(m_dataSet->recNo()).arg(m_dataSet->rowCount());
}

QString DBGrid::selectionAggregateText() const
{
    // A single selected cell, or none, gives no aggregate text.
    const QModelIndexList cells = m_view->selectionModel()->selectedIndexes();
    if (cells.size() < 2 || !m_dataSet)
        return QString();
    QList<Db::Decimal> numbers;
    int count = 0;
    for (const QModelIndex &cell : cells) {
        // Cells are mapped to data rows; the detail panel's row and unbound columns give -1 and
        // are skipped.
        const int row = m_model->dataRow(cell.row());
        const int field = m_model->fieldIndex(cell.column());
        if (row < 0 || field < 0)
            continue;
        const QVariant value = m_dataSet->value(row, field);
        // Invalid and null values are not counted; every other value is counted, and exact numbers
        // are also summed.
        if (!value.isValid() || value.isNull())
            continue;
        ++count;
        if (const std::optional<Db::Decimal> number = exactNumber(value))
            numbers.append(*number);
    }
    QString text = Texts::selectionCount().arg(count);
    // a sum beyond the range is not shown rather than shown wrong
    const std::optional<Db::Decimal> total = Db::Decimal::sum(numbers);
    if (!numbers.isEmpty() && total)
        text = Texts::selectionSum().arg(decimalText(*total)) + QStringLiteral("   ") + text;
    return text;
}

void DBGrid::refreshAggregate()
{
    // The aggregate is only worked out while the extra panel shows.
    if (isExtraPanelVisible())
        m_extra->setAggregate(selectionAggregateText());
}

void DBGrid::setNavigatorButtons(const QList<NavigatorButton> &buttons)
{
    m_extra->navigator()->setVisibleButtons(buttons);
}

void DBGrid::navigate(NavigatorButton button)
{
    if (!m_dataSet || !m_dataSet->isActive())
        return;
    Db::DataSet *data = m_dataSet;
    // Each step runs inside guard; the lambda captures by reference and also reaches askDelete
    // through this.
    guard([&] {
        switch (button) {
        case NavigatorButton::First: data->first(); break;
        case NavigatorButton::Prior: data->prior(); break;
        case NavigatorButton::Next: data->next(); break;
        // All rows are fetched before moving, so Last reaches the true end rather than the last
        // row read so far.
        case NavigatorButton::Last: data->fetchAll(); data->last(); break;
        case NavigatorButton::Insert: data->insert(); break;
        case NavigatorButton::Delete:
            // Nothing is deleted unless the user confirms.
            if (askDelete())
                data->deleteRecord();
            break;
        case NavigatorButton::Edit: data->edit(); break;
        case NavigatorButton::Post: data->post(); break;
        case NavigatorButton::Cancel: data->cancel(); break;
        case NavigatorButton::Refresh:
            // An open dataset is read again at the same position; a closed one is opened.
            if (data->isActive())
                data->reopenLocate();
            else
                data->open(); // closed by a lost connection
            break;
        }
    });
}

void DBGrid::setDetailPanelEnabled(bool enabled)
{
    m_detailEnabled = enabled;
    // Disabling closes an open panel and takes the expand buttons off the row indicator.
    if (!enabled)
        closeDetail();
    m_indicator->setExpandable(enabled);
    m_view->refreshGeometries();
}

bool DBGrid::isDetailPanelEnabled() const
{
    return m_detailEnabled;
}

void DBGrid::setDetailWidget(QWidget *widget)
{
    closeDetail();
    // The previous widget is deleted; the new one is parented to the grid and stays hidden until a
    // panel shows it.
    delete m_detailWidget;
    m_detailWidget = widget;
    if (widget) {
        widget->setParent(this);
        widget->hide();
    }
}

int DBGrid::detailRow() const
{
    return m_model->detailRow();
}

void DBGrid::expandClicked(int row)
{
    // Clicking the expander of the open row closes its panel.
    if (row == detailRow()) {
        closeDetail();
        return;
    }
    // When the move to the clicked row fails inside guard, for example because a pending change is
    // refused, no panel opens.
    if (m_dataSet && row != m_dataSet->currentRow()
        && !guard([&] { m_dataSet->setCurrentRow(row); }))
        return;
    // The panel opens at the row the dataset actually reached.
    openDetail(m_dataSet ? m_dataSet->currentRow() : row);
}

bool DBGrid::openDetail(int row)
{
    // The handler can veto the panel before the row is checked.
    if (!m_detailEnabled || !m_detailWidget || !m_dataSet || !m_dataSet->isActive())
        return false;
    if (m_detailHandler && !m_detailHandler(this, row))
        return false;
    if (row < 0 || row >= m_dataSet->rowCount())
        return false;
    m_model->setDetailRow(row);
    // setDetailRow inserted the panel's row just below the data row: data row 4 gets its panel at
    // model row 5, and later rows move down one.
    const int modelRow = row + 1;
    const QList<int> order = visibleColumnOrder();
    // The span starts at the first visible column and covers every column, so the panel spans the
    // whole row.
    const int first = order.isEmpty() ? 0 : order.first();
    auto *panel = new Internal::DetailPanel(m_detailWidget);
    // Dragging the panel's edge sets a new height through setDetailHeight.
    connect(panel, &Internal::DetailPanel::heightDragged, this, &DBGrid::setDetailHeight);
    m_detailPanel = panel;
    m_view->setSpan(modelRow, first, 1, columnCount());
    m_view->setIndexWidget(m_model->index(modelRow, first), panel);
    m_view->setRowHeight(modelRow, m_detailHeight);
    m_view->setDetailPanel(panel, modelRow);
    m_indicator->viewport()->update();
    emit detailOpened(row);
    return true;
}

void DBGrid::closeDetail()
{
    if (detailRow() < 0)
        return;
    m_model->setDetailRow(-1);
    // The panel's span goes with its row.
    m_view->clearSpans();
    m_indicator->viewport()->update();
    emit detailClosed();
}

// The detail widget goes back to the grid before the view deletes the panel around it.
void DBGrid::takeDetailBack()
{
    // Nothing is done when no panel is open or its widget has already been deleted.
    auto *panel = qobject_cast<Internal::DetailPanel *>(m_detailPanel.data());
    if (!panel)
        return;
    // The widget is re-parented to the grid, so deleting the panel does not take it along.
    panel->takeContent(this);
    m_detailPanel = nullptr;
    m_view->setDetailPanel(nullptr, -1);
}

void DBGrid::setDetailHeight(int height)
{
    // The height is never below 40 pixels and applies at once to an open panel.
    m_detailHeight = qMax(40, height);
    if (detailRow() >= 0) {
        m_view->setRowHeight(detailRow() + 1, m_detailHeight);
        // The view is told the panel's row again so it follows the new height.
        m_view->setDetailPanel(m_detailPanel, detailRow() + 1);
    }
}

} // namespace Grid
