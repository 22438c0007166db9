#include "app/writeguard.h"

#include "app/systemhold.h"

#include <QDebug>

WriteGuard::WriteGuard(const QString &programName, QWidget *window)
{
    QString failure;
    hold = takeSystemHold(programName, QStringLiteral("Writing firmware to the device"), window, &failure);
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
