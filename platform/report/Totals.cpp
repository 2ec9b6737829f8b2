/*
 * Keeps the totals of one scope: add counts the current row under its dataset and passes each
 * column value to addValue. addValue sums it under a DATASET.FIELD key that ignores case; sum and
 * count read the totals back.
 */
#include "Totals.h"

#include "DataSource.h"
#include "ExactValue.h"
#include "ReportError.h"
#include "ReportTexts.h"

#include <optional>

namespace Rpt {

namespace {

using Internal::exactValue;
using Internal::isFloating;

QString key(const QString &dataSet, const QString &field)
{
    // Both parts are upper-cased, so "Orders" and "amount" give "ORDERS.AMOUNT".
    return dataSet.toUpper() + QLatin1Char('.') + field.toUpper();
}

std::optional<Db::Decimal> addExact(const Db::Decimal &a, const Db::Decimal &b)
{
    // Both operands are brought to the larger scale before their units are added: 1.5 (scale 1)
    // plus 2.25 (scale 2) is 150 + 225 = 375 units at scale 2, which is 3.75. A failed rescale or
    // a 64-bit overflow gives nothing.
    const int scale = qMax(a.scale(), b.scale());
    const std::optional<Db::Decimal> left = a.rescaled(scale);
    const std::optional<Db::Decimal> right = b.rescaled(scale);
    qint64 units = 0;
    if (!left || !right || __builtin_add_overflow(left->units(), right->units(), &units))
        return std::nullopt;
    return Db::Decimal(units, scale);
}

} // namespace

void Totals::add(const DataSource &source)
{
    ++m_counts[source.name().toUpper()];
    const QList<Db::ColumnInfo> &columns = source.columns();
    for (int i = 0; i < columns.size(); ++i)
        addValue(key(source.name(), columns.at(i).alias), source.value(i));
}

void Totals::addValue(const QString &sumKey, const QVariant &value)
{
    const std::optional<Db::Decimal> exact = exactValue(value);
    // A value that is neither exact nor floating adds nothing and creates no sum entry.
    if (!exact && !isFloating(value))
        return;
    Sum &sum = m_sums[sumKey];
    if (exact && !sum.isFloating) {
        const std::optional<Db::Decimal> total = addExact(sum.exact, *exact);
        if (!total)
            throw ReportError(Texts::sumOverflow().arg(sumKey));
        sum.exact = *total;
        return;
    }
    // The first floating value turns the sum into a double for good. It starts from the exact
    // total so far, converted through its text.
    if (!sum.isFloating) {
        sum.floating = sum.exact.toString().toDouble();
        sum.isFloating = true;
    }
    sum.floating += exact ? exact->toString().toDouble() : value.toDouble();
}

void Totals::clear()
{
    m_sums.clear();
    m_counts.clear();
}

QVariant Totals::sum(const QString &dataSet, const QString &field) const
{
    const auto it = m_sums.constFind(key(dataSet, field));
    if (it == m_sums.constEnd())
        return QVariant();
    if (it->isFloating)
        return it->floating;
    return QVariant::fromValue(it->exact);
}

qint64 Totals::count(const QString &dataSet) const
{
    return m_counts.value(dataSet.toUpper());
}

} // namespace Rpt
