#pragma once

#include <QMetaEnum>
#include <QObject>
#include <QString>

namespace DeviceProblems {
Q_NAMESPACE

// Why a bootloader on the bus cannot be used for an upgrade. Each needs the user to act
// (unplug one, grant access, plug in again), so the worker reports it once when it begins.
// A problem's name is also the one the flow logs it by, and the window shows the layout text
// "status_" followed by that name with a small first letter.
enum class DeviceProblem {
    DeviceNotAccessible, // dfu-util may not open it: a permission or a driver is missing
    ManyDevices,         // more than one bootloader is connected
    DeviceUnidentified,  // its serial number cannot tell it from another one
    DeviceNotAnswering,  // reading it failed
};
Q_ENUM_NS(DeviceProblem)

} // namespace DeviceProblems

using DeviceProblems::DeviceProblem;

inline QString deviceProblemName(DeviceProblem problem)
{
    return QString::fromLatin1(QMetaEnum::fromType<DeviceProblem>().valueToKey(int(problem)));
}
