/*
 * Picks the version history file, preferring the given current folder, then the shipped copy, and
 * otherwise returns the current-folder path even when it is absent.
 */
#include "HistoryFile.h"

#include "platform/ui/ProgramFiles.h"

#include <QDir>
#include <QFileInfo>

namespace App {

QString historyFilePath(const QString &currentFolder, const QString &programFolder)
{
    const QString name = QStringLiteral("history.txt");
    const QString current = QDir(currentFolder).absoluteFilePath(name);
    if (QFileInfo::exists(current))
        return current;
    const QString shipped = Ui::shippedFile(name, Ui::ShippedPlace::Data, programFolder);
    return QFileInfo::exists(shipped) ? shipped : current;
}

} // namespace App
