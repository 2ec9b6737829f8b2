/*
 * Copies the planned protocols into PROTOCOL and every firm's decisions into P_I through prepared
 * statements of the bulk loader. Each P_I row repeats its protocol's number, date, field code and
 * kind, finding the protocol by the decision's index. Optional plan values are turned into nulls,
 * so a decision fills only the columns its kind uses.
 */
#include "MembershipWriter.h"

#include "BulkLoader.h"
#include "DemoFunds.h"
#include "DemoWords.h"

namespace DemoData {

namespace {

template<typename T>
QVariant optional(const std::optional<T> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant either(bool present, const QVariant &value)
{
    return present ? value : QVariant();
}

// Only expulsion, voluntary exit and transfer decisions get a fixed reason text; every other
// decision leaves COMMENT null.
QVariant commentOf(int decision)
{
    switch (decision) {
    case ExpelDecision:
        return QStringLiteral("неуплата членских взносов");
    case ExitDecision:
        return QStringLiteral("заявление о добровольном выходе");
    case TransferDecision:
        return QStringLiteral("уведомление о переходе");
    default:
        return QVariant();
    }
}

} // namespace

void MembershipWriter::write(BulkLoader &loader) const
{
    auto protocol = loader.createStatement(QStringLiteral(
        "insert into PROTOCOL (ID, DATE_, BUSINESS, KIND) values (?, ?, ?, ?)"));
    for (const Protocol &row : m_plan.protocols)
        loader.insert(*protocol, {row.number, row.date, Funds::businessFieldCode(row.field),
                                  row.kind});

    auto decision = loader.createStatement(QStringLiteral(
        "insert into P_I (ID, DATE_, BUSINESS, KIND, FIRM_ID, DECISION_ID, RN, NEWVIRDA,"
        " CF2NEWVIRDA, VV, ODO, NUCLEAR, DANGER, INSURE_DATE, INSURE_SUM, COMMENT)"
        " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const FirmPlan &firm : m_plan.firms) {
        for (const Decision &row : firm.decisions)
            loader.insert(*decision, decisionRow(firm, row));
    }
}

QVariantList MembershipWriter::decisionRow(const FirmPlan &firm, const Decision &decision) const
{
    // decision.protocol is an index into plan.protocols, not the protocol number, and must lie
    // inside that vector.
    const Protocol &protocol = m_plan.protocols[decision.protocol];
    const bool transfer = decision.decision == TransferDecision;
    // Funds turns the planned levels into money amounts; a decision without a level writes null.
    const QVariant vv = decision.vvLevel ? QVariant(Funds::vvAmount(*decision.vvLevel))
                                         : QVariant();
    const QVariant odo = decision.odoLevel ? QVariant(Funds::odoAmount(*decision.odoLevel))
                                           : QVariant();
    // The other association's name and the transferred amount are written only for transfer
    // decisions, whatever the plan holds for other kinds.
    const QVariant association =
        transfer ? QVariant(Words::text(Words::otherAssociations()[size_t(decision.association)]))
                 : QVariant();
    // An invalid insurance date means no insurance, so both the date and the sum stay null.
    const bool insured = decision.insureDate.isValid();
    return {protocol.number, protocol.date, Funds::businessFieldCode(protocol.field),
            protocol.kind, firm.id, decision.decision, firm.rn, association,
            either(transfer, decision.transferredAmount), vv, odo, optional(decision.nuclear),
            optional(decision.danger), either(insured, decision.insureDate),
            either(insured, decision.insureSum), commentOf(decision.decision)};
}

} // namespace DemoData
