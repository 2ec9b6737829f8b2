#pragma once

#include "platform/ui/ErrorGuard.h"

namespace App {

// The application's general error handler is the program's one guard (platform/ui): what a
// user action throws is shown in a message box with its text, and the program goes on.
using Ui::currentErrorText;
using Ui::ErrorPresenter;
using Ui::runGuarded;
using Ui::setErrorPresenter;
using Ui::showError;

} // namespace App
