#pragma once

namespace DemoData {

class BulkLoader;

// Writes the printed forms of schema/reports, built into the program, into IBE$REPORTS: the
// member register (main menu), the dues bill and the membership certificate (firm window),
// the inspection notice (orders window). Open to every user, one copy each.
class ReportWriter
{
public:
    // Throws std::runtime_error when a template is missing from the program's resources.
    static void write(BulkLoader &loader);
};

} // namespace DemoData
