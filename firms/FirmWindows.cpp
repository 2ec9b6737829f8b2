/*
 * Registers, under the firm tag, a factory that builds a new TfrmFirm from a copy of the window
 * context.
 */
#include "FirmWindows.h"

#include "TfrmFirm.h"

#include "framework/RegisterTags.h"

namespace Firms {

void registerWindows(const Framework::WindowRegistrar &registrar,
                     const Framework::WindowContext &context)
{
    registrar(Framework::tagFirm, [context] { return new TfrmFirm(context); });
}

} // namespace Firms
