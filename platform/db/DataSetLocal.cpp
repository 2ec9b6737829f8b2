// Local sorting, filtering and totals over the fetched rows of a dataset.

#include "DataSet.h"

#include "DbTexts.h"
#include "Decimal.h"
#include "Error.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <optional>

namespace Db {

namespace {

bool isText(FieldKind kind)
{
    return kind == FieldKind::Text || kind == FieldKind::Memo;
}

bool isNullValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// The rows of one field in ascending order of a typed key, NULL first, equal keys in source
// order; `equal` tells whether two neighbours of that order share a rank.
template<typename Key, typename Less>
void orderByKey(std::vector<std::pair<Key, int>> &keyed, std::vector<int> &nulls,
                std::vector<int> &rank, Less less)
{
    std::sort(keyed.begin(), keyed.end(), [&less](const auto &a, const auto &b) {
        if (less(a.first, b.first))
            return true;
        if (less(b.first, a.first))
            return false;
        return a.second < b.second;
    });
    for (const int row : nulls)
        rank[size_t(row)] = 0;
    int current = int(nulls.size());
    for (size_t i = 0; i < keyed.size(); ++i) {
        if (i > 0 && less(keyed[i - 1].first, keyed[i].first))
            current = int(nulls.size() + i);
        rank[size_t(keyed[i].second)] = current;
    }
}

// A whole number that orders the values of a field of this kind as the field orders them.
std::optional<qint64> integerKey(const QVariant &value, FieldKind kind)
{
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::BigInt:
    case FieldKind::Boolean:
        return value.toLongLong();
    case FieldKind::Date:
        return value.toDate().toJulianDay();
    case FieldKind::Time:
        return value.toTime().msecsSinceStartOfDay();
    case FieldKind::Timestamp:
        return value.toDateTime().toMSecsSinceEpoch();
    default:
        return std::nullopt;
    }
}

} // namespace

// Data fields of every row in their source order, read in place: the edited row shows its
// edited values.
template<typename Visit>
void DataSet::forEachSourceValue(int field, Visit visit) const
{
    const Field &f = m_fields[size_t(field)];
    const int count = int(m_rows.size());
    for (int source = 0; source < count; ++source) {
        if (f.role != Field::Role::Data) {
            visit(source, sourceValue(source, field));
            continue;
        }
        visit(source, sourceColumn(source, f.column));
    }
}

void DataSet::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    auto shown = [this](int source) {
        return !m_filter || (isEditing() && source == m_editSource) || m_filter(*this, source);
    };
    if (m_sortKeys.isEmpty()) {
        for (int source = 0; source < int(m_rows.size()); ++source) {
            if (shown(source))
                m_view.push_back(source);
        }
        return;
    }
    // A filter keystroke keeps the sort: the order of all rows is kept until rows change.
    for (const int source : sortedSourceRows()) {
        if (shown(source))
            m_view.push_back(source);
    }
}

void DataSet::dropLocalOrder()
{
    m_sortedKept = false;
}

// Every source row in the order of the sort keys, ties in source order.
const std::vector<int> &DataSet::sortedSourceRows()
{
    const bool sameKeys = std::equal(
        m_sortedFor.begin(), m_sortedFor.end(), m_sortKeys.begin(), m_sortKeys.end(),
        [](const SortKey &a, const SortKey &b) {
            return a.field == b.field && a.ascending == b.ascending;
        });
    if (m_sortedKept && sameKeys && m_sortedRows.size() == m_rows.size())
        return m_sortedRows;
    const size_t count = m_rows.size();
    m_sortedRows.resize(count);
    m_sortedFor = m_sortKeys;
    m_sortedKept = std::all_of(m_sortKeys.begin(), m_sortKeys.end(), [this](const SortKey &key) {
        // look-up and calculated values may change while the rows stay: not kept
        return m_fields[size_t(key.field)].role == Field::Role::Data;
    });
    if (m_sortKeys.size() == 1) {
        // one key: the rows are placed by rank, equal ranks keeping the source order
        std::vector<int> rank = rankRows(m_sortKeys.front().field);
        if (!m_sortKeys.front().ascending) {
            for (int &r : rank)
                r = int(count) - 1 - r;
        }
        std::vector<int> start(count + 1, 0);
        for (const int r : rank)
            ++start[size_t(r) + 1];
        for (size_t r = 0; r < count; ++r)
            start[r + 1] += start[r];
        for (size_t source = 0; source < count; ++source)
            m_sortedRows[size_t(start[size_t(rank[source])]++)] = int(source);
        return m_sortedRows;
    }
    // Each key ranks the rows once; the rows are then ordered by the ranks, so a sort on
    // several columns compares integers only.
    std::vector<std::vector<int>> ranks;
    for (const SortKey &key : std::as_const(m_sortKeys))
        ranks.push_back(rankRows(key.field));
    std::iota(m_sortedRows.begin(), m_sortedRows.end(), 0);
    std::stable_sort(m_sortedRows.begin(), m_sortedRows.end(), [&](int a, int b) {
        for (int k = 0; k < m_sortKeys.size(); ++k) {
            const int x = ranks[size_t(k)][size_t(a)];
            const int y = ranks[size_t(k)][size_t(b)];
            if (x != y)
                return m_sortKeys[k].ascending ? x < y : x > y;
        }
        return false;
    });
    return m_sortedRows;
}

