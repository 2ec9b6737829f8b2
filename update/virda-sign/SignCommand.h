#pragma once

#include <QStringList>

class QTextStream;

namespace SignCli {

// Runs virda-sign with its arguments (the program name first). Exit codes: 0 done, 1 bad
// arguments, 2 a file cannot be read or written, 3 no usable key.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace SignCli
