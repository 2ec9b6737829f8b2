#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace Stress {

// The controller of the stress run: a private server, a register database with the fixture,
// `workers` client processes (this program started again as workers) doing `operations`
// operations each, then the check of every outcome against the database.
struct RunOptions
{
    int workers = 4;
    int operations = 150;
    quint32 seed = 1;
    QString program; // the executable that runs a worker when given its arguments
};

struct RunResult
{
    int operations = 0;
    int saved = 0;
    int refused = 0;
    int conflicts = 0; // lock conflicts and rows changed by another user
    int bills = 0;     // bills ADD_BILLS made in the saved calls
    QMap<QString, int> errorsByKind;
    // saved writes the database never took, and values a saved write left that vanished
    // without a later saved write of the same row and column
    int lost = 0;
    // saved updates that wrote over a value their user had not seen (another's saved change)
    int overwrittenUnseen = 0;
    QStringList faults; // every mismatch found, empty when the run is sound
    double seconds = 0;

    QString summary() const;
};

RunResult run(const RunOptions &options);

} // namespace Stress
