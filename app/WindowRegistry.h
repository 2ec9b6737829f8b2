#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace App {

// Creates the window of a register; the main window puts it into its frame.
using WindowFactory = std::function<QWidget *()>;

// Tags of the register actions.
enum RegisterTag { tagFirm = 1, tagOrd = 5, tagProtocol = 6, tagPerson = 7, tagDic = 88 };

// The window class a register action opens, by the action's tag. Register windows add their
// row at start-up, before the main window exists; a later row for a tag replaces the earlier.
void registerWindowClass(int tag, WindowFactory factory);
void unregisterWindowClass(int tag);
// Null when no class is registered for the tag.
WindowFactory windowClass(int tag);

} // namespace App
