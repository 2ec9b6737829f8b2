/*
 * Keeps each row's part of every requested sum, so that inserting, removing or editing one row
 * adjusts a total without rescanning. restart() drops everything, and once the dataset holds every
 * row, at once or when IdleFetcher finishes and catchUp runs, computeAll() makes the one full
 * pass. Dataset signals then feed rowsInserted, rowsAboutToBeRemoved and rowChanged, which do
 * nothing before that pass. Exact sums carry integer units at the field's scale and turn broken,
 * read as unknown, on an unfit value or an overflow.
 */
#include "FooterTotals.h"

#include "IdleFetcher.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"

#include <algorithm>

namespace Grid {

namespace {

// A value's part of an exact sum at `scale`; false when it has more fraction digits than the
// field or no number at all. NULL adds nothing.
bool unitsOf(const QVariant &value, int scale, qint64 &units)
{
    units = 0;
    if (!value.isValid() || value.isNull())
        return true;
    Db::Decimal number;
    if (value.metaType() == QMetaType::fromType<Db::Decimal>()) {
        number = value.value<Db::Decimal>();
    } else {
        bool ok = false;
        // Anything other than a Decimal must convert to a whole number, otherwise the sum breaks.
        number = Db::Decimal::fromInteger(value.toLongLong(&ok));
        if (!ok)
            return false;
    }
    // Rescaling fails when the value has more fraction digits than the field, for example 1.234 at
    // scale 2.
    const std::optional<Db::Decimal> rescaled = number.rescaled(scale);
    if (!rescaled)
        return false;
    units = rescaled->units();
    return true;
}

// Moves a total by a row's part, both in units at `scale`; false when it overflows.
bool moveTotal(qint64 &total, qint64 part, int scale, bool add)
{
    const Db::Decimal a(total, scale);
    const Db::Decimal b(part, scale);
    const std::optional<Db::Decimal> moved = add ? Db::Decimal::add(a, b)
                                                 : Db::Decimal::subtract(a, b);
    if (!moved)
        return false;
    total = moved->units();
    return true;
}

} // namespace

FooterTotals::FooterTotals(QObject *parent)
    : QObject(parent)
    , m_fetcher(new Internal::IdleFetcher(this))
{
    connect(m_fetcher, &Internal::IdleFetcher::finished, this, &FooterTotals::catchUp);
    connect(m_fetcher, &Internal::IdleFetcher::failed, this, &FooterTotals::fetchFailed);
}

FooterTotals::~FooterTotals() = default;

void FooterTotals::setFirstScreen(QWidget *view)
{
    m_fetcher->setFirstScreen(view);
}

void FooterTotals::setDataSet(Db::DataSet *dataSet)
{
    // Connections to the previous dataset are dropped first so its signals no longer reach this
    // object.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_dataSet = dataSet;
    connectDataSet();
    restart();
}

void FooterTotals::setRequests(const QList<Request> &requests)
{
    // Four-iterator std::equal also compares lengths; field names match case-blind, so an
    // unchanged list costs no new pass.
    const bool same = std::equal(requests.begin(), requests.end(), m_requests.begin(),
                                 m_requests.end(), [](const Request &a, const Request &b) {
                                     return a.key == b.key && a.kind == b.kind
                                            && a.fieldName.compare(b.fieldName,
                                                                   Qt::CaseInsensitive) == 0;
                                 });
    if (same)
        return;
    m_requests = requests;
    restart();
}

void FooterTotals::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    restart();
}

void FooterTotals::connectDataSet()
{
    Db::DataSet *data = m_dataSet;
    if (!data)
        return;
    m_connections = {
        connect(data, &Db::DataSet::resetDone, this, [this] {
            if (m_enabled)
                restart();
        }),
        connect(data, &Db::DataSet::closed, this, [this] {
            if (m_enabled)
                restart();
        }),
        connect(data, &Db::DataSet::rowsInserted, this, [this](int first, int last) {
            if (m_enabled)
                rowsInserted(first, last);
        }),
        connect(data, &Db::DataSet::rowsAboutToBeRemoved, this, [this](int first, int last) {
            if (m_enabled)
                rowsAboutToBeRemoved(first, last);
        }),
        connect(data, &Db::DataSet::rowsRemoved, this, [this] {
            // Parts were already taken out in rowsAboutToBeRemoved; only the repaint is left to
            // ask for.
            if (m_enabled && m_complete)
                emit changed();
        }),
        connect(data, &Db::DataSet::rowDataChanged, this, [this](int row) {
            if (m_enabled)
                rowChanged(row);
        }),
        // a new row takes its defaults without a signal of its own
        connect(data, &Db::DataSet::stateChanged, this, [this] {
            // A state change refreshes the current row's parts, which covers a new row filling in
            // defaults.
            if (m_enabled && m_dataSet->isActive())
                rowChanged(m_dataSet->currentRow());
        }),
    };
}

// Forgets the totals and computes them again when every row is in, fetching the rest first.
void FooterTotals::restart()
{
    reset();
    if (!m_enabled || !m_dataSet || !m_dataSet->isActive()) {
        m_fetcher->stop();
        emit changed();
        return;
    }
    // With every row already fetched the totals are computed at once, without the fetcher.
    if (m_dataSet->isAllFetched()) {
        m_fetcher->stop();
        computeAll();
        return;
    }
    emit changed();
    m_fetcher->start(m_dataSet);
}

