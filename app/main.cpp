#include "ProgramRun.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    return App::runProgram(application);
}
