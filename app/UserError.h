#pragma once

#include "platform/ui/UserError.h"

namespace App {

// A failure of the shell that carries the text the user is shown.
using UserError = Ui::UserError;

} // namespace App
