#include "app/openglintegration.h"
#include "app/platformcheck.h"
#include "app/startup.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    PlatformCheck platform(argc, argv);
    if (!platform.problem().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(platform.problem()));
        return 1;
    }
    OpenGlIntegrationOff openGlOff;
    QApplication app(argc, argv);
    platform.release();
    if (!startApplication(app))
        return 1;
    openGlOff.restore();
    const int exitCode = app.exec();
    return finishApplication(exitCode);
}
