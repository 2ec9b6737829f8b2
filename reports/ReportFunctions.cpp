/*
 * Registers every TFunctions script function with a report function registry. All of them share
 * one dispatch lambda, which passes the upper-case name and the arguments to CallMethod. A silent
 * ScriptError becomes the registry's aborted error, and any other error passes through unchanged.
 */
#include "ReportFunctions.h"

#include "ScriptError.h"
#include "TFunctions.h"

#include "platform/report/FunctionRegistry.h"
#include "platform/report/ReportError.h"

namespace Reports {

void registerReportFunctions(Rpt::FunctionRegistry &registry, const TFunctions &functions)
{
    const auto dispatch = [&functions](const QString &upperName, const QVariantList &arguments) {
        try {
            return functions.CallMethod(upperName, arguments);
        } catch (const ScriptError &error) {
            if (error.isSilent())
                throw Rpt::ReportError::aborted();
            throw;
        }
    };
    for (const ScriptFunction &function : TFunctions::functions()) {
        registry.registerFunction({function.name, function.declaration, TFunctions::category(),
                                   function.description},
                                  dispatch);
    }
}

void registerReportFunctions()
{
    // A function-local static, so the TFunctions built on the first call lives until the program
    // exits and stays valid for the global registry that keeps calling it.
    static const TFunctions functions;
    registerReportFunctions(Rpt::FunctionRegistry::global(), functions);
}

} // namespace Reports
