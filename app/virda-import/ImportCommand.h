#pragma once

#include <QStringList>

class QTextStream;

namespace ImportCli {

enum ExitCode {
    Done = 0,
    BadArguments = 1,
    SourceMissing = 2,  // no statement file, or no address of 1C in the settings
    ReadingFailed = 3,  // the accounting source could not be read; nothing was changed
    DatabaseFailed = 4, // nothing was changed
};

// The command-line import: the payments of one year from 1C:Enterprise 8 or a bank statement
// into the firms' accounts, as the firm window imports them, with the same log lines on
// `out`. Messages go to `err`. `arguments` include the program's name.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace ImportCli
