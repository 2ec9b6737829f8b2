#pragma once

#include "DemoPlan.h"
#include "DemoRandom.h"

namespace DemoData {

class BulkLoader;

// Writes the inspection orders, the inspected firms with their acts (FIRMCHECK) and the
// findings of each act by direction (CHECKNP).
class InspectionWriter
{
public:
    InspectionWriter(const DemoPlan &plan, const DemoRandom &random)
        : m_plan(plan), m_random(random) {}

    void write(BulkLoader &loader) const;

private:
    void writeOrders(BulkLoader &loader) const;
    void writeChecks(BulkLoader &loader) const;

    const DemoPlan &m_plan; // not owned; outlives the writer
    DemoRandom m_random;
};

} // namespace DemoData
