/*
 * Installs the start-up update check as a shell hook. It reports the compiled-in file version and
 * the title, and ends start-up when `runStartupUpdate` returns true.
 */
#include "UpdateCheck.h"

#include "AppVersion.h"
#include "ProcessSetup.h"
#include "ShellHooks.h"

#include "update/StartupUpdate.h"

namespace App {

void installUpdateCheck()
{
    shellHooks().checkForUpdates = [](bool quietWhenEqual) {
        // The version is fixed at build time, not read from the running file.
        const Update::ProgramInfo program{QStringLiteral(VIRDA_FILE_VERSION), applicationTitle()};
        return Update::runStartupUpdate(programSettings(), program, quietWhenEqual)
                   ? StartupStep::End
                   : StartupStep::GoOn;
    };
}

} // namespace App
