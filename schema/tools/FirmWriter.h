#pragma once

#include "DemoPlan.h"
#include "DemoRandom.h"

#include <QVariantList>

namespace DemoData {

class BulkLoader;

// Writes the FIRM rows of the plan: names, legal form, ИНН and ОГРН with their check digits,
// address, contacts, staff counts, insurance and the old compensation fund.
class FirmWriter
{
public:
    FirmWriter(const DemoPlan &plan, const DemoRandom &random);

    void write(BulkLoader &loader) const;

private:
    QVariantList row(const FirmPlan &firm, int index) const;
    QVariantList names(const FirmPlan &firm, DemoRandom &random, QString &domain) const;
    QVariantList registration(const FirmPlan &firm, int index, DemoRandom &random) const;
    QVariantList address(const FirmPlan &firm, DemoRandom &random) const;
    QVariantList staffAndFunds(const FirmPlan &firm, DemoRandom &random) const;
    QDate registrationDate(const FirmPlan &firm, DemoRandom &random) const;

    const DemoPlan &m_plan; // not owned; outlives the writer
    DemoRandom m_random;
    qint64 m_serialOffset;
};

} // namespace DemoData
