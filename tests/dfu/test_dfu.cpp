#include "dfutestsupport.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    failures += runDfuRunnerTests(argc, argv);
    failures += runDfuListTests(argc, argv);
    failures += runDfuOperationsTests(argc, argv);
    failures += runSimulatorTests(argc, argv);
    failures += runSimulatorScriptTests(argc, argv);
    return failures;
}
