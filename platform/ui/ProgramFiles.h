#pragma once

#include <QString>

namespace Ui {

// Files the program ships. In a build they lie beside the program (bin/history.txt,
// bin/plugins/, bin/libpadeg.so); installed, the program is in /usr/bin and they are in
// /usr/share/virda or /usr/lib/virda.
enum class ShippedPlace { Data, Libraries };

// The installed place of that kind for a program in `programFolder` (empty: the running
// program's folder): its ../share/virda or ../lib/virda.
QString installedFolder(ShippedPlace place, const QString &programFolder = {});

// `name` (a file or folder) beside the program in `programFolder` when it is there, else in
// the installed place of that kind (../share/virda, ../lib/virda) when it is there, else the
// one beside the program. `programFolder` empty: the running program's folder.
QString shippedFile(const QString &name, ShippedPlace place, const QString &programFolder = {});

} // namespace Ui
