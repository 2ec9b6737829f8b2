/*
 * Builds a tree of nodes over a DataSetModel's rows. rebuild gives the root every dataset row, and
 * group then partitions a node's rows by the shown text of one grouping column per level. It
 * orders the groups by key and computes each group's totals before it recurses. Below the last
 * level, leaves point at single dataset rows. A model index carries its Node pointer, so every
 * rebuild replaces the tree inside a model reset. data hands leaf cells to the source model and
 * builds group cells in groupData.
 */
#include "GroupModel.h"

#include "DataSetModel.h"
#include "GridTexts.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"

#include <QFont>
#include <QHash>

#include <algorithm>

namespace Grid {

// One tree node. A node owns its children through unique_ptr, so a parent pointer stays valid as
// long as the tree does. The root has no parent, and a leaf has no rows of its own.
struct GroupModel::Node
{
    Node *parent = nullptr;
    int row = 0;       // position under the parent
    int dataRow = -1;  // a row of the grid; -1 for a group
    int column = -1;   // the grouping column of a group
    QString text;      // the group's value as the grid shows it
    QVariant key;      // the value the groups are ordered by
    std::vector<int> rows; // the grid's rows under a group, at every level
    std::vector<std::unique_ptr<Node>> children;
    QHash<int, QVariant> totals; // by column
};

namespace {

// NULL first, then numbers, dates and texts by their natural order.
bool lessValue(const QVariant &a, const QVariant &b)
{
    // Invalid and null count alike, and two nulls compare as not less.
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull && !bNull;
    const QMetaType decimal = QMetaType::fromType<Db::Decimal>();
    // Decimals use their own ordering before the generic compare.
    if (a.metaType() == decimal && b.metaType() == decimal)
        return a.value<Db::Decimal>() < b.value<Db::Decimal>();
    // Values that cannot be ordered (for example a number against a text), and equal values, fall
    // through to a locale-aware text compare.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less || order == QPartialOrdering::Greater)
        return order == QPartialOrdering::Less;
    return a.toString().localeAwareCompare(b.toString()) < 0;
}

// Adds a value to a running sum of the footer's kind: exact decimals, whole numbers, floats.
QVariant added(const QVariant &sum, const QVariant &value)
{
    // Nulls are skipped, so a group of nulls only keeps an invalid sum and shows a blank cell.
    if (!value.isValid() || value.isNull())
        return sum;
    const QMetaType decimal = QMetaType::fromType<Db::Decimal>();
    if (value.metaType() == decimal) {
        const Db::Decimal base = sum.isValid() ? sum.value<Db::Decimal>() : Db::Decimal();
        const std::optional<Db::Decimal> total = Db::Decimal::add(base, value.value<Db::Decimal>());
        // When add yields nothing, the sum becomes invalid.
        return total ? QVariant::fromValue(*total) : QVariant();
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return sum.toDouble() + value.toDouble();
    // Other types are summed as integers: 2 and 3 give 5. An invalid sum starts at 0 on this path
    // and on the double one.
    return sum.toLongLong() + value.toLongLong();
}

} // namespace

GroupModel::GroupModel(DataSetModel *source, QObject *parent)
    : QAbstractItemModel(parent)
    , m_source(source)
    , m_root(std::make_unique<Node>())
{
}

GroupModel::~GroupModel() = default;

void GroupModel::setGroupColumns(const QList<int> &columns)
{
    m_groupColumns = columns;
    rebuild();
}

void GroupModel::rebuild()
{
    // Existing indexes point into the old nodes, so replacing the tree must sit inside the reset.
    beginResetModel();
    m_root = std::make_unique<Node>();
    Db::DataSet *dataSet = m_source ? m_source->dataSet() : nullptr;
    if (dataSet && dataSet->isActive()) {
        // The root holds rows 0..n-1 in dataset order, covering only the rows already fetched.
        m_root->rows.resize(size_t(dataSet->rowCount()));
        for (int row = 0; row < dataSet->rowCount(); ++row)
            m_root->rows[size_t(row)] = row;
        group(*m_root, 0);
    }
    endResetModel();
}

void GroupModel::group(Node &node, int level)
{
    // Past the last grouping column, leaves are made in node.rows order, which is dataset order.
    // With no grouping columns the root gets a flat list.
    if (level == m_groupColumns.size()) {
        for (const int dataRow : node.rows) {
            auto leaf = std::make_unique<Node>();
            leaf->parent = &node;
            leaf->row = int(node.children.size());
            leaf->dataRow = dataRow;
            node.children.push_back(std::move(leaf));
        }
        return;
    }
    const int column = m_groupColumns[level];
    const int field = m_source->fieldIndex(column);
    Db::DataSet *dataSet = m_source->dataSet();
    // Groups are keyed by shown text, so different values with the same text form one group, keyed
    // by its first row's value.
    QHash<QString, Node *> byText;
    for (const int dataRow : node.rows) {
        const QString text = m_source->cellText(dataRow, column);
        Node *&child = byText[text];
        if (!child) {
            auto made = std::make_unique<Node>();
            made->parent = &node;
            made->column = column;
            made->text = text;
            // texts go by what the grid shows (a pick list's text, not its key)
            const QVariant value = field >= 0 ? dataSet->value(dataRow, field) : QVariant();
            // Text values order by what is shown. Other types keep the raw value for numeric or
            // date order. A column without a field gets an invalid key and sorts first.
            made->key = value.typeId() == QMetaType::QString ? QVariant(text) : value;
            child = made.get();
            node.children.push_back(std::move(made));
        }
        child->rows.push_back(dataRow);
    }
    // The stable sort keeps first-seen order for equal keys. For example, texts "b", "a", "b" give
    // children a, then b with rows 0 and 2.
    std::stable_sort(node.children.begin(), node.children.end(),
                     [](const auto &a, const auto &b) { return lessValue(a->key, b->key); });
    for (size_t i = 0; i < node.children.size(); ++i) {
        Node &child = *node.children[i];
        // Set after sorting, because index() and parent() rely on it.
        child.row = int(i);
        // Needs the child's rows complete, which holds once the loop above has finished.
        addTotals(child);
        group(child, level + 1);
    }
}

void GroupModel::addTotals(Node &node) const
{
    Db::DataSet *dataSet = m_source->dataSet();
    for (int column = 0; column < m_source->columnCount(); ++column) {
        const FooterKind kind = m_source->column(column).footer;
        if (kind == FooterKind::Count) {
            // A count includes rows whose value is null.
            node.totals.insert(column, qlonglong(node.rows.size()));
            continue;
        }
        const int field = m_source->fieldIndex(column);
        // Only Count and Sum produce a total, and Sum needs a mapped field.
        if (kind != FooterKind::Sum || field < 0)
            continue;
        QVariant sum;
        for (const int dataRow : node.rows)
            sum = added(sum, dataSet->value(dataRow, field));
        node.totals.insert(column, sum);
    }
}

GroupModel::Node *GroupModel::nodeOf(const QModelIndex &index) const
{
    // An invalid index stands for the root.
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

bool GroupModel::isGroupRow(const QModelIndex &index) const
{
    return index.isValid() && nodeOf(index)->dataRow < 0;
}

int GroupModel::dataRow(const QModelIndex &index) const
{
    return index.isValid() ? nodeOf(index)->dataRow : -1;
}

int GroupModel::rowsIn(const QModelIndex &index) const
{
    return int(nodeOf(index)->rows.size());
}

QModelIndex GroupModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    if (row < 0 || size_t(row) >= node->children.size() || column < 0
        || column >= columnCount())
        return {};
    return createIndex(row, column, node->children[size_t(row)].get());
}

QModelIndex GroupModel::parent(const QModelIndex &child) const
{
    const Node *node = nodeOf(child);
    // Top-level groups have the root as parent, which is the invalid index.
    if (!child.isValid() || node->parent == m_root.get())
        return {};
    return createIndex(node->parent->row, 0, node->parent);
}

int GroupModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int GroupModel::columnCount(const QModelIndex &) const
{
    return m_source ? m_source->columnCount() : 0;
}

QVariant GroupModel::groupData(const Node &node, int column, int role) const
{
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(true);
        return font;
    }
    // Alignment comes from the source's first row of the column, so totals line up with the cells.
    if (role == Qt::TextAlignmentRole && column != m_captionColumn)
        return m_source->data(m_source->index(0, column), role);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (column == m_captionColumn) {
        // Arguments are the column title and the value, then the group's row count across all
        // levels below.
        const QString value = node.text.isEmpty() ? Texts::groupEmptyValue() : node.text;
        return Texts::groupCaption()
            .arg(m_source->title(node.column).joined(), value)
            .arg(node.rows.size());
    }
    const auto total = node.totals.constFind(column);
    // A column with no total, or with an invalid sum, stays blank.
    if (total == node.totals.constEnd() || !total->isValid())
        return {};
    const Db::Field *field = m_source->field(column);
    // Counts show as plain integers, and sums use the field's format.
    if (m_source->column(column).footer == FooterKind::Count || !field)
        return QString::number(total->toLongLong());
    return field->formattedText(*total);
}

QVariant GroupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_source)
        return {};
    const Node &node = *nodeOf(index);
    if (node.dataRow < 0)
        return groupData(node, index.column(), role);
    // The dataset row is mapped to the source's row, so a leaf gets every role of the grid's own
    // cell.
    const int modelRow = m_source->modelRow(node.dataRow);
    return m_source->data(m_source->index(modelRow, index.column()), role);
}

QVariant GroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_source || orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return m_source->title(section).joined();
    return m_source->headerData(section, orientation, role);
}

Qt::ItemFlags GroupModel::flags(const QModelIndex &index) const
{
    // No ItemIsEditable, so no cell of the tree can be edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace Grid
