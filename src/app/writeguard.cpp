#include "app/writeguard.h"

#include "app/systemhold.h"

#include <QCoreApplication>
#include <QDebug>

WriteGuard::WriteGuard(const QString &programName, QWidget *window)
{
    QString failure;
    // The system shows the reason to a user who tries to shut down meanwhile.
    hold = takeSystemHold(programName, QCoreApplication::translate("WriteGuard", "Writing firmware to the device"),
                          window, &failure);
    if (hold)
        qInfo() << "Holding off sleep and shutdown while the firmware is written";
    else
        qInfo() << "Cannot hold off sleep and shutdown while the firmware is written:" << failure;
}

WriteGuard::~WriteGuard()
{
    if (!hold)
        return;
    hold.reset();
    qInfo() << "No longer holding off sleep and shutdown";
}
