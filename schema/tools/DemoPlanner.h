#pragma once

#include "DemoOptions.h"
#include "DemoPlan.h"

namespace DemoData {

// Streams of the seed's generator, one per part of the data.
enum Stream : quint64 {
    FirmStream = 1,
    MembershipStream,
    InspectionStream,
    CardStream,
    PeopleStream,
    AccountStream,
    ActStream,
};

// Makes the plan of a demo database from the options.
class DemoPlanner
{
public:
    explicit DemoPlanner(const DemoOptions &options) : m_options(options) {}

    DemoPlan plan() const;

private:
    DemoOptions m_options;
};

} // namespace DemoData
