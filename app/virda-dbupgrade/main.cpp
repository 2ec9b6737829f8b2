/*
 * Runs the upgrade command with stdout and stderr and exits with its code.
 */
#include "UpgradeCommand.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return UpgradeCli::run(QCoreApplication::arguments(), out, err);
}
