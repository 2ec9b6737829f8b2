/*
 * Runs one update check at start-up. It builds a TUpdaterNX from the settings store's mirrors,
 * release key and age limit, and runs CheckUpdate. While a download dialog is still visible it
 * waits in a local event loop, then reports whether the verified installer was started.
 */
#include "StartupUpdate.h"

#include "TdlgUpgrade.h"
#include "UpdateSettings.h"

#include <QEventLoop>

namespace Update {

bool runStartupUpdate(const Ui::SettingsStore &settings, const ProgramInfo &program,
                      bool quietWhenEqual, const UpdateUi *ui)
{
    TUpdaterNX UpdaterNX1(program);
    if (ui)
        UpdaterNX1.setUi(*ui);
    UpdaterNX1.UpdateMirrorList = updateMirrorList(settings);
    UpdaterNX1.PublicKey = updatePublicKey(settings);
    UpdaterNX1.MaxReleaseAgeDays = updateMaxReleaseAgeDays(settings);
    // Without uoUseUninsatllInfo, the mirror is always one taken from the settings list and never
    // from the uninstall record.
    UpdaterNX1.Options = {uoUpdateIfPresent, uoShowEqualMessage, uoAntiCash};
    UpdaterNX1.CheckUpdate(quietWhenEqual);

    TdlgUpgrade *dialog = UpdaterNX1.dialog();
    if (dialog && dialog->isVisible()) {
        // the failed download stays on screen; start-up goes on when the user has closed it
        QEventLoop loop;
        QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return UpdaterNX1.installerStarted();
}

} // namespace Update
