#pragma once

#include <QString>

namespace App {

// The version history "history.txt" that "История версий" opens: the one in `currentFolder`
// where it exists (a copy kept beside a register's shortcut), else the one shipped beside the
// program in `programFolder` or in its installed place (../share/virda), else the path in
// `currentFolder`, whose absence the desktop reports.
QString historyFilePath(const QString &currentFolder, const QString &programFolder);

} // namespace App
