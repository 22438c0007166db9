#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    startApplication(app);
    const int exitCode = app.exec();
    return finishApplication(exitCode);
}
