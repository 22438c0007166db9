#pragma once

#include <QString>

class SM_A;

// The predicates that decide where the upgrade flow goes when a device is connected.
// They take no arguments: they read the worker's current device record and the
// firmware the tool carries, both given once by setGuardContext.
void setGuardContext(SM_A *worker, quint8 desiredType, const QString &desiredRevision);

// The number of the device record that the last guard looked at.
quint64 lastGuardedRecord();

// Also prints its inputs on standard output, one line per call.
bool device_has_valid_type();
bool device_has_desired_revision();
bool device_has_empty_otp();

// The guards of the transitions that leave B1, in the order they are tested.
bool device_has_other_type();
bool device_has_other_revision();
bool device_has_carried_revision();
