#pragma once

#include "framework/WindowServices.h"

namespace Registers {

// Hands the main window's dispatch the register windows of this library, each built with
// `context` (its database and transaction are not owned; the data module outlives every
// window).
void registerWindows(const Framework::WindowRegistrar &registrar,
                     const Framework::WindowContext &context);

} // namespace Registers
