#pragma once

#include <functional>

namespace App {

// What start-up does after a hook: go on, or end at once (an installer has taken over).
enum class StartupStep { GoOn, End };

// Places where modules built beside the shell plug in. Each is empty until its module sets
// it at start-up; the shell then does nothing at that point.
struct ShellHooks
{
    // The update check, run by the data module before any connection exists; the argument
    // suppresses the message about equal versions. End: the program ends without logging in.
    std::function<StartupStep(bool quietWhenEqual)> checkForUpdates;
};

ShellHooks &shellHooks();

} // namespace App
