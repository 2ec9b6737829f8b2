#pragma once

#include <QStringList>

class QTextStream;

namespace ReportCli {

enum ExitCode {
    Done = 0,
    BadArguments = 1,
    ReportMissing = 2,
    ReportFailed = 3,   // a bad template, variable, script or export
    DatabaseFailed = 4,
};

// The command-line renderer: renders a report stored in the database or a template file
// with the variables given, into a file or as text on `out`, or prints the value of one
// script expression. Messages go to `err`. `arguments` include the program's name.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace ReportCli
