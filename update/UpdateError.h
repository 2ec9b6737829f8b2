#pragma once

#include "platform/ui/UserError.h"

namespace Update {

// A failure of the update check that reaches its caller, with the text the user is shown.
using UpdateError = Ui::UserError;

} // namespace Update
