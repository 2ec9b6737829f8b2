#pragma once

#include <functional>

class QApplication;

namespace App {

class TfrmMain;

// The program after its application object exists: the Russian texts of Qt, the update
// check, the login, the register windows and the main window, then the event loop. Gives the
// program's exit code. `shown`, when given, is called with the main window once it is on the
// screen (the start-up benchmark watches it).
int runProgram(QApplication &application, const std::function<void(TfrmMain &)> &shown = {});

} // namespace App
