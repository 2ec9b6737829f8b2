/*
 * Presents a dataset as a Qt table model: each row is a dataset row and each column a declared
 * Column bound to a dataset field by its name, with at most one extra row, the detail panel's,
 * inserted just below one data row. The dataset's reset, insert, remove, change and state signals
 * become the model's own notifications, and the detail row is dropped before any reset or row
 * insert or removal. Reads go through dataRow and modelRow to step over the detail row; edits go
 * through editCell, which moves the dataset to the row, starts editing and writes the value,
 * keeping a refused text in m_pending so the cell still shows what was typed. Pending texts are
 * cleared when the current row changes, editing ends or the dataset resets.
 */
#include "DataSetModel.h"

#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/UserError.h"

#include <QDate>
#include <QFont>

namespace Grid {

namespace {

const QColor kSearchHighlight(255, 226, 120);

} // namespace

DataSetModel::DataSetModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void DataSetModel::setDataSet(Db::DataSet *dataSet)
{
    // The whole swap happens inside one reset, and the old dataset's connections to this model are
    // dropped.
    beginResetModel();
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    m_detailRow = -1;
    m_pending.clear();
    connectDataSet();
    // Columns are bound again to the new dataset's fields; with an unchanged count this only emits
    // headerDataChanged inside the reset.
    setColumns(m_columns);
    endResetModel();
}

void DataSetModel::connectDataSet()
{
    if (!m_dataSet)
        return;
    Db::DataSet *data = m_dataSet;
    connect(data, &Db::DataSet::aboutToReset, this, [this] {
        // The detail row is dropped before the reset begins, because dropDetail removes rows
        // itself and that cannot happen inside a reset.
        dropDetail();
        beginResetModel();
    });
    connect(data, &Db::DataSet::resetDone, this, [this] {
        m_pending.clear();
        // After a reset fetching is tried again, and columns are bound again, since the fields may
        // have changed.
        m_fetchFailed = false;
        setColumns(m_columns);
        endResetModel();
    });
    connect(data, &Db::DataSet::rowsAboutToBeInserted, this, [this](int first, int last) {
        // The dataset's row numbers do not count the detail row, so it is dropped first; then
        // model rows equal data rows for the insert.
        dropDetail();
        beginInsertRows(QModelIndex(), first, last);
    });
    connect(data, &Db::DataSet::rowsInserted, this, [this] { endInsertRows(); });
    connect(data, &Db::DataSet::rowsAboutToBeRemoved, this, [this](int first, int last) {
        // The flag is raised for the span of the removal.
        m_removingRows = true;
        dropDetail();
        beginRemoveRows(QModelIndex(), first, last);
    });
    connect(data, &Db::DataSet::rowsRemoved, this, [this] {
        endRemoveRows();
        m_removingRows = false;
    });
    connect(data, &Db::DataSet::rowDataChanged, this, [this](int row) {
        // The dataset's row is mapped past the detail row before signalling.
        const int model = modelRow(row);
        emit dataChanged(index(model, 0), index(model, columnCount() - 1));
    });
    connect(data, &Db::DataSet::stateChanged, this, [this] {
        // Leaving edit state discards pending texts, and the current row's vertical header is
        // updated to follow the state.
        if (!m_dataSet->isEditing())
            m_pending.clear();
        const int row = modelRow(m_dataSet->currentRow());
        if (row >= 0)
            emit headerDataChanged(Qt::Vertical, row, row);
    });
    connect(data, &Db::DataSet::currentRowChanged, this, [this] { m_pending.clear(); });
}

void DataSetModel::setColumns(const QList<Column> &columns)
{
    // The model resets only when the column count changes; with the same count only the titles are
    // signalled.
    const bool countChanges = columns.size() != m_columns.size();
    if (countChanges)
        beginResetModel();
    m_columns = columns;
    m_titles.clear();
    m_fields.clear();
    for (const Column &column : std::as_const(m_columns)) {
        // Without a dataset, or when no field has that name, the index is -1: the column keeps its
        // title but shows no cells.
        const int field = m_dataSet ? m_dataSet->fieldIndex(column.fieldName) : -1;
        m_fields.append(field);
        QString title = column.title;
        // An empty title falls back to the field's display label, or to the field name when no
        // field is bound.
        if (title.isEmpty())
            title = field >= 0 ? m_dataSet->field(field).displayLabel() : column.fieldName;
        m_titles.append(ColumnTitle::parse(title));
    }
    if (countChanges)
        endResetModel();
    else if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

int DataSetModel::fieldIndex(int column) const
{
    // An index out of range gives -1, like an unbound column.
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

const Db::Field *DataSetModel::field(int column) const
{
    const int index = fieldIndex(column);
    return index >= 0 && m_dataSet ? &m_dataSet->field(index) : nullptr;
}

int DataSetModel::titleLevelCount() const
{
    // At least one level; only visible columns count, so visible titles of 1 and 3 levels give 3.
    int levels = 1;
    for (int column = 0; column < m_titles.size(); ++column) {
        if (m_columns[column].visible)
            levels = qMax(levels, int(m_titles[column].levels.size()));
    }
    return levels;
}

void DataSetModel::dropDetail()
{
    if (m_detailRow < 0)
        return;
    // The signal comes before the row is removed, while the panel still exists.
    emit detailRowDropped();
    beginRemoveRows(QModelIndex(), m_detailRow + 1, m_detailRow + 1);
    // The row is cleared between begin and end, so rowCount is one less when the removal ends.
    m_detailRow = -1;
    endRemoveRows();
}

void DataSetModel::setDetailRow(int dataRow)
{
    if (dataRow == m_detailRow)
        return;
    // The old panel's row goes first; a row out of range then leaves no panel at all.
    dropDetail();
    if (dataRow < 0 || !m_dataSet || dataRow >= m_dataSet->rowCount())
        return;
    beginInsertRows(QModelIndex(), dataRow + 1, dataRow + 1);
    m_detailRow = dataRow;
    endInsertRows();
}

bool DataSetModel::isDetailRow(int modelRow) const
{
    return m_detailRow >= 0 && modelRow == m_detailRow + 1;
}

int DataSetModel::dataRow(int modelRow) const
{
    // With the panel below data row 4, model rows 0 to 4 are data rows 0 to 4, model row 5 is the
    // panel (-1) and model row 6 is data row 5.
    if (m_detailRow < 0 || modelRow <= m_detailRow)
        return modelRow;
    return modelRow == m_detailRow + 1 ? -1 : modelRow - 1;
}

int DataSetModel::modelRow(int dataRow) const
{
    // The inverse of dataRow: data rows below the panel move down one.
    return m_detailRow >= 0 && dataRow > m_detailRow ? dataRow + 1 : dataRow;
}

// As the row holds it: painting, colouring and filtering never read a document's content.
QVariant DataSetModel::value(int dataRow, int column) const
{
    const int field = fieldIndex(column);
    return field >= 0 ? m_dataSet->peekValue(dataRow, field) : QVariant();
}

QString DataSetModel::cellText(int dataRow, int column) const
{
    // A text the dataset refused on the current row is shown instead of the stored value until it
    // is cleared.
    if (dataRow == m_dataSet->currentRow() && m_pending.contains(column))
        return m_pending.value(column);
    const Db::Field *f = field(column);
    if (!f)
        return {};
    const QVariant v = value(dataRow, column);
    const Column &c = m_columns[column];
    // The stored value's edit text is looked up among the keys and shown as the pick text at the
    // same position: keys "1" and "2" with picks "Open" and "Closed" show "Closed" for 2; a value
    // that is no key shows its display text.
    if (c.hasKeyList()) {
        const qsizetype key = c.keyList.indexOf(f->editText(v));
        if (key >= 0)
            return c.pickList[key];
    }
    return f->displayText(v);
}

QString DataSetModel::editText(int dataRow, int column) const
{
    if (dataRow == m_dataSet->currentRow() && m_pending.contains(column))
        return m_pending.value(column);
    const Db::Field *f = field(column);
    if (!f)
        return {};
    const Column &declared = m_columns[column];
    // A fixed pick list or a lookup field is edited from the text shown; free-text key lists and
    // plain fields are edited from the field's edit text.
    if ((declared.hasKeyList() && !declared.freeText) || f->role == Db::Field::Role::Lookup)
        return cellText(dataRow, column);
    return f->editText(value(dataRow, column));
}

void DataSetModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    // Only the background is signalled, to repaint the highlight; an empty model sends nothing,
    // since it has no valid corner index.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole});
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataSet)
        return 0;
    // One more row while a detail panel is open.
    return m_dataSet->rowCount() + (m_detailRow >= 0 ? 1 : 0);
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataSet)
        return {};
    const int row = dataRow(index.row());
    const int column = index.column();
    const Db::Field *f = field(column);
    if (row < 0 || !f)
        return {};
    // A boolean without a key list is a check box: no display text, centred, and a check state.
    const bool boolean = f->kind == Db::FieldKind::Boolean && !m_columns[column].hasKeyList();
    switch (role) {
    case Qt::DisplayRole:
        return boolean ? QVariant() : QVariant(cellText(row, column));
    case Qt::EditRole:
        return editText(row, column);
    case ValueRole:
        // ValueRole reads through the dataset's value, not the peekValue used for painting.
        return m_dataSet->value(row, fieldIndex(column));
    case LookupRowRole:
        return f->role == Db::Field::Role::Lookup
                   ? QVariant(m_dataSet->lookupRow(row, fieldIndex(column)))
                   : QVariant();
    case Qt::TextAlignmentRole:
        if (boolean)
            return int(Qt::AlignCenter);
        return int((f->isNumber() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::CheckStateRole:
        if (!boolean)
            return {};
        return value(row, column).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole:
        return styleRole(index, role);
    default:
        return {};
    }
}

QVariant DataSetModel::styleRole(const QModelIndex &index, int role) const
{
    const int row = dataRow(index.row());
    const int column = index.column();
    // The search highlight wins over the cell style; it applies to any cell whose text contains
    // the search text, ignoring case.
    if (role == Qt::BackgroundRole && !m_searchText.isEmpty()
        && cellText(row, column).contains(m_searchText, Qt::CaseInsensitive))
        return kSearchHighlight;
    CellStyle style;
    // The callback fills the style from row, column, field and value; a foreground it leaves unset
    // falls back to the column's font colour, and background and font to none.
    if (m_cellStyle)
        m_cellStyle({row, column, fieldIndex(column), value(row, column)}, style);
    switch (role) {
    case Qt::ForegroundRole:
        if (style.foreground.isValid())
            return style.foreground;
        return m_columns[column].fontColor.isValid() ? QVariant(m_columns[column].fontColor)
                                                     : QVariant();
    case Qt::BackgroundRole:
        return style.background.isValid() ? QVariant(style.background) : QVariant();
    default:
        return style.font ? QVariant(*style.font) : QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_titles[section].leaf();
    case TitleLevelsRole:
        return m_titles[section].levels;
    case Qt::ToolTipRole:
        return m_titles[section].hint.isEmpty() ? QVariant() : QVariant(m_titles[section].hint);
    case Qt::FontRole: {
        if (!m_titleFont)
            return {};
        QFont font;
        // The callback sets the font of each title.
        m_titleFont(section, font);
        return font;
    }
    default:
        return {};
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // the panel's row is no cell: the arrow keys step over it to the next row
    if (isDetailRow(index.row()))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Db::Field *f = field(index.column());
    const int row = dataRow(index.row());
    // A cell is editable only when it has a field, neither the model nor the column is read-only,
    // the dataset can modify, and the field is editable on that row.
    const bool editable = f && m_dataSet && !m_readOnly && !m_columns[index.column()].readOnly
                          && m_dataSet->canModify()
                          && m_dataSet->isFieldEditable(row, fieldIndex(index.column()));
    if (!editable)
        return flags;
    // Booleans without a key list are toggled by their check box rather than through an editor.
    if (f->kind == Db::FieldKind::Boolean && !m_columns[index.column()].hasKeyList())
        return flags | Qt::ItemIsUserCheckable;
    return flags | Qt::ItemIsEditable;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_dataSet
        || (role != Qt::EditRole && role != Qt::CheckStateRole && role != LookupRowRole))
        return false;
    const int row = dataRow(index.row());
    if (row < 0 || fieldIndex(index.column()) < 0)
        return false;
    return editCell(row, index.column(), value, role);
}

QVariant DataSetModel::toStored(int column, const QVariant &value, int role) const
{
    // A check state becomes a boolean: Checked is true, anything else false.
    if (role == Qt::CheckStateRole)
        return value.toInt() == Qt::Checked;
    const Column &c = m_columns[column];
    // A picked text is stored as its key; a text not in the pick list passes unchanged.
    if (value.typeId() == QMetaType::QString && c.hasKeyList()) {
        const qsizetype pick = c.pickList.indexOf(value.toString());
        if (pick >= 0)
            return c.keyList[pick];
    }
    return value;
}

bool DataSetModel::editCell(int dataRow, int column, const QVariant &value, int role)
{
    const int field = fieldIndex(column);
    const QModelIndex changed = index(modelRow(dataRow), column);
    try {
        // The row is made current and put in edit before writing; any of these steps can throw and
        // is caught below.
        if (m_dataSet->currentRow() != dataRow)
            m_dataSet->setCurrentRow(dataRow);
        if (!m_dataSet->isEditing())
            m_dataSet->edit();
        const QVariant stored = toStored(column, value, role);
        // A lookup row is set by its index, a text through setText so the field parses it, and
        // anything else as a value.
        if (role == LookupRowRole)
            m_dataSet->setLookupRow(field, value.toInt());
        else if (stored.typeId() == QMetaType::QString)
            m_dataSet->setText(field, stored.toString());
        else
            m_dataSet->setValue(field, stored);
        // A write that succeeded drops the pending text for this column.
        m_pending.remove(column);
        emit dataChanged(changed, changed);
        return true;
    } catch (const Db::Error &error) {
        // A refused typed text is kept only while the dataset is still editing that row; either
        // way the cell is repainted to show the pending or the stored value.
        if (m_dataSet->isEditing() && m_dataSet->currentRow() == dataRow
            && role == Qt::EditRole)
            m_pending.insert(column, value.toString());
        emit dataChanged(changed, changed);
        emit editFailed(error.userText());
        return false;
    } catch (const Ui::UserError &error) {
        // a window's check before a post refuses in its own words, or silently when the
        // user has been asked and said no
        emit dataChanged(changed, changed);
        if (!error.isSilent())
            emit editFailed(error.text());
        return false;
    } catch (const std::exception &error) {
        emit dataChanged(changed, changed);
        emit editFailed(QString::fromUtf8(error.what()));
        return false;
    }
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    // After a failure no more fetches are offered until the dataset resets.
    return !parent.isValid() && m_dataSet && m_dataSet->isActive() && !m_dataSet->isAllFetched()
           && !m_fetchFailed;
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // the view asks while it paints or scrolls: a failure is said once, and the rows read so
    // far stay, until the dataset is read anew
    if (!Ui::runGuarded(nullptr, [this] { m_dataSet->fetchMore(); }))
        m_fetchFailed = true;
}

} // namespace Grid
