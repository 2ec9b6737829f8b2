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

    // text compares by Russian collation keys, made once per row and key
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::vector<std::vector<QCollatorSortKey>> textKeys(size_t(m_sortKeys.size()));
    std::vector<std::vector<QVariant>> values(size_t(m_sortKeys.size()));
    for (int k = 0; k < m_sortKeys.size(); ++k) {
        const int field = m_sortKeys[k].field;
        const bool text = isText(m_fields[size_t(field)].kind);
        values[size_t(k)].reserve(m_rows.size());
        for (int source = 0; source < int(m_rows.size()); ++source) {
            const QVariant v = sourceValue(source, field);
            if (text)
                textKeys[size_t(k)].push_back(collator.sortKey(v.toString()));
            values[size_t(k)].push_back(v);
        }
    }
    std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
        for (int k = 0; k < m_sortKeys.size(); ++k) {
            const SortKey &key = m_sortKeys[k];
            const FieldKind kind = m_fields[size_t(key.field)].kind;
            const QVariant &x = values[size_t(k)][size_t(a)];
            const QVariant &y = values[size_t(k)][size_t(b)];
            int order = compareValues(x, y, kind);
            if (order == 0 && isText(kind) && x.isValid() && y.isValid())
                order = textKeys[size_t(k)][size_t(a)].compare(textKeys[size_t(k)][size_t(b)]);
            if (order != 0)
                return key.ascending ? order < 0 : order > 0;
        }
        return false;
    });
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
    checkBrowseMode();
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
    checkBrowseMode();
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
