#pragma once

#include "device/deviceinfo.h"

#include <QString>

class SM_A;

// What a guard decided, with the worker's device record it decided on and that record's
// number, so that the flow accepts exactly the device the deciding guard saw.
struct GuardDecision
{
    bool holds = false;
    DeviceInfo device;
    quint64 recordNumber = 0;
};

// The guards take no arguments: they read the worker's current device record, once per
// guard, and the firmware the tool carries, both given once by setGuardContext.
void setGuardContext(SM_A *worker, quint8 desiredType, const QString &desiredRevision);

// Also prints its inputs on standard output, one line per call.
bool device_has_valid_type(const DeviceInfo &device);
bool device_has_desired_revision(const DeviceInfo &device);

// The guards of the transitions that leave B1, in the order they are tested.
GuardDecision device_has_empty_otp();
GuardDecision device_has_other_type();
GuardDecision device_has_other_revision();
GuardDecision device_has_carried_revision();
