#pragma once

#include "DemoPlan.h"
#include "DemoRandom.h"

#include <QString>

#include <vector>

namespace DemoData {

class BulkLoader;

// Writes the firms' accounts in PAY: a dues bill (negative, "членские", on the first day of
// the month) for each month of membership, and the payments received against them, with the
// entrance fee and the compensation-fund contributions. The rows are shared out among the
// members by the length of their membership, so that they add up to exactly the number asked
// for; a member with fewer rows than months is billed for its latest months only.
class AccountWriter
{
public:
    AccountWriter(const DemoPlan &plan, const DemoRandom &random, qint64 rows)
        : m_plan(plan), m_random(random), m_rows(rows) {}

    // Throws std::invalid_argument when there are rows to write and no firm to own them.
    void write(BulkLoader &loader) const;

    struct Row
    {
        QDate date;
        QString kind;
        qint64 cents = 0; // negative for a bill
        QString text;
    };

private:
    std::vector<qint64> quotas() const;
    std::vector<QDate> billedMonths(const FirmPlan &firm) const;
    std::vector<Row> firmRows(const FirmPlan &firm, qint64 quota) const;
    void addDuesPayments(std::vector<Row> &rows, const std::vector<Row> &bills, qint64 count,
                         DemoRandom &random) const;

    const DemoPlan &m_plan; // not owned; outlives the writer
    DemoRandom m_random;
    qint64 m_rows;
};

} // namespace DemoData
