#include "app/fontconfigurationpreload.h"
#include "app/openglintegration.h"
#include "app/platformcheck.h"
#include "app/startup.h"
#include "app/startupclock.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    markStartupStep("main");
    PlatformCheck platform(argc, argv);
    if (!platform.problem().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(platform.problem()));
        return 1;
    }
    OpenGlIntegrationOff openGlOff;
    markStartupStep("platform-check");
    FontConfigurationPreload fontConfiguration;
    QApplication app(argc, argv);
    platform.release();
    fontConfiguration.wait();
    markStartupStep("application");
    if (!startApplication(app))
        return 1;
    openGlOff.restore();
    const int exitCode = app.exec();
    return finishApplication(exitCode);
}
