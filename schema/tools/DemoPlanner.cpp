/*
 * Builds the plan: sets the date range and creates the firms with a field and region drawn by
 * weight. The membership and inspection planners then fill in the rest, each on its own fork of
 * the seed.
 */
#include "DemoPlanner.h"

#include "DemoFunds.h"
#include "DemoRandom.h"
#include "DemoWords.h"
#include "InspectionPlanner.h"
#include "MembershipPlanner.h"

namespace DemoData {

DemoPlan DemoPlanner::plan() const
{
    const DemoRandom random(m_options.seed);
    DemoPlan plan;
    // qMax keeps at least one year: lastDay 2026-12-31 with 8 years gives a first day of
    // 2019-01-01.
    plan.firstDay = QDate(m_options.lastDay.year() - qMax(1, m_options.years) + 1, 1, 1);
    plan.lastDay = m_options.lastDay;

    const Words::List<Words::Region> regions = Words::regions();
    const DemoRandom firmRandom = random.fork(FirmStream);
    plan.firms.reserve(size_t(qMax(0, m_options.firms)));
    for (int i = 0; i < m_options.firms; ++i) {
        FirmPlan firm;
        firm.id = i + 1;
        DemoRandom own = firmRandom.fork(quint64(firm.id));
        firm.field = own.weighted(Funds::businessFieldCount(), Funds::businessFieldWeight);
        firm.region = own.weighted(int(regions.count),
                                   [&regions](int r) { return regions[size_t(r)].weight; });
        plan.firms.push_back(firm);
    }
    MembershipPlanner(random.fork(MembershipStream)).plan(plan);
    InspectionPlanner(random.fork(InspectionStream)).plan(plan);
    return plan;
}

} // namespace DemoData
