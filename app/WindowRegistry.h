#pragma once

#include "framework/RegisterTags.h"
#include "framework/WindowServices.h"

#include <QString>

namespace App {

// Creates the window of a register; the main window puts it into its frame.
using Framework::WindowFactory;
using Framework::RegisterTag;
using Framework::tagFirm;
using Framework::tagOrd;
using Framework::tagProtocol;
using Framework::tagPerson;
using Framework::tagDic;
using Framework::tagChangeLog;

// The window class a register action opens, by the action's tag. Register windows add their
// row at start-up, before the main window exists; a later row for a tag replaces the earlier.
void registerWindowClass(int tag, WindowFactory factory);
void unregisterWindowClass(int tag);
// Null when no class is registered for the tag.
WindowFactory windowClass(int tag);
// Builds the window of every registered tag once, hidden, and deletes it again: building a
// declared window checks its declaration.
void checkRegisteredWindows();

} // namespace App
