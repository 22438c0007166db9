#pragma once

#include <QMetaType>

// Why a bootloader on the bus cannot be used for an upgrade. Each needs the user to act
// (unplug one, grant access, plug in again), so the worker reports it once when it begins.
enum class DeviceProblem {
    NotAccessible, // dfu-util may not open it: a permission or a driver is missing
    ManyDevices,   // more than one bootloader is connected
    Unidentified,  // its serial number cannot tell it from another one
    NotAnswering,  // reading it failed
};
Q_DECLARE_METATYPE(DeviceProblem)
