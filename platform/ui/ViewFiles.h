#pragma once

#include <QByteArray>
#include <QString>

namespace Ui {

// Documents handed to the desktop's programs to view (an inspection's act): each is written to
// a file of its own, so a second view works while the first is still open in the word
// processor. The files live in one folder of this process in the system's temporary folder,
// removed with everything in it when the program ends.

// Writes `bytes` to a new file named after `baseName` with `suffix` ("docx") and returns its
// path; throws Ui::UserError when the file cannot be written.
QString writeViewFile(const QString &baseName, const QString &suffix, const QByteArray &bytes);
// The folder the view files go to; empty before the first one.
QString viewFolder();

} // namespace Ui
