/*
 * Finds where shipped files are: first beside the program, then in the installed share or lib
 * folder next to its bin folder.
 */
#include "ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Ui {

namespace {

QString programPath(const QString &programFolder)
{
    return programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
}

} // namespace

QString installedFolder(ShippedPlace place, const QString &programFolder)
{
    // For a program in /usr/bin and ShippedPlace::Data, this joins to /usr/bin/../share/virda, and
    // cleanPath reduces it to /usr/share/virda.
    return QDir::cleanPath(QDir(programPath(programFolder))
                               .filePath(place == ShippedPlace::Data
                                             ? QStringLiteral("../share/virda")
                                             : QStringLiteral("../lib/virda")));
}

QString shippedFile(const QString &name, ShippedPlace place, const QString &programFolder)
{
    const QString beside = QDir(programPath(programFolder)).filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir(installedFolder(place, programFolder)).filePath(name);
    // When the file is in neither place, the path beside the program is still returned, so the
    // caller gets a real path to open or report.
    return QFileInfo::exists(installed) ? installed : beside;
}

} // namespace Ui
