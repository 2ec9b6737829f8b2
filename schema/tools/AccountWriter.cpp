/*
 * Generates demo payment rows for the PAY table. write splits m_rows among the firms by quotas,
 * builds each firm's rows with firmRows and inserts them through one prepared statement. A
 * member's rows are entrance payments, monthly dues bills as negative amounts, and the payments
 * that addDuesPayments sets against them, sorted by date. A firm with no billed month gets
 * miscellaneous receipts instead.
 */
#include "AccountWriter.h"

#include "BulkLoader.h"
#include "DemoFunds.h"
#include "DemoWords.h"

#include "platform/db/Decimal.h"

#include <algorithm>
#include <stdexcept>

namespace DemoData {

namespace {

// Bands over a draw of 0-99: below 70 the firm pays exactly, 70-89 are debtors, and 90 and above
// pay a month ahead.
constexpr int ExactPayers = 70;   // per cent of firms; then debtors, then those paying ahead
constexpr int Debtors = 20;
// Debtors pay this percentage of their last group's dues.
constexpr int DebtorsPayPercent = 60;

QString monthText(const QDate &month)
{
    return QStringLiteral("%1 %2 г.").arg(Words::monthName(month.month())).arg(month.year());
}

QString periodText(const QDate &first, const QDate &last)
{
    if (first == last)
        return monthText(first);
    if (first.year() == last.year())
        return QStringLiteral("%1 - %2").arg(Words::monthName(first.month()), monthText(last));
    return QStringLiteral("%1 - %2").arg(monthText(first), monthText(last));
}

QString duesKind()
{
    return QStringLiteral("членские");
}

} // namespace

void AccountWriter::write(BulkLoader &loader) const
{
    const std::vector<qint64> quotas = this->quotas();
    auto insert = loader.createStatement(QStringLiteral(
        "insert into PAY (FIRM_ID, PAYDATE, KIND, COST, DESCR, BF, Y)"
        " values (?, ?, ?, ?, ?, ?, ?)"));
    for (size_t i = 0; i < m_plan.firms.size(); ++i) {
        const FirmPlan &firm = m_plan.firms[i];
        const QString field = Funds::businessFieldCode(firm.field);
        for (const Row &row : firmRows(firm, quotas[i]))
            loader.insert(*insert, {firm.id, row.date, row.kind,
                                    QVariant::fromValue(Db::Decimal(row.cents, 2)), row.text,
                                    field, row.date.year()});
    }
}

// Rows per firm in proportion to its months of membership, adding up to m_rows.
std::vector<qint64> AccountWriter::quotas() const
{
    // Example: m_rows 10 and weights 3, 0, 4 give shares 30/7=4, 0 and 40/7=5, a total of 9. The
    // leftover row goes to the first firm, so the result is 5, 0, 5.
    const size_t count = m_plan.firms.size();
    std::vector<qint64> weights(count, 0);
    qint64 total = 0;
    for (size_t i = 0; i < count; ++i) {
        weights[i] = qint64(billedMonths(m_plan.firms[i]).size());
        total += weights[i];
    }
    std::vector<qint64> quotas(count, 0);
    if (m_rows <= 0)
        return quotas;
    // This check comes after the zero-row return, so zero rows with no firms is accepted; the
    // leftover loop below needs count > 0.
    if (count == 0)
        throw std::invalid_argument("payments need at least one firm");
    if (total == 0) { // no member at all: the rows go to the applicants
        std::fill(weights.begin(), weights.end(), 1);
        total = qint64(count);
    }
    qint64 given = 0;
    for (size_t i = 0; i < count; ++i) {
        quotas[i] = m_rows * weights[i] / total;
        given += quotas[i];
    }
    // what the rounding down left goes one row each to the first firms that have a share
    for (size_t i = 0; given < m_rows; i = (i + 1) % count) {
        if (weights[i] > 0) {
            ++quotas[i];
            ++given;
        }
    }
    return quotas;
}

// The first days of the months a member is billed for: from the month after it was
// admitted to the month it left, or to the end of the data.
std::vector<QDate> AccountWriter::billedMonths(const FirmPlan &firm) const
{
    std::vector<QDate> months;
    const QDate admitted = firm.admitted(m_plan);
    if (!admitted.isValid())
        return months;
    const QDate departed = firm.departed(m_plan);
    const QDate end = departed.isValid() ? departed : m_plan.lastDay;
    // Comparing first days with end includes the month that contains end, so a departure on the
    // 10th still bills that month.
    for (QDate month = QDate(admitted.year(), admitted.month(), 1).addMonths(1); month <= end;
         month = month.addMonths(1))
        months.push_back(month);
    return months;
}

std::vector<AccountWriter::Row> AccountWriter::firmRows(const FirmPlan &firm, qint64 quota) const
{
    std::vector<Row> rows;
    if (quota <= 0)
        return rows;
    DemoRandom random = m_random.fork(quint64(firm.id));
    const std::vector<QDate> months = billedMonths(firm);
    // Non-members get quota rows of other income on random days across the whole data range, each
    // a multiple of 10000 cents.
    if (months.empty()) {
        for (qint64 i = 0; i < quota; ++i) {
            const QDate date = m_plan.firstDay.addDays(random.below(m_plan.firstDay.daysTo(
                                                           m_plan.lastDay) + 1));
            rows.push_back({date, QStringLiteral("прочие"), random.between(10, 200) * 10000,
                            QStringLiteral("прочие поступления")});
        }
        return rows;
    }
    const QDate admitted = firm.admitted(m_plan);
    // Entrance rows need a quota of at least 4, which leaves room for a bill and a payment. The
    // ODO row also needs a quota of at least 5 and a positive ODO level. The fund amounts are
    // multiplied by 100 to get cents.
    if (quota >= 4) {
        const QDate paid = admitted.addDays(-random.between(5, 25));
        const int odo = firm.odoLevelOn(m_plan, admitted);
        rows.push_back({paid, QStringLiteral("вст"), Funds::EntranceFee * 100LL,
                        QStringLiteral("вступительный взнос")});
        rows.push_back({paid, QStringLiteral("ВВ"),
                        Funds::vvAmount(firm.vvLevelOn(m_plan, admitted)) * 100LL,
                        QStringLiteral("взнос в компенсационный фонд возмещения вреда")});
        if (quota >= 5 && odo > 0)
            rows.push_back({paid, QStringLiteral("ОДО"), Funds::odoAmount(odo) * 100LL,
                            QStringLiteral("взнос в компенсационный фонд обеспечения "
                                           "договорных обязательств")});
    }
    const qint64 rest = quota - qint64(rows.size());
    // Bills take half of the remaining rows rounded up, at most one per month, and cover the
    // latest months. For example, rest 5 with 12 months gives 3 bills for the last 3 months and
    // leaves 2 payments.
    const qint64 billCount = qMin(qint64(months.size()), (rest + 1) / 2);
    std::vector<Row> bills;
    for (size_t i = months.size() - size_t(billCount); i < months.size(); ++i) {
        const QDate &month = months[i];
        const int dues = Funds::monthlyDues(firm.vvLevelOn(m_plan, month),
                                            firm.odoLevelOn(m_plan, month), firm.field);
        bills.push_back({month, duesKind(), -dues * 100LL,
                         QStringLiteral("Членские взносы за %1").arg(monthText(month))});
    }
    addDuesPayments(rows, bills, rest - billCount, random);
    rows.insert(rows.end(), bills.begin(), bills.end());
    // A stable sort keeps same-day rows in insertion order: entrance rows, then payments, then
    // bills.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.date < b.date; });
    return rows;
}

// Payments against the bills: the months are paid for in consecutive groups, one payment a
// group, or in several parts when there are more payments than months.
void AccountWriter::addDuesPayments(std::vector<Row> &rows, const std::vector<Row> &bills,
                                    qint64 count, DemoRandom &random) const
{
    const qint64 billCount = qint64(bills.size());
    if (count <= 0 || billCount == 0)
        return;
    const int habit = int(random.below(100));
    // With 2 payments over 5 bills, group 0 covers bills 0-1 and group 1 covers bills 2-4. With 5
    // payments over 3 bills, each bill is its own group, and the 2 extra payments split groups 0
    // and 1 into two parts each.
    const qint64 groups = qMin(count, billCount);
    const qint64 extra = count - groups;
    for (qint64 g = 0; g < groups; ++g) {
        const qint64 first = g * billCount / groups;
        const qint64 last = (g + 1) * billCount / groups - 1;
        qint64 due = 0;
        for (qint64 i = first; i <= last; ++i)
            due -= bills[size_t(i)].cents;
        if (g == groups - 1 && habit >= ExactPayers && habit < ExactPayers + Debtors)
            due = due * DebtorsPayPercent / 100 / 100 * 100; // whole roubles
        else if (g == groups - 1 && habit >= ExactPayers + Debtors)
            due -= bills.back().cents; // a month ahead
        const qint64 parts = 1 + extra / groups + (g < extra % groups ? 1 : 0);
        const QDate paid = bills[size_t(first)].date.addDays(random.between(3, 40));
        QString text = QStringLiteral("оплата членских взносов за %1")
                           .arg(periodText(bills[size_t(first)].date, bills[size_t(last)].date));
        if (parts > 1)
            text += QStringLiteral(" (частично)");
        for (qint64 p = 0; p < parts; ++p) {
            // The last part takes the remainder, so 1001 cents in 2 parts gives 500 and 501; a
            // part below 1 cent is written as 1.
            const qint64 cents = due / parts + (p == parts - 1 ? due % parts : 0);
            // Each later part moves further from the payment date by its index times a draw of
            // 1-10 days, but never past the data's last day.
            const QDate date = qMin(paid.addDays(p * random.between(1, 10)), m_plan.lastDay);
            rows.push_back({date, duesKind(), qMax<qint64>(cents, 1), text});
        }
    }
}

} // namespace DemoData
