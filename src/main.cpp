#include "app/openglintegration.h"
#include "app/platformcheck.h"
#include "app/startup.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QString platform = platformProblem(argc, argv);
    if (!platform.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(platform));
        return 1;
    }
    OpenGlIntegrationOff openGlOff;
    QApplication app(argc, argv);
    startApplication(app);
    openGlOff.restore();
    const int exitCode = app.exec();
    return finishApplication(exitCode);
}
