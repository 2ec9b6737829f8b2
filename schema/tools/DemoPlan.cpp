/*
 * Derives a firm's membership facts from its date-ordered decisions and the protocols they point
 * to. Admission is the first decision's protocol date, and departure is the last decision's date
 * when that decision is an expulsion, exit or transfer.
 */
#include "DemoPlan.h"

namespace DemoData {

namespace {

bool isDeparture(const Decision &decision)
{
    return decision.decision == ExpelDecision || decision.decision == ExitDecision
           || decision.decision == TransferDecision;
}

} // namespace

QDate workingDay(const QDate &date)
{
    switch (date.dayOfWeek()) {
    case Qt::Saturday:
        return date.addDays(-1);
    case Qt::Sunday:
        return date.addDays(1);
    default:
        return date;
    }
}

QDate FirmPlan::admitted(const DemoPlan &plan) const
{
    return decisions.empty() ? QDate() : plan.protocols[decisions.front().protocol].date;
}

QDate FirmPlan::departed(const DemoPlan &plan) const
{
    if (decisions.empty() || !isDeparture(decisions.back()))
        return QDate();
    return plan.protocols[decisions.back().protocol].date;
}

int FirmPlan::vvLevelOn(const DemoPlan &plan, const QDate &day) const
{
    // Walks the decisions in date order until one lies after the day, keeping the last level a
    // decision set. A decision that leaves the level unset carries the earlier one forward, and
    // before any decision the level is 0.
    int level = 0;
    for (const Decision &decision : decisions) {
        if (plan.protocols[decision.protocol].date > day)
            break;
        level = decision.vvLevel.value_or(level);
    }
    return level;
}

int FirmPlan::odoLevelOn(const DemoPlan &plan, const QDate &day) const
{
    int level = 0;
    for (const Decision &decision : decisions) {
        if (plan.protocols[decision.protocol].date > day)
            break;
        level = decision.odoLevel.value_or(level);
    }
    return level;
}

} // namespace DemoData
