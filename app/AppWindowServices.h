#pragma once

#include "framework/WindowServices.h"

namespace App {

class Tdm;

// The context every register window is built with: the data module's connection and
// transaction, its report object for the windows' report menus, the log window, the main
// window's status line and the keyboard layout switch.
Framework::WindowContext windowContext(Tdm &dm);

// The expression a report variable is handed to the report engine as: a text between single
// quotes, a whole number as it is, money as its exact text, nothing as an empty text.
QString reportVariableExpression(const QVariant &value);

} // namespace App
