/*
 * Runs the stress test and also serves as its worker: the same executable, started with the worker
 * switch, runs one client instead of the test. The test runs four workers of 150 operations each
 * through Stress::run. It requires every operation to be logged, nothing lost or overwritten
 * unseen, no fault, and at least one saved and one refused operation.
 */
#include "StressRun.h"
#include "StressWorker.h"

#include <QtTest>

// Four clients edit the same register at once through the dataset engine; every outcome they
// report is checked against the database afterwards.
class tst_Stress : public QObject
{
    Q_OBJECT

private slots:
    void clientsLoseNothing();
};

void tst_Stress::clientsLoseNothing()
{
    Stress::RunOptions options;
    options.workers = 4;
    options.operations = 150;
    options.seed = 20261214;
    options.program = QCoreApplication::applicationFilePath();
    const Stress::RunResult result = Stress::run(options);
    qInfo().noquote() << result.summary();
    for (const QString &fault : result.faults.mid(0, 40))
        qWarning().noquote() << fault;
    QCOMPARE(result.operations, options.workers * options.operations);
    QCOMPARE(result.lost, 0);
    QCOMPARE(result.overwrittenUnseen, 0);
    QVERIFY2(result.faults.isEmpty(), qPrintable(result.faults.value(0)));
    QVERIFY(result.saved > 0);
    QVERIFY(result.refused > 0);
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Checked before QTest, so a worker process never runs the test itself.
    const int workerCode = Stress::runWorkerIfAsked(application.arguments());
    if (workerCode >= 0)
        return workerCode;
    tst_Stress test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stress.moc"
