#pragma once

#include <QString>

class QWidget;

namespace Framework {

// A window's remembered position, size and state in the window-property store, in a section
// named by the window ("Фирмы"): "Left", "Top", "Width", "Height", "PixelsPerInch" and
// "WindowState" ("wsNormal", "wsMaximized", "wsMinimized"), stored as text. For a window
// inside the main window's frame the frame's geometry is meant.
void storeWindowProperties(const QWidget *window, const QString &section);
// Puts back what was stored, scaled when it was stored at another screen density; a section
// without a sensible size leaves the window as it is. True when something was restored.
bool restoreWindowProperties(QWidget *window, const QString &section);

} // namespace Framework
