#include "dfutestsupport.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    failures += runDfuRunnerTests(argc, argv);
    failures += runDfuListTests(argc, argv);
    failures += runDfuOperationsTests(argc, argv);
#ifndef Q_OS_WIN
    // The simulator is a bash script, which the Windows test run has no shell for.
    failures += runSimulatorTests(argc, argv);
    failures += runSimulatorScriptTests(argc, argv);
#endif
    return failures;
}
