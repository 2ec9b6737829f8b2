// Four clients doing 1 000 random operations each on the same register at once through the
// dataset engine (a tenth of them every client editing the same fields of the same firm), and
// the check of every outcome against the database: the counts, the writes over a value their
// user had not seen (none), and the operations per second.

#include "StressRun.h"
#include "StressWorker.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int workerCode = Stress::runWorkerIfAsked(application.arguments());
    if (workerCode >= 0)
        return workerCode;
    Stress::RunOptions options;
    options.workers = 4;
    options.operations = 1000;
    options.seed = 7;
    const QStringList arguments = application.arguments();
    if (arguments.size() > 1)
        options.operations = arguments.value(1).toInt();
    if (arguments.size() > 2)
        options.seed = arguments.value(2).toUInt();
    options.program = QCoreApplication::applicationFilePath();
    const Stress::RunResult result = Stress::run(options);
    std::printf("stress: %d clients x %d operations\n%s\n", options.workers, options.operations,
                qPrintable(result.summary()));
    for (const QString &fault : result.faults.mid(0, 20))
        std::printf("fault: %s\n", qPrintable(fault));
    return result.faults.isEmpty() && result.lost == 0 && result.overwrittenUnseen == 0 ? 0 : 1;
}
