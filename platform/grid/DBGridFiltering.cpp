// Local sorting, the filter row and the search panel of the grid.

#include "DBGrid.h"

#include "DataSetModel.h"
#include "FilterExpression.h"
#include "FrozenColumns.h"
#include "GridHeader.h"
#include "GridView.h"
#include "SearchPanel.h"

#include "platform/db/DataSet.h"

#include <QApplication>
#include <QCollator>
#include <QSet>

namespace Grid {

namespace {

// Upper bound on the texts distinctValues collects, counted after duplicates and empty texts are
// dropped.
constexpr int kMaxDistinctValues = 1000;

// What the row filter checks of one column, copied out of the grid so that the filter
// outlives nothing it points to.
struct ColumnCheck
{
    // The dataset's field index, taken from m_model->fieldIndex, not the grid's column index.
    int field;
    Db::Field fieldInfo;
    Column column;
    FilterExpression expression;
};

QString shownText(const ColumnCheck &check, const QVariant &value)
{
    // The stored value's edit text is looked up in keyList and the pickList entry at the same
    // position is shown: with keyList {"M","F"} and pickList {"Male","Female"}, a stored "F"
    // matches as "Female"; an unlisted value falls back to the field's display text.
    if (check.column.hasKeyList()) {
        const qsizetype key = check.column.keyList.indexOf(check.fieldInfo.editText(value));
        if (key >= 0)
            return check.column.pickList[key];
    }
    return check.fieldInfo.displayText(value);
}

// Whether the column shows a text field's text as it is stored.
bool showsStoredText(const ColumnCheck &check)
{
    const Db::FieldKind kind = check.fieldInfo.kind;
    return (kind == Db::FieldKind::Text || kind == Db::FieldKind::Memo)
        && !check.fieldInfo.ownDisplayText && !check.column.hasKeyList();
}

// What the column shows for a source row, as the filter matches it. A stored text is read
// as it is: rows are kept packed, and building a value to format it for every row on every
// keystroke would cost more than the match.
QString shownText(const ColumnCheck &check, const Db::DataSet &data, int source)
{
    if (showsStoredText(check)) {
        // The stored text can be absent (nullopt), in which case the value is built and formatted
        // as for any other column.
        if (std::optional<QString> text = data.sourceText(source, check.field))
            return *std::move(text);
    }
    return shownText(check, data.sourceValue(source, check.field));
}

} // namespace

void DBGrid::titleClicked(int logical)
{
    if (!m_dataSet || !m_dataSet->isActive())
        return;
    // Ctrl held at the moment of the click extends a multi-column sort instead of replacing it.
    sortByColumn(logical, QApplication::keyboardModifiers() & Qt::ControlModifier);
}

void DBGrid::sortByColumn(int column, bool add)
{
    // A column with no dataset field behind it cannot be sorted.
    if (column < 0 || column >= columnCount() || m_model->fieldIndex(column) < 0)
        return;
    auto found = std::find_if(m_sort.begin(), m_sort.end(),
                              [column](const ColumnSort &sort) { return sort.column == column; });
    // Traced from [A asc]: a click on A gives [A desc]; a click on B gives [B asc]; Ctrl+click on
    // B then gives [B asc, ... ] extended, e.g. from [A desc] to [A desc, B asc]; Ctrl+click on A
    // then turns only A. A plain click on a column inside a multi-column sort resets to that
    // column ascending.
    if (add) {
        if (found != m_sort.end())
            found->ascending = !found->ascending;
        else
            m_sort.append({column, true});
    } else if (found != m_sort.end() && m_sort.size() == 1) {
        found->ascending = !found->ascending;
    } else {
        m_sort = {{column, true}};
    }
    applySort();
}

void DBGrid::clearSort()
{
    m_sort.clear();
    applySort();
}

void DBGrid::applySort()
{
    // The header marks are set even when the dataset is closed, so the titles show the sort before
    // any rows exist.
    QList<Internal::GridHeader::SortMark> marks;
    QList<Db::SortKey> keys;
    for (const ColumnSort &sort : std::as_const(m_sort)) {
        marks.append({sort.column, sort.ascending});
        keys.append({m_model->fieldIndex(sort.column), sort.ascending});
    }
    m_header->setSortMarks(marks);
    if (!m_dataSet || !m_dataSet->isActive())
        return;
    // Local sorting reorders the rows already held; otherwise the server orders them and the wait
    // cursor covers the round trip.
    if (m_localSort) {
        guard([&] { m_dataSet->sortLocal(keys); });
        return;
    }
    // the server orders the rows: the statement is reopened by the marks, on the same row
    QApplication::setOverrideCursor(Qt::WaitCursor);
    guard([&] { m_dataSet->orderOnServer(keys); });
    QApplication::restoreOverrideCursor();
}

void DBGrid::filterEdited(int column, const QString &text)
{
    setFilterText(column, text);
}

void DBGrid::setFilterText(int column, const QString &text)
{
    // Whitespace-only text drops the column's condition, while the header still shows the text as
    // typed.
    if (text.trimmed().isEmpty())
        m_filterTexts.remove(column);
    else
        m_filterTexts.insert(column, text);
    // The header and the frozen columns' copy of the filter row are both updated so the two rows
    // of cells agree.
    m_header->setFilterText(column, text);
    if (m_frozen)
        m_frozen->setFilterText(column, text);
    applyFilter();
}

QString DBGrid::filterText(int column) const
{
    return m_filterTexts.value(column);
}

void DBGrid::clearFilter()
{
    // The keys are taken before clearing so each cell that had text can be emptied.
    const QList<int> columns = m_filterTexts.keys();
    m_filterTexts.clear();
    for (const int column : columns) {
        m_header->setFilterText(column, QString());
        if (m_frozen)
            m_frozen->setFilterText(column, QString());
    }
    applyFilter();
}

// One row filter for the dataset: every filter cell, and the search text when the search
// panel filters.
void DBGrid::applyFilter()
{
    if (!m_dataSet || !m_dataSet->isActive())
        return;
    std::vector<ColumnCheck> checks;
    for (auto it = m_filterTexts.cbegin(); it != m_filterTexts.cend(); ++it) {
        const Db::Field *field = m_model->field(it.key());
        if (!field)
            continue;
        // Text is parsed by the field's kind; an expression that comes out empty adds no check for
        // that column.
        FilterExpression expression = FilterExpression::parse(it.value(), field->kind);
        if (!expression.isEmpty())
            checks.push_back({m_model->fieldIndex(it.key()), *field, m_model->column(it.key()),
                              expression});
    }
    std::vector<ColumnCheck> searched;
    // The search text becomes one text-kind check per visible column, in screen order.
    if (m_searchFilter && !m_searchText.isEmpty()) {
        for (const int column : visibleColumnOrder()) {
            if (const Db::Field *field = m_model->field(column))
                searched.push_back({m_model->fieldIndex(column), *field, m_model->column(column),
                                    FilterExpression::parse(m_searchText, Db::FieldKind::Text)});
        }
    }
    // With nothing to check, an existing local filter is only removed, and a dataset that has none
    // is left alone.
    if (checks.empty() && searched.empty()) {
        if (m_dataSet->isLocallyFiltered())
            guard([&] { m_dataSet->setLocalFilter({}); });
        return;
    }
    // The checks are moved into the lambda, which the dataset keeps; the filter-row checks must
    // all match, then at least one searched column must, so the two parts combine as AND.
    auto filter = [checks = std::move(checks), searched = std::move(searched)](
                      const Db::DataSet &data, int source) {
        for (const ColumnCheck &check : checks) {
            // Expressions that need display text are matched against what the column shows, the
            // others against the raw stored value.
            const bool matches = check.expression.needsDisplayText()
                ? check.expression.matches(QVariant(), shownText(check, data, source))
                : check.expression.matches(data.sourceValue(source, check.field), QString());
            if (!matches)
                return false;
        }
        if (searched.empty())
            return true;
        for (const ColumnCheck &check : searched) {
            if (check.expression.matches(QVariant(), shownText(check, data, source)))
                return true;
        }
        return false;
    };
    guard([&] { m_dataSet->setLocalFilter(filter); });
}

QStringList DBGrid::distinctValues(int column) const
{
    if (!m_dataSet || !m_dataSet->isActive() || m_model->fieldIndex(column) < 0)
        return {};
    // Every row is fetched so the values cover the whole dataset, not just the rows read so far.
    m_dataSet->fetchAll();
    QSet<QString> seen;
    QStringList values;
    for (int row = 0; row < m_dataSet->rowCount() && values.size() < kMaxDistinctValues; ++row) {
        const QString text = m_model->cellText(row, column);
        if (!text.isEmpty() && !seen.contains(text)) {
            seen.insert(text);
            values.append(text);
        }
    }
    // Numeric collation orders embedded numbers by value, so "Item 2" sorts before "Item 10"; the
    // Russian locale sets the letter order.
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setNumericMode(true);
    std::sort(values.begin(), values.end(), collator);
    return values;
}

void DBGrid::setSearchText(const QString &text)
{
    // An unchanged text returns at once, which also stops the loop when the panel echoes setText
    // back through its own signal.
    if (text == m_searchText)
        return;
    m_searchText = text;
    if (m_search->text() != text)
        m_search->setText(text);
    m_model->setSearchText(text);
    if (m_searchFilter)
        applyFilter();
    // Find-as-you-type runs only with a non-empty text on an open dataset.
    if (!m_findAsYouType || text.isEmpty() || !m_dataSet || !m_dataSet->isActive())
        return;
    const int row = m_dataSet->currentRow();
    const int column = currentColumn();
    // The current cell stays when it already contains the text; otherwise the next match forward
    // becomes current.
    if (row < 0 || column < 0 || !cellText(row, column).contains(text, Qt::CaseInsensitive))
        find(true);
}

QString DBGrid::searchText() const
{
    return m_searchText;
}

void DBGrid::setSearchFilter(bool on)
{
    if (on == m_searchFilter)
        return;
    m_searchFilter = on;
    // Only pushed to the panel when it differs, for the same echo reason as the search text.
    if (m_search->isFilterOn() != on)
        m_search->setFilterOn(on);
    applyFilter();
}

bool DBGrid::findNext()
{
    return find(true);
}

bool DBGrid::findPrevious()
{
    return find(false);
}

QString DBGrid::cellText(int row, int column) const
{
    return m_model->cellText(row, column);
}

// Walks the visible cells from the current one, row by row in screen column order, and
// makes the first match current.
bool DBGrid::find(bool forward)
{
    if (!m_dataSet || !m_dataSet->isActive() || m_searchText.isEmpty())
        return false;
    m_dataSet->fetchAll();
    const QList<int> order = visibleColumnOrder();
    const int rows = m_dataSet->rowCount();
    // The visible cells are numbered row by row: cell = row × column count + position in screen
    // order.
    const int cells = rows * int(order.size());
    if (cells == 0)
        return false;
    // With no current row or a current column that is hidden, the walk starts from cell 0.
    const int startRow = qMax(0, m_dataSet->currentRow());
    const int startColumn = qMax(0, int(order.indexOf(currentColumn())));
    const int start = startRow * int(order.size()) + startColumn;
    for (int step = 1; step <= cells; ++step) {
        // Steps start at 1, so the current cell is checked last after a full wrap. With 3 rows and
        // 2 columns (6 cells) and start 3, forward visits 4, 5, 0, 1, 2, 3 and backward 2, 1, 0,
        // 5, 4, 3; the double modulo turns 3 − 4 = −1 into 5.
        const int cell = ((forward ? start + step : start - step) % cells + cells) % cells;
        const int row = cell / int(order.size());
        const int column = order[cell % order.size()];
        if (!cellText(row, column).contains(m_searchText, Qt::CaseInsensitive))
            continue;
        // If the dataset refuses to move, the walk stops with false rather than trying later
        // matches.
        if (!guard([&] { m_dataSet->setCurrentRow(row); }))
            return false;
        // The dataset row is turned back into the model's row before the view's current index is
        // set.
        m_view->setCurrentIndex(m_model->index(m_model->modelRow(row), column));
        return true;
    }
    return false;
}

} // namespace Grid
