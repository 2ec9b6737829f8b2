#pragma once

#include "platform/ui/ActionRegistry.h"

namespace Rpt::Internal {

// The actions of the preview and the designer, each created once under its stable id with
// text, shortcuts and handler: the program's one action registry.
using ActionSet = Ui::ActionRegistry;

} // namespace Rpt::Internal
