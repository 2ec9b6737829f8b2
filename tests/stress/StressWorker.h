#pragma once

#include "StressLog.h"

#include <QString>

namespace Stress {

// One client of the stress run: a connection, the shared read-committed transaction and the
// firm and payment datasets as the register windows set them up, doing random operations
// and writing the outcome of each to a log of JSON lines.
struct WorkerOptions
{
    QString databaseName;
    QString password;
    int worker = 0;
    quint32 seed = 0;
    int operations = 0;
    QString fixtureFile;
    QString logFile;
};

// The worker's entry point when the arguments ask for one ("--stress-worker ..."): runs it
// and returns the process's exit code; -1 when the arguments are not a worker's.
int runWorkerIfAsked(const QStringList &arguments);
QStringList workerArguments(const WorkerOptions &options);

} // namespace Stress
