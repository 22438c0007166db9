#include "flow/guards.h"

#include "worker/sm_a.h"

#include <QPointer>

#include <cstdio>

namespace {

QPointer<SM_A> guardWorker;
quint8 guardDesiredType = 0;
QString guardDesiredRevision;
quint64 guardedRecord = 0;

DeviceInfo currentDevice()
{
    return guardWorker ? guardWorker->deviceInfoSnapshot(&guardedRecord) : DeviceInfo();
}

} // namespace

void setGuardContext(SM_A *worker, quint8 desiredType, const QString &desiredRevision)
{
    guardWorker = worker;
    guardDesiredType = desiredType;
    guardDesiredRevision = desiredRevision;
}

quint64 lastGuardedRecord()
{
    return guardedRecord;
}

bool device_has_valid_type()
{
    const DeviceInfo device = currentDevice();
    std::printf("device_has_valid_type(%u): valid %u, device_type: %u\n",
                unsigned(guardDesiredType), unsigned(device.valid), unsigned(device.device_type));
    std::fflush(stdout);
    return device.valid && device.device_type == guardDesiredType;
}

bool device_has_desired_revision()
{
    const DeviceInfo device = currentDevice();
    return device.valid && device.FW_revision == guardDesiredRevision;
}

bool device_has_empty_otp()
{
    return currentDevice().otp.blank;
}

// An unread record says nothing about the type, so it does not count as another type.
bool device_has_other_type()
{
    return currentDevice().valid && !device_has_valid_type();
}

bool device_has_other_revision()
{
    return device_has_valid_type() && !device_has_desired_revision();
}

bool device_has_carried_revision()
{
    return device_has_valid_type() && device_has_desired_revision();
}
