#pragma once

#include <QStringList>

class QTextStream;

namespace UpgradeCli {

enum ExitCode {
    Done = 0, // upgraded, or nothing to do, or a dry run
    BadArguments = 1,
    Refused = 2,        // a newer database, or one that is not the baseline: nothing changed
    Failed = 3,         // a backup or a step failed: the database stays at the last version
    DatabaseFailed = 4, // the database could not be opened or read
};

// The command-line upgrade of a register database to the version of this build:
// virda-dbupgrade [--database D] [--dry-run] [--no-backup] [--imported-source 1c8|bank|none]
// [--from-backup FILE.fbk] (the backup restored into the new database D, then upgraded).
// What it does goes to `out`, refusals and failures to `err`. `arguments` include the
// program's name.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace UpgradeCli
