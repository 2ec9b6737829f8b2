/*
 * Plans each firm's membership history as a list of decisions on dated protocols. plan first
 * builds the protocols and groups their indexes by business field. Each firm then picks its
 * admission and any later change and departure protocols from its field's list. Finally, register
 * numbers are handed out in order of admission. Each firm draws from its own stream forked by its
 * id. A decision names its protocol by index into plan.protocols. A firm's first decision, when it
 * has any, is its admission, which assignNumbers relies on.
 */
#include "MembershipPlanner.h"

#include "DemoFunds.h"
#include "DemoWords.h"

#include <algorithm>
#include <tuple>

namespace DemoData {

namespace {

constexpr int MaxRegisterNumber = 32767; // P_I.RN is a smallint
constexpr int AdmittedPercent = 88;
// A departing firm is expelled or leaves when its roll is below 18. It is transferred when the
// roll is from 18 to 21, so 22% of admitted firms with later protocols depart.
constexpr int ExpelledPercent = 18;       // of the admitted: expelled or left
constexpr int TransferredPercent = 4;     // of the admitted: moved to another association
// These weights choose 0 to 3 wanted change decisions, with none the most likely.
const int kChangeCountWeights[] = {55, 30, 12, 3};
const int kInsuredSums[] = {10000000, 15000000, 20000000, 30000000, 50000000};

struct Meeting
{
    int field;
    int day;
    int kind;
};

// Construction meets twice a month, design once; the general meeting sits every April.
const Meeting kMeetings[] = {{0, 10, 1}, {1, 17, 1}, {0, 24, 1}};
constexpr int GeneralMeetingMonth = 4;
constexpr int GeneralMeetingDay = 20;

} // namespace

void MembershipPlanner::plan(DemoPlan &plan) const
{
    addProtocols(plan);
    std::vector<std::vector<int>> byField(Funds::businessFieldCount());
    for (int i = 0; i < int(plan.protocols.size()); ++i)
        byField[plan.protocols[i].field].push_back(i);
    for (FirmPlan &firm : plan.firms)
        planFirm(firm, byField[firm.field], plan);
    assignNumbers(plan);
}

void MembershipPlanner::addProtocols(DemoPlan &plan) const
{
    std::vector<Protocol> protocols;
    // no meeting is held after the last day
    const auto meet = [&](const QDate &day, int field, int kind) {
        // The date is kept only if its working day, not the nominal day, is still within the plan.
        if (workingDay(day) <= plan.lastDay)
            protocols.push_back({0, workingDay(day), field, kind});
    };
    // Day offsets count from firstDay's day of month, so meetings fall on the listed days only
    // when firstDay is the first of a month.
    for (QDate month = plan.firstDay; month <= plan.lastDay; month = month.addMonths(1)) {
        for (const Meeting &meeting : kMeetings) {
            if (meeting.field < Funds::businessFieldCount())
                meet(month.addDays(meeting.day - 1), meeting.field, meeting.kind);
        }
        if (month.month() == GeneralMeetingMonth)
            meet(month.addDays(GeneralMeetingDay - 1), 0, 2);
    }
    // A stable sort keeps protocols of the same date in the order they were added.
    std::stable_sort(protocols.begin(), protocols.end(), [](const Protocol &a, const Protocol &b) {
        return a.date < b.date;
    });
    // numbered from 1 each year in each business field
    std::vector<int> next(Funds::businessFieldCount(), 0);
    int year = 0;
    for (Protocol &protocol : protocols) {
        // Because the list is sorted by date, each year's counters are reset once. The first
        // protocol of a year in each field gets number 1.
        if (protocol.date.year() != year) {
            year = protocol.date.year();
            std::fill(next.begin(), next.end(), 0);
        }
        protocol.number = ++next[protocol.field];
    }
    // The indexes grouped in plan and stored in decisions refer to this sorted order.
    plan.protocols = std::move(protocols);
}

void MembershipPlanner::planFirm(FirmPlan &firm, const std::vector<int> &protocols,
                                 const DemoPlan &plan) const
{
    DemoRandom random = m_random.fork(quint64(firm.id));
    const int count = int(protocols.size());
    // A firm with no protocols in its field, or one of the 12% not admitted, gets no decisions and
    // stays an applicant.
    if (count == 0 || !random.percent(AdmittedPercent))
        return;
    // the lower of two draws: more firms joined in the early years
    const qint64 draw = random.below(count);
    // Taking the lower of two draws skews admissions early. With 100 protocols, an index below 50
    // comes up 75% of the time.
    const int admitted = int(qMin(draw, random.below(count)));
    const Decision admission = this->admission(random, protocols[admitted],
                                               plan.protocols[protocols[admitted]].date);
    firm.decisions.push_back(admission);

    const int later = count - admitted - 1;
    const int roll = int(random.below(100));
    int end = count; // index of the departure decision, count when there is none
    if (later > 0 && roll < ExpelledPercent + TransferredPercent)
        end = admitted + 1 + int(random.below(later));

    const int wanted = int(random.weighted(int(std::size(kChangeCountWeights)),
                                           [](int i) { return kChangeCountWeights[i]; }));
    std::vector<int> changes;
    // Change protocols lie strictly between admission and departure. Duplicates are removed below,
    // so a firm may get fewer than wanted, and none when departure directly follows admission.
    for (int i = 0; i < wanted && end - admitted - 1 > 0; ++i)
        changes.push_back(admitted + 1 + int(random.below(end - admitted - 1)));
    std::sort(changes.begin(), changes.end());
    changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
    // The current levels are carried through the changes, so each level change starts from the
    // latest one.
    int vv = *admission.vvLevel;
    int odo = *admission.odoLevel;
    for (const int index : changes) {
        const int protocol = protocols[index];
        const Decision decision = change(random, protocol, plan.protocols[protocol].date, vv,
                                         odo);
        vv = decision.vvLevel.value_or(vv);
        odo = decision.odoLevel.value_or(odo);
        firm.decisions.push_back(decision);
    }
    if (end < count) {
        Decision decision = departure(random, protocols[end], roll);
        if (decision.decision == TransferDecision)
            decision.transferredAmount = Funds::vvAmount(vv);
        firm.decisions.push_back(decision);
    }
}

Decision MembershipPlanner::admission(DemoRandom &random, int protocol, const QDate &date) const
{
    Decision decision;
    decision.protocol = protocol;
    decision.decision = AdmitDecision;
    decision.vvLevel = random.weighted(Funds::vvLevelCount(), Funds::vvWeight);
    decision.odoLevel = random.weighted(Funds::odoLevelCount(), Funds::odoWeight);
    decision.nuclear = random.percent(4);
    decision.danger = random.percent(12);
    // Insurance at admission is dated 1 to 60 days before the admission protocol.
    decision.insureDate = date.addDays(-random.between(1, 60));
    decision.insureSum = random.pick(kInsuredSums);
    return decision;
}

Decision MembershipPlanner::change(DemoRandom &random, int protocol, const QDate &date, int vv,
                                   int odo) const
{
    Decision decision;
    decision.protocol = protocol;
    const int roll = int(random.below(100));
    // A change is 40% a level change, 40% an insurance update and 20% a data change.
    if (roll < 40) {
        decision.decision = ChangeLevelDecision;
        // a firm that grows takes the next level of one of the funds
        const bool raiseVv = random.percent(60) && vv + 1 < Funds::vvLevelCount();
        decision.vvLevel = raiseVv ? vv + 1 : vv;
        decision.odoLevel = !raiseVv && odo + 1 < Funds::odoLevelCount() ? odo + 1 : odo;
        decision.danger = random.percent(15);
    } else if (roll < 80) {
        decision.decision = InsuranceDecision;
        decision.insureDate = date.addDays(-random.between(0, 30));
        decision.insureSum = random.pick(kInsuredSums);
    } else {
        decision.decision = ChangeDataDecision;
    }
    return decision;
}

Decision MembershipPlanner::departure(DemoRandom &random, int protocol, int roll) const
{
    Decision decision;
    decision.protocol = protocol;
    // roll is the one drawn in planFirm, below 22 for every departure; below 18 gives an expulsion
    // or exit, and 18 to 21 gives a transfer.
    if (roll < ExpelledPercent) {
        decision.decision = random.percent(50) ? ExpelDecision : ExitDecision;
    } else {
        decision.decision = TransferDecision;
        // The association is stored as an index into otherAssociations.
        decision.association = int(random.below(qint64(Words::otherAssociations().count)));
    }
    return decision;
}

// Numbers go to the firms in the order they were admitted; a firm that would get a number
// past the smallint range stays an applicant.
void MembershipPlanner::assignNumbers(DemoPlan &plan)
{
    std::vector<std::tuple<QDate, int, int>> admitted;
    for (int i = 0; i < int(plan.firms.size()); ++i) {
        const FirmPlan &firm = plan.firms[i];
        if (!firm.decisions.empty())
            admitted.emplace_back(plan.protocols[firm.decisions.front().protocol].date,
                                  firm.id, i);
    }
    // Tuples sort by admission date, then by firm id, so firms admitted on one protocol are
    // numbered by id.
    std::sort(admitted.begin(), admitted.end());
    int number = 0;
    for (const auto &[date, id, index] : admitted) {
        FirmPlan &firm = plan.firms[index];
        if (number < MaxRegisterNumber)
            firm.rn = ++number;
        else
            firm.decisions.clear();
    }
}

} // namespace DemoData
