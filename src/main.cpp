#include "app/openglintegration.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    OpenGlIntegrationOff openGlOff;
    QApplication app(argc, argv);
    startApplication(app);
    openGlOff.restore();
    const int exitCode = app.exec();
    return finishApplication(exitCode);
}
