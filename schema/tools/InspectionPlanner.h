#pragma once

#include "DemoPlan.h"
#include "DemoRandom.h"

namespace DemoData {

// Decides the association's inspection orders and which member firms each of them checks:
// every firm active on the order's date about once in three years.
class InspectionPlanner
{
public:
    explicit InspectionPlanner(const DemoRandom &random) : m_random(random) {}

    // Fills plan.orders, plan.checks and the firms' last inspection dates.
    void plan(DemoPlan &plan) const;

private:
    static void addOrders(DemoPlan &plan);
    void addChecks(DemoPlan &plan, int order, const std::vector<QDate> &admitted,
                   const std::vector<QDate> &departed) const;

    DemoRandom m_random;
};

} // namespace DemoData
