#pragma once

#include "device/fwinfo.h"
#include "device/otpinfo.h"

#include <QString>

class QDebug;

// What was read from one connected device.
struct DeviceInfo
{
    bool valid = false;
    QString FW_revision;
    OTP_Info otp;
    FW_Info fw;
    quint8 device_type = 0;
};

QString deviceInfoText(const DeviceInfo &info);

QDebug operator<<(QDebug debug, const DeviceInfo &info);
