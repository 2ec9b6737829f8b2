#pragma once

namespace App {

// Makes the program's update check the data module's start-up hook: this build's file version,
// the program's settings store and title.
void installUpdateCheck();

} // namespace App