// The position of every source row in the order of one field, equal values sharing a rank.
// The values are turned into plain keys once (numbers, days, Russian collation keys for text)
// so that sorting compares no QVariant.
std::vector<int> DataSet::rankRows(int field) const
{
    const size_t count = m_rows.size();
    const FieldKind kind = m_fields[size_t(field)].kind;
    std::vector<int> rank(count, 0);
    std::vector<int> nulls;
    if (isText(kind)) {
        QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(count);
        std::vector<std::pair<int, int>> keyed; // index into keys, source row
        keyed.reserve(count);
        forEachSourceValue(field, [&](int source, const QVariant &value) {
            if (isNullValue(value)) {
                nulls.push_back(source);
                return;
            }
            keyed.push_back({int(keys.size()), source});
            keys.push_back(collator.sortKey(value.toString()));
        });
        orderByKey(keyed, nulls, rank, [&keys](int a, int b) {
            return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
        });
        return rank;
    }
    if (kind == FieldKind::Float) {
        std::vector<std::pair<double, int>> keyed;
        keyed.reserve(count);
        forEachSourceValue(field, [&](int source, const QVariant &value) {
            if (isNullValue(value))
                nulls.push_back(source);
            else
                keyed.push_back({value.toDouble(), source});
        });
        orderByKey(keyed, nulls, rank, std::less<double>());
        return rank;
    }
    // money comes at the field's scale; values at another scale are compared as decimals
    std::vector<std::pair<qint64, int>> keyed;
    keyed.reserve(count);
    std::vector<std::pair<Decimal, int>> decimals;
    const int scale = m_fields[size_t(field)].scale;
    bool comparable = true;
    forEachSourceValue(field, [&](int source, const QVariant &value) {
        if (isNullValue(value)) {
            nulls.push_back(source);
        } else if (kind == FieldKind::Numeric) {
            const Decimal number = value.metaType() == QMetaType::fromType<Decimal>()
                                       ? value.value<Decimal>()
                                       : Decimal::fromInteger(value.toLongLong());
            if (decimals.empty() && number.scale() == scale) {
                keyed.push_back({number.units(), source});
                return;
            }
            if (decimals.empty()) {
                for (const auto &[units, row] : keyed)
                    decimals.push_back({Decimal(units, scale), row});
            }
            decimals.push_back({number, source});
        } else if (const std::optional<qint64> key = integerKey(value, kind)) {
            keyed.push_back({*key, source});
        } else {
            comparable = false;
        }
    });
    if (!decimals.empty()) {
        orderByKey(decimals, nulls, rank, std::less<Decimal>());
        return rank;
    }
    if (!comparable) // kinds without an order (blobs): every row ranks the same
        return std::vector<int>(count, 0);
    orderByKey(keyed, nulls, rank, std::less<qint64>());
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
    const int scale = f.kind == FieldKind::Numeric ? f.scale : 0;
    QList<Decimal> values;
    values.reserve(rowCount() + 1);
    values.append(Decimal(0, scale));
    for (int row = 0; row < rowCount(); ++row) {
        const QVariant v = value(row, field);
        if (!v.isValid() || v.isNull())
            continue;
        values.append(v.metaType() == QMetaType::fromType<Decimal>()
                          ? v.value<Decimal>()
                          : Decimal::fromInteger(v.toLongLong()));
    }
    const std::optional<Decimal> total = Decimal::sum(values);
    const std::optional<Decimal> atScale = total ? total->rescaled(scale) : std::nullopt;
    if (!atScale)
        throw Error(ErrorKind::Conversion, Texts::sumOverflow().arg(f.name));
    if (f.kind == FieldKind::Numeric)
        return QVariant::fromValue(*atScale);
    return QVariant(qlonglong(atScale->units()));
}

} // namespace Db
