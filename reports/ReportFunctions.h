#pragma once

namespace Rpt {
class FunctionRegistry;
}

namespace Reports {

class TFunctions;

// Offers the program's seven script functions to every report prepared with `registry`,
// under their category, each call going to `functions.CallMethod`. A function's silent abort
// (the declension library missing) ends the report without a message. `functions` is not
// owned and must outlive the registry's use.
void registerReportFunctions(Rpt::FunctionRegistry &registry, const TFunctions &functions);
// The program's start-up: the global registry, the declension library next to the program.
void registerReportFunctions();

} // namespace Reports
