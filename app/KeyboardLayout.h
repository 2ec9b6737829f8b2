#pragma once

#include <QString>

namespace App {

// Windows layout identifiers the program switches between.
inline constexpr char layoutUsEnglish[] = "00000409";
inline constexpr char layoutRussian[] = "00000419";

// Makes the keyboard layout with this identifier the active one where the desktop lets a
// program do so (X11 with the layout among the configured XKB groups); elsewhere, and when
// the layout is not configured, nothing happens. Returns whether the layout was switched.
bool activateKeyboardLayout(const char *layoutId);

} // namespace App
