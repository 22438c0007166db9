#include "flow/guards.h"

#include "worker/sm_a.h"

#include <QPointer>

#include <cstdio>

namespace {

QPointer<SM_A> guardWorker;
quint8 guardDesiredType = 0;
QString guardDesiredRevision;

GuardDecision currentDevice()
{
    GuardDecision decision;
    if (guardWorker)
        decision.device = guardWorker->deviceInfoSnapshot(&decision.recordNumber);
    return decision;
}

GuardDecision decided(GuardDecision decision, bool holds)
{
    decision.holds = holds;
    return decision;
}

} // namespace

void setGuardContext(SM_A *worker, quint8 desiredType, const QString &desiredRevision)
{
    guardWorker = worker;
    guardDesiredType = desiredType;
    guardDesiredRevision = desiredRevision;
}

bool device_has_valid_type(const DeviceInfo &device)
{
    std::printf("device_has_valid_type(%u): valid %u, device_type: %u\n", unsigned(guardDesiredType),
                unsigned(device.valid), unsigned(device.device_type));
    std::fflush(stdout);
    return device.valid && device.device_type == guardDesiredType;
}

bool device_has_desired_revision(const DeviceInfo &device)
{
    return device.valid && device.FW_revision == guardDesiredRevision;
}

GuardDecision device_has_empty_otp()
{
    const GuardDecision seen = currentDevice();
    return decided(seen, seen.device.otp.blank);
}

// An unread record says nothing about the type, so it does not count as another type.
GuardDecision device_has_other_type()
{
    const GuardDecision seen = currentDevice();
    return decided(seen, seen.device.valid && !device_has_valid_type(seen.device));
}

GuardDecision device_has_other_revision()
{
    const GuardDecision seen = currentDevice();
    return decided(seen, device_has_valid_type(seen.device) && !device_has_desired_revision(seen.device));
}

GuardDecision device_has_carried_revision()
{
    const GuardDecision seen = currentDevice();
    return decided(seen, device_has_valid_type(seen.device) && device_has_desired_revision(seen.device));
}
