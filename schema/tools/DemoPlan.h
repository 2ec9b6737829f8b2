#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The membership history, inspections and dates of the demo firms, decided before anything
// is written, because the tables refer to each other (a firm's last inspection date, the
// months it is billed for).
namespace DemoData {

// DECISION ids the planner uses; DemoWords lists their names and effects.
enum DecisionId {
    AdmitDecision = 1,
    ChangeDataDecision = 2,
    ChangeLevelDecision = 3,
    ExpelDecision = 4,
    ExitDecision = 5,
    TransferDecision = 6,
    InsuranceDecision = 7,
};

struct DemoPlan;

struct Protocol
{
    int number = 0; // PROTOCOL.ID, counted per year and business field
    QDate date;
    int field = 0;  // business field index
    int kind = 1;   // pkind id
};

struct Decision
{
    int protocol = 0; // index into DemoPlan::protocols
    int decision = AdmitDecision;
    std::optional<int> vvLevel;
    std::optional<int> odoLevel;
    std::optional<bool> nuclear;
    std::optional<bool> danger;
    QDate insureDate; // null: the decision says nothing of insurance
    int insureSum = 0;
    int association = -1; // on a transfer: index into Words::otherAssociations()
    int transferredAmount = 0; // on a transfer: the ВВ amount paid over, roubles
};

struct FirmPlan
{
    int id = 0;
    int field = 0;
    int region = 0;    // index into Words::regions()
    int rn = 0;        // register number; 0 for a firm never admitted
    std::vector<Decision> decisions; // in date order; empty for a firm never admitted
    QDate lastCheck;

    bool isMember() const { return rn > 0; }
    // The date the firm was admitted, and the date it left (null while it is a member).
    QDate admitted(const DemoPlan &plan) const;
    QDate departed(const DemoPlan &plan) const;
    // The fund levels in force on a day of its membership.
    int vvLevelOn(const DemoPlan &plan, const QDate &day) const;
    int odoLevelOn(const DemoPlan &plan, const QDate &day) const;
};

struct Order
{
    int id = 0;
    int field = 0;
    QDate date;
    QDate start;
    QDate stop;
};

struct Check
{
    int order = 0;   // index into DemoPlan::orders
    int firm = 0;    // index into DemoPlan::firms
    int number = 0;  // act number within the order
    int kind = 1;
    QDate date;
};

// The date moved off a weekend: Saturday to Friday, Sunday to Monday.
QDate workingDay(const QDate &date);

struct DemoPlan
{
    QDate firstDay;
    QDate lastDay;
    std::vector<Protocol> protocols;
    std::vector<FirmPlan> firms;
    std::vector<Order> orders;
    std::vector<Check> checks;
};

} // namespace DemoData
