#pragma once

#include "DemoPlan.h"

#include <QVariantList>

namespace DemoData {

class BulkLoader;

// Writes the protocols and their decisions about the firms (P_I).
class MembershipWriter
{
public:
    explicit MembershipWriter(const DemoPlan &plan) : m_plan(plan) {}

    void write(BulkLoader &loader) const;

private:
    QVariantList decisionRow(const FirmPlan &firm, const Decision &decision) const;

    const DemoPlan &m_plan; // not owned; outlives the writer
};

} // namespace DemoData
