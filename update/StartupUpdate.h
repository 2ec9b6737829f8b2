#pragma once

#include "TUpdaterNX.h"

namespace Ui {
class SettingsStore;
}

namespace Update {

// The update check at the program's start, before any connection exists: the mirrors and the
// release key from the settings store; a newer version is offered, the version file is always
// fetched past caches. After a failed download the dialog stays until the user closes it.
// Returns true when the verified installer has been started: the program ends without logging
// in. Throws UpdateError when the chosen mirror address is empty.
bool runStartupUpdate(const Ui::SettingsStore &settings, const ProgramInfo &program,
                      bool quietWhenEqual, const UpdateUi *ui = nullptr);

} // namespace Update
