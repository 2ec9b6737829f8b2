#include "FirmWindows.h"

namespace Firms {

void registerWindows(const Framework::WindowRegistrar &registrar,
                     const Framework::WindowContext &context)
{
    // the firm register and its account come here
    Q_UNUSED(registrar);
    Q_UNUSED(context);
}

} // namespace Firms
