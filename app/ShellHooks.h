#pragma once

#include <functional>

namespace App {

// Places where modules built beside the shell plug in. Each is empty until its module sets
// it at start-up; the shell then does nothing at that point.
struct ShellHooks
{
    // The update check, run by the data module before any connection exists; the argument
    // suppresses the message about equal versions.
    std::function<void(bool quietWhenEqual)> checkForUpdates;
};

ShellHooks &shellHooks();

} // namespace App