void FooterTotals::reset()
{
    m_complete = false;
    m_sums.clear();
}

void FooterTotals::catchUp()
{
    if (m_enabled && !m_complete && m_dataSet && m_dataSet->isActive()
        && m_dataSet->isAllFetched())
        computeAll();
}

void FooterTotals::computeAll()
{
    reset();
    const int rows = m_dataSet->rowCount();
    for (const Request &request : std::as_const(m_requests)) {
        const int field = m_dataSet->fieldIndex(request.fieldName);
        // Only Sum requests on existing number fields get a Sum; Count totals come from the row
        // count in total().
        if (request.kind != FooterKind::Sum || field < 0 || !m_dataSet->field(field).isNumber())
            continue;
        const Db::Field &info = m_dataSet->field(field);
        Sum sum;
        sum.key = request.key;
        sum.field = field;
        // Only Numeric fields carry a fraction scale; other number kinds sum in whole units.
        sum.scale = info.kind == Db::FieldKind::Numeric ? info.scale : 0;
        sum.real = info.kind == Db::FieldKind::Float;
        if (sum.real)
            sum.reals.assign(size_t(rows), 0);
        else
            sum.units.assign(size_t(rows));
        // The pass stops at the first row that breaks the sum, since a broken total is never
        // shown.
        for (int row = 0; row < rows && !sum.broken; ++row)
            setPart(sum, row, false);
        m_sums.push_back(std::move(sum));
    }
    ++m_fullPasses;
    m_complete = true;
    emit changed();
}

// Reads one row's part of a sum and puts it in, replacing the part the row had before.
void FooterTotals::setPart(Sum &sum, int row, bool replace)
{
    const QVariant value = m_dataSet->value(row, sum.field);
    if (sum.real) {
        // NULL counts as 0, and the total moves by the difference from the stored part: a row
        // going from 2.5 to 4.0 adds 1.5.
        const double part = value.isNull() ? 0.0 : value.toDouble();
        double &stored = sum.reals[size_t(row)];
        sum.realTotal += part - (replace ? stored : 0.0);
        stored = part;
        return;
    }
    qint64 part = 0;
    // The old part is subtracted before the new one is added; any failure breaks the sum and
    // leaves the stored part as it was.
    if (!unitsOf(value, sum.scale, part)
        || (replace && !moveTotal(sum.total, sum.units.at(size_t(row)), sum.scale, false))
        || !moveTotal(sum.total, part, sum.scale, true)) {
        sum.broken = true;
        return;
    }
    sum.units.set(size_t(row), part);
}

void FooterTotals::rowsInserted(int first, int last)
{
    // Before the full pass there are no parts to shift; the new rows may be the last ones, so
    // catchUp gets a chance to finish.
    if (!m_complete) {
        catchUp();
        return;
    }
    // Rows first to last are inclusive: inserting rows 3 to 4 gives a count of 2, opened as zero
    // parts at index 3 and then filled.
    const size_t count = size_t(last - first + 1);
    for (Sum &sum : m_sums) {
        if (sum.real)
            sum.reals.insert(sum.reals.begin() + first, count, 0.0);
        else
            sum.units.insert(size_t(first), count);
        for (int row = first; row <= last && !sum.broken; ++row)
            setPart(sum, row, false);
    }
    emit changed();
}

void FooterTotals::rowsAboutToBeRemoved(int first, int last)
{
    if (!m_complete)
        return;
    for (Sum &sum : m_sums) {
        // Parts are taken out while the rows still exist, then the slots are erased so later rows
        // shift down to their new indexes.
        for (int row = first; row <= last; ++row) {
            if (sum.real)
                sum.realTotal -= sum.reals[size_t(row)];
            else if (!moveTotal(sum.total, sum.units.at(size_t(row)), sum.scale, false))
                sum.broken = true;
        }
        if (sum.real)
            sum.reals.erase(sum.reals.begin() + first, sum.reals.begin() + last + 1);
        else
            sum.units.erase(size_t(first), size_t(last) + 1);
    }
}

void FooterTotals::rowChanged(int row)
{
    // Rows outside the view, such as -1 for no current row, are ignored.
    if (!m_complete || row < 0 || row >= m_dataSet->rowCount())
        return;
    for (Sum &sum : m_sums) {
        if (!sum.broken && size_t(row) < (sum.real ? sum.reals.size() : sum.units.size()))
            setPart(sum, row, true);
    }
    emit changed();
}

QVariant FooterTotals::total(int key) const
{
    if (!m_complete || !m_dataSet)
        return {};
    for (const Request &request : m_requests) {
        // A Count request answers with the view's row count before any sum with the same key is
        // looked at.
        if (request.key == key && request.kind == FooterKind::Count)
            return qlonglong(m_dataSet->rowCount());
    }
    for (const Sum &sum : m_sums) {
        if (sum.key != key)
            continue;
        if (sum.broken)
            return {};
        if (sum.real)
            return sum.realTotal;
        // Numeric fields give the sum back as a Decimal at the field's scale, other integer kinds
        // as a plain qlonglong.
        if (m_dataSet->field(sum.field).kind == Db::FieldKind::Numeric)
            return QVariant::fromValue(Db::Decimal(sum.total, sum.scale));
        return qlonglong(sum.total);
    }
    return {};
}

} // namespace Grid
