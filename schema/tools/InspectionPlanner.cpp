/*
 * Builds the inspection schedule inside the plan. addOrders first creates orders for each year of
 * the plan from the month table. plan then works out every firm's admission and departure dates
 * once, and addChecks walks the orders in turn, choosing firms with one random stream per order. A
 * check refers to its order by index into plan.orders and to its firm by index into plan.firms.
 * Each chosen firm's lastCheck is raised to the check date.
 */
#include "InspectionPlanner.h"

#include "DemoFunds.h"

#include <algorithm>

namespace DemoData {

namespace {

struct OrderMonth
{
    int field;
    int month;
};

// construction is inspected by quarterly orders, design by half-yearly ones
const OrderMonth kOrderMonths[] = {{0, 1}, {1, 2}, {0, 4}, {0, 7}, {1, 8}, {0, 10}};
constexpr int OrderDay = 20;
constexpr int YearsBetweenChecks = 3;

int ordersPerYear(int field)
{
    return int(std::count_if(std::begin(kOrderMonths), std::end(kOrderMonths),
                             [field](const OrderMonth &m) { return m.field == field; }));
}

} // namespace

void InspectionPlanner::plan(DemoPlan &plan) const
{
    addOrders(plan);
    std::vector<QDate> admitted;
    std::vector<QDate> departed;
    for (const FirmPlan &firm : plan.firms) {
        admitted.push_back(firm.admitted(plan));
        departed.push_back(firm.departed(plan));
    }
    for (int order = 0; order < int(plan.orders.size()); ++order)
        addChecks(plan, order, admitted, departed);
}

void InspectionPlanner::addOrders(DemoPlan &plan)
{
    int id = 0;
    for (int year = plan.firstDay.year(); year <= plan.lastDay.year(); ++year) {
        for (const OrderMonth &when : kOrderMonths) {
            // Fields the fund table lacks get no orders.
            if (when.field >= Funds::businessFieldCount())
                continue;
            Order order;
            // The order is given on the 20th, moved by workingDay. Its checks run from 10 to 80
            // days after it, a window of 71 days.
            order.date = workingDay(QDate(year, when.month, OrderDay));
            if (order.date > plan.lastDay)
                continue; // no order is given after the last day
            // Ids go only to kept orders and run on across years without restarting.
            order.id = ++id;
            order.field = when.field;
            order.start = order.date.addDays(10);
            order.stop = order.date.addDays(80);
            plan.orders.push_back(order);
        }
    }
}

void InspectionPlanner::addChecks(DemoPlan &plan, int orderIndex,
                                  const std::vector<QDate> &admitted,
                                  const std::vector<QDate> &departed) const
{
    const Order &order = plan.orders[orderIndex];
    DemoRandom random = m_random.fork(quint64(order.id));
    // The chance is 100 / (4 × 3) = 8 for field 0 and 100 / (2 × 3) = 16 for field 1. Integer
    // division cuts 8.33 down to 8.
    const int chance = 100 / (ordersPerYear(order.field) * YearsBetweenChecks);
    const qint64 days = order.start.daysTo(order.stop) + 1;
    int number = 0;
    for (int i = 0; i < int(plan.firms.size()); ++i) {
        FirmPlan &firm = plan.firms[i];
        // A firm is considered only if it is in the order's field, was admitted by the order date
        // and has not departed by then.
        if (firm.field != order.field || !admitted[i].isValid() || admitted[i] > order.date
            || (departed[i].isValid() && departed[i] <= order.date))
            continue;
        if (!random.percent(chance))
            continue;
        Check check;
        check.order = orderIndex;
        check.firm = i;
        check.number = ++number;
        const int roll = int(random.below(100));
        // Kind 1 is drawn 70% of the time, kind 2 25% and kind 4 5%.
        check.kind = roll < 70 ? 1 : roll < 95 ? 2 : 4;
        // The check date is drawn inside the order's window but never later than the plan's last
        // day.
        check.date = qMin(order.start.addDays(random.below(days)), plan.lastDay);
        firm.lastCheck = qMax(firm.lastCheck, check.date);
        plan.checks.push_back(check);
    }
}

} // namespace DemoData
