// Local sorting, filtering and totals over the fetched rows of a dataset.

#include "DataSet.h"

#include "Decimal.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace Db {

namespace {

// Orders two values of one field kind; NULL comes first.
int compareValues(const QVariant &a, const QVariant &b, FieldKind kind)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    switch (kind) {
    case FieldKind::Numeric: {
        const Decimal x = a.value<Decimal>();
        const Decimal y = b.value<Decimal>();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::BigInt:
    case FieldKind::Boolean: {
        const qlonglong x = a.toLongLong();
        const qlonglong y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldKind::Float: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldKind::Date:
    case FieldKind::Time:
    case FieldKind::Timestamp:
        return QVariant::compare(a, b) == QPartialOrdering::Less      ? -1
               : QVariant::compare(a, b) == QPartialOrdering::Greater ? 1
                                                                      : 0;
    default:
        return 0; // text is ordered by its collation keys
    }
}

bool isText(FieldKind kind)
{
    return kind == FieldKind::Text || kind == FieldKind::Memo;
}

} // namespace

void DataSet::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (int source = 0; source < int(m_rows.size()); ++source) {
        if (!m_filter || (isEditing() && source == m_editSource) || m_filter(*this, source))
            m_view.push_back(source);
    }
    if (m_sortKeys.isEmpty())
        return;

    // Each key ranks the rows once (text by Russian collation keys); the view is then
    // ordered by the ranks, so a sort on several columns compares integers only.
    std::vector<std::vector<int>> ranks;
    for (const SortKey &key : std::as_const(m_sortKeys))
        ranks.push_back(rankRows(key.field));
    std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
        for (int k = 0; k < m_sortKeys.size(); ++k) {
            const int x = ranks[size_t(k)][size_t(a)];
            const int y = ranks[size_t(k)][size_t(b)];
            if (x != y)
                return m_sortKeys[k].ascending ? x < y : x > y;
        }
        return false;
    });
}

// The position of every source row in the order of one field, equal values sharing a rank.
std::vector<int> DataSet::rankRows(int field) const
{
    const int count = int(m_rows.size());
    const FieldKind kind = m_fields[size_t(field)].kind;
    std::vector<QVariant> values(static_cast<size_t>(count));
    for (int source = 0; source < count; ++source)
        values[size_t(source)] = sourceValue(source, field);
    std::vector<QCollatorSortKey> textKeys;
    if (isText(kind)) {
        QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        textKeys.reserve(size_t(count));
        for (int source = 0; source < count; ++source)
            textKeys.push_back(collator.sortKey(values[size_t(source)].toString()));
    }
    auto compare = [&](int a, int b) {
        const QVariant &x = values[size_t(a)];
        const QVariant &y = values[size_t(b)];
        int order = compareValues(x, y, kind);
        if (order == 0 && !textKeys.empty() && x.isValid() && y.isValid())
            order = textKeys[size_t(a)].compare(textKeys[size_t(b)]);
        return order;
    };
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
    std::vector<int> rank(static_cast<size_t>(count));
    int current = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && compare(order[size_t(i - 1)], order[size_t(i)]) != 0)
            current = i;
        rank[size_t(order[size_t(i)])] = current;
    }
    return rank;
}

// Rebuilds the view around a change, keeping the current record where it is still shown.
void DataSet::resetView(const std::function<void()> &change)
{
    const int source = m_current >= 0 && m_current < rowCount() ? m_view[size_t(m_current)] : -1;
    emit aboutToReset();
    change();
    rebuildView();
    const auto it = std::find(m_view.begin(), m_view.end(), source);
    m_current = it != m_view.end() ? int(it - m_view.begin()) : (m_view.empty() ? -1 : 0);
    emit resetDone();
    emit currentRowChanged(m_current);
}

void DataSet::sortLocal(const QList<SortKey> &keys)
{
    requireActive();
    postPending();
    QList<SortKey> valid;
    for (const SortKey &key : keys) {
        if (key.field >= 0 && key.field < fieldCount())
            valid.append(key);
    }
    while (fetchMore()) {
    }
    resetView([&] { m_sortKeys = valid; });
}

void DataSet::setLocalFilter(RowFilter filter)
{
    requireActive();
    postPending();
    while (fetchMore()) {
    }
    resetView([&] { m_filter = std::move(filter); });
}

QVariant DataSet::sum(int field)
{
    requireActive();
    fetchAll();
    if (field < 0 || field >= fieldCount())
        return QVariant();
    const Field &f = m_fields[size_t(field)];
    if (f.kind == FieldKind::Float) {
        double total = 0;
        for (int row = 0; row < rowCount(); ++row)
            total += value(row, field).toDouble();
        return total;
    }
    Decimal total(0, f.kind == FieldKind::Numeric ? f.scale : 0);
    for (int row = 0; row < rowCount(); ++row) {
        const QVariant v = value(row, field);
        if (!v.isValid() || v.isNull())
            continue;
        const Decimal d = v.metaType() == QMetaType::fromType<Decimal>()
                              ? *v.value<Decimal>().rescaled(total.scale())
                              : Decimal(v.toLongLong(), 0).rescaled(total.scale()).value_or(Decimal());
        total = Decimal(total.units() + d.units(), total.scale());
    }
    if (f.kind == FieldKind::Numeric)
        return QVariant::fromValue(total);
    return QVariant(qlonglong(total.units()));
}

} // namespace Db
