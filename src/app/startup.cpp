#include "app/startup.h"

#include "app/appstate.h"
#include "app/commandline.h"
#include "app/fonts.h"
#include "app/terminationsignals.h"
#include "app/workfiles.h"
#include "device/fwinfo.h"

#include <QApplication>
#include <QDebug>
#include <QThread>

void startApplication(QApplication &app)
{
    processCommandLine(app);
    quitEventLoopOnTerminationSignals(app);
    setDefaultFont();
    logRunModeLine();
    logPlatformLine();
    extractWorkFiles({FirmwareDfu, FirmwareBin, DfuUtilExe}, true);
    makeExecutable(dfuUtilPath());

    const FW_Info &desired = desiredFwInfo();
    qInfo() << "Desired (embedded)" << desired;
    appConfig.desiredType = desired.product.type;
    appConfig.desiredRevision = desired.revision;
    connectApplicationSignals(app);
}

void connectApplicationSignals(QApplication &app)
{
    Q_UNUSED(app)
}

int finishApplication(int exitCode)
{
    qInfo() << "app.exec() returns: " << exitCode;
    qInfo() << "Waiting 2 s before deleting objects";
    QThread::sleep(2);
    return exitCode;
}
