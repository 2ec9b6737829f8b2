#pragma once

#include "DemoPlan.h"
#include "DemoRandom.h"

#include <QVariantList>

namespace DemoData {

class BulkLoader;

// Writes each firm's contact persons (three to six, the head first) and telephones.
class PeopleWriter
{
public:
    PeopleWriter(const DemoPlan &plan, const DemoRandom &random)
        : m_plan(plan), m_random(random) {}

    void write(BulkLoader &loader) const;

private:
    QVariantList person(const FirmPlan &firm, int post, DemoRandom &random) const;
    static int postOf(int place, DemoRandom &random);
    static QVariantList phone(const FirmPlan &firm, qint64 number, int place);

    const DemoPlan &m_plan; // not owned; outlives the writer
    DemoRandom m_random;
};

} // namespace DemoData
