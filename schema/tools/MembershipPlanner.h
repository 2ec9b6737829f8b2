#pragma once

#include "DemoPlan.h"
#include "DemoRandom.h"

namespace DemoData {

// Decides the protocols of the association and, for each firm, whether and when it was
// admitted, the later decisions that change its data, and whether it left.
class MembershipPlanner
{
public:
    explicit MembershipPlanner(const DemoRandom &random) : m_random(random) {}

    // Fills plan.protocols and every firm's decisions and register number.
    void plan(DemoPlan &plan) const;

private:
    void addProtocols(DemoPlan &plan) const;
    void planFirm(FirmPlan &firm, const std::vector<int> &protocols,
                  const DemoPlan &plan) const;
    static void assignNumbers(DemoPlan &plan);

    Decision admission(DemoRandom &random, int protocol, const QDate &date) const;
    Decision change(DemoRandom &random, int protocol, const QDate &date, int vv,
                    int odo) const;
    Decision departure(DemoRandom &random, int protocol, int roll) const;

    DemoRandom m_random;
};

} // namespace DemoData
