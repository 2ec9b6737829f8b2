/*
 * Builds a cross table from a data source: every record falls under one row key and one column
 * key, and its cell field's value is gathered into the matching cell, its row's total, its
 * column's total and the grand total. Builder makes two passes over the records. The first pass
 * assigns each record its row and column; the second runs after the columns are sorted by key and
 * feeds the accumulators. Accumulator keeps a count, a minimum, a maximum and a sum that stays
 * exact until a floating value arrives, and its result for the chosen aggregate is formatted to
 * text. Unknown fields, decimal overflow and a sum or average of non-numbers throw ReportError.
 */
#include "CrossTable.h"

#include "DataSource.h"
#include "ExactValue.h"
#include "ReportError.h"
#include "ReportTexts.h"
#include "ValueText.h"

#include "platform/db/Decimal.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <numeric>
#include <optional>

namespace Rpt {

namespace {

using Internal::exactValue;
using Internal::isFloating;

// Used only when no format is set and a result is a decimal of scale 2.
const QString moneyFormat = QStringLiteral("#,##0.00");
constexpr int moneyScale = 2;

// Exact decimals go through their text, so the double comes from the decimal's digits.
double toDouble(const QVariant &value)
{
    const std::optional<Db::Decimal> exact = exactValue(value);
    return exact ? exact->toString().toDouble() : value.toDouble();
}

// Orders keys and values of one column: numbers by value, dates by time, the rest as text.
int compareValues(const QVariant &a, const QVariant &b)
{
    // Nulls sort before any value and equal one another: a null a against a non-null b gives 0 - 1
    // = -1.
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    const std::optional<Db::Decimal> exactA = exactValue(a);
    const std::optional<Db::Decimal> exactB = exactValue(b);
    if (exactA && exactB)
        return *exactA < *exactB ? -1 : (*exactB < *exactA ? 1 : 0);
    // An exact value met with a floating one is compared as doubles; a number met with a string
    // falls through to the text comparison.
    if ((exactA || isFloating(a)) && (exactB || isFloating(b))) {
        const double x = toDouble(a);
        const double y = toDouble(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const bool aDate = a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime;
    const bool bDate = b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime;
    if (aDate && bDate) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// The values that fall into one cell or total.
class Accumulator
{
public:
    // `value` is the cell field's; rows are counted when the table has no cell field.
    bool add(const QVariant &value, bool countRow)
    {
        // Nulls are counted only when rows are counted; build asks for that only without a cell
        // field, where every value is null, so only Count then has a result.
        const bool isNull = !value.isValid() || value.isNull();
        if (isNull) {
            m_count += countRow ? 1 : 0;
            return true;
        }
        ++m_count;
        m_min = !m_min.isValid() || compareValues(value, m_min) < 0 ? value : m_min;
        m_max = !m_max.isValid() || compareValues(value, m_max) > 0 ? value : m_max;
        const std::optional<Db::Decimal> exact = exactValue(value);
        // The sum stays an exact decimal until the first floating value; then the running sum
        // turns into a double, and every later value, exact or not, is added as a double.
        if (exact && !m_floating) {
            const std::optional<Db::Decimal> sum = Db::Decimal::add(m_sum, *exact);
            if (!sum)
                return false;
            m_sum = *sum;
        } else if (exact || isFloating(value)) {
            if (!m_floating)
                m_floatingSum = toDouble(QVariant::fromValue(m_sum));
            m_floating = true;
            m_floatingSum += toDouble(value);
        } else {
            // A value that is neither exact nor floating still counts and takes part in min and
            // max, but it marks the accumulator as not numeric, which build checks before a Sum or
            // Average.
            m_numeric = false;
        }
        m_any = true;
        return true;
    }

    bool isNumeric() const { return m_numeric; }

    QVariant result(Aggregate aggregate) const
    {
        // A zero count gives a null, so an empty cell prints blank rather than 0.
        if (aggregate == Aggregate::Count)
            return m_count > 0 ? QVariant(m_count) : QVariant();
        if (!m_any)
            return QVariant();
        switch (aggregate) {
        case Aggregate::Min:
            return m_min;
        case Aggregate::Max:
            return m_max;
        case Aggregate::Average:
            if (m_floating)
                return m_floatingSum / double(m_count);
            // The decimal average keeps at least two places: a sum of 10 over 3 values gives 3.33.
            // A failed division gives a null.
            if (const std::optional<Db::Decimal> average = Db::Decimal::divide(
                    m_sum, Db::Decimal::fromInteger(m_count), qMax(m_sum.scale(), moneyScale)))
                return QVariant::fromValue(*average);
            return QVariant();
        default:
            // Sum, and any aggregate not handled above, returns the sum, as a double once a
            // floating value was added.
            return m_floating ? QVariant(m_floatingSum) : QVariant::fromValue(m_sum);
        }
    }

private:
    qint64 m_count = 0;
    Db::Decimal m_sum;
    double m_floatingSum = 0;
    bool m_floating = false;
    bool m_numeric = true;
    bool m_any = false;
    QVariant m_min;
    QVariant m_max;
};

struct Key
{
    QVariant value;
    QString title;
};

class Builder
{
public:
    Builder(const DataSource &source, const CrossTabSetup &setup, const QString &bandName)
        : m_source(source)
        , m_setup(setup)
        , m_bandName(bandName)
    {
    }

    CrossTable build()
    {
        const int rowKey = field(m_setup.rowKey);
        // Without a title field, a key prints its own value; without a cell field, each record
        // counts as one.
        const int rowTitle = m_setup.rowTitle.isEmpty() ? rowKey : field(m_setup.rowTitle);
        const int columnKey = field(m_setup.columnKey);
        const int columnTitle = m_setup.columnTitle.isEmpty() ? columnKey
                                                              : field(m_setup.columnTitle);
        const int cell = m_setup.cell.isEmpty() ? -1 : field(m_setup.cell);
        QList<Key> rows;
        QHash<QString, int> rowIndex;
        QList<Key> columns;
        QHash<QString, int> columnIndex;
        QList<int> rowOf(m_source.rowCount());
        QList<int> columnOf(m_source.rowCount());
        for (int r = 0; r < m_source.rowCount(); ++r) {
            rowOf[r] = keyIndex(rows, rowIndex, r, rowKey, rowTitle);
            columnOf[r] = keyIndex(columns, columnIndex, r, columnKey, columnTitle);
        }
        // columns go by their key; rows stay in the order the dataset gives them
        QList<int> order(columns.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return compareValues(columns.at(a).value, columns.at(b).value) < 0;
        });
        // place maps a column's first-seen index to its sorted position. Columns seen as "B" then
        // "A" give order [1, 0] and place [1, 0], so a record of "B" lands in column 1.
        QList<int> place(columns.size());
        for (int i = 0; i < order.size(); ++i)
            place[order.at(i)] = i;

        const qsizetype width = columns.size();
        // Cells form one flat list, row by row, so a row's cell for a column sits at row * width +
        // column.
        QList<Accumulator> cells(rows.size() * width);
        QList<Accumulator> byRow(rows.size());
        QList<Accumulator> byColumn(width);
        Accumulator all;
        for (int r = 0; r < m_source.rowCount(); ++r) {
            const QVariant value = cell >= 0 ? m_source.valueAt(r, cell) : QVariant();
            const int column = place.at(columnOf.at(r));
            for (Accumulator *target : {&cells[rowOf.at(r) * width + column],
                                        &byRow[rowOf.at(r)], &byColumn[column], &all})
                add(*target, value, cell < 0);
        }
        // all has seen every value, so one non-numeric value anywhere stops a Sum or Average.
        if (!all.isNumeric()
            && (m_setup.aggregate == Aggregate::Sum || m_setup.aggregate == Aggregate::Average))
            throw ReportError(Texts::crossTabNotNumber().arg(m_bandName, m_setup.cell));

        CrossTable table;
        table.cornerText = m_setup.corner;
        // A grand total alone still adds the total column and the total row, with empty row and
        // column totals in them.
        table.hasTotalColumn = m_setup.rowTotals || m_setup.grandTotal;
        table.hasTotalRow = m_setup.columnTotals || m_setup.grandTotal;
        for (int c : std::as_const(order))
            table.columnTitles.append(columns.at(c).title);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            table.rowTitles.append(rows.at(r).title);
            QStringList line;
            for (qsizetype c = 0; c < width; ++c)
                line.append(text(cells.at(r * width + c)));
            table.cells.append(line);
            if (table.hasTotalColumn)
                table.rowTotals.append(m_setup.rowTotals ? text(byRow.at(r)) : QString());
        }
        if (table.hasTotalRow) {
            for (const Accumulator &column : std::as_const(byColumn))
                table.columnTotals.append(m_setup.columnTotals ? text(column) : QString());
        }
        if (m_setup.grandTotal)
            table.grandTotal = text(all);
        return table;
    }

private:
    int field(const QString &name) const
    {
        const int index = m_source.fieldIndex(name);
        if (index < 0)
            throw ReportError(Texts::unknownField().arg(m_source.name(), name));
        return index;
    }

    int keyIndex(QList<Key> &keys, QHash<QString, int> &index, int row, int keyField,
                 int titleField) const
    {
        const QVariant value = m_source.valueAt(row, keyField);
        // Keys are matched by their printed text, so values that print alike share a row or
        // column, and the title comes from the first record with that key.
        const QString id = ValueText::format(value);
        const auto it = index.constFind(id);
        if (it != index.constEnd())
            return *it;
        keys.append({value, ValueText::format(m_source.valueAt(row, titleField))});
        index.insert(id, int(keys.size()) - 1);
        return int(keys.size()) - 1;
    }

    void add(Accumulator &target, const QVariant &value, bool countRow) const
    {
        if (!target.add(value, countRow))
            throw ReportError(Texts::sumOverflow().arg(m_source.name() + QLatin1Char('.')
                                                       + m_setup.cell));
    }

    QString text(const Accumulator &accumulator) const
    {
        const QVariant value = accumulator.result(m_setup.aggregate);
        // With no format set, a decimal result of scale 2 prints with thousands separators and two
        // places.
        if (m_setup.format.isEmpty() && value.metaType() == QMetaType::fromType<Db::Decimal>()
            && value.value<Db::Decimal>().scale() == moneyScale)
            return ValueText::format(value, moneyFormat);
        return ValueText::format(value, m_setup.format);
    }

    // These are held by reference, so the builder must not outlive the source or the setup;
    // CrossTable::build creates and uses it within one call.
    const DataSource &m_source;
    const CrossTabSetup &m_setup;
    QString m_bandName;
};

} // namespace

CrossTable CrossTable::build(const DataSource &source, const CrossTabSetup &setup,
                             const QString &bandName)
{
    return Builder(source, setup, bandName).build();
}

} // namespace Rpt
