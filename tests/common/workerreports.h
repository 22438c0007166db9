#pragma once

#include "scriptedworker.h"

#include <QString>
#include <QStringList>

// A device the worker has read in full: a valid OTP record of this product type and
// firmware of this revision.
inline DeviceInfo readDevice(quint8 type, const QString &revision)
{
    DeviceInfo info;
    info.valid = true;
    info.device_type = type;
    info.otp.product.type = type;
    info.otp.valid = true;
    info.FW_revision = revision;
    return info;
}

// A device whose OTP area is erased: its product is unknown.
inline DeviceInfo blankDevice()
{
    DeviceInfo info;
    info.valid = true;
    info.otp.blank = true;
    return info;
}

// Makes the scripted worker report what a step of a test's table names: "device <type>
// <revision>", "blank device", "no device", "matches", "differs", "download failed",
// "not accessible", "many devices", "unidentified", "not answering", and a step of dfu-util's
// bar: "erase <percent>", "write <percent>", "read <percent>". False for any other step.
inline bool reportFromWorker(ScriptedWorker &worker, const QString &step)
{
    const QStringList words = step.split(QLatin1Char(' '));
    const QStringList phases = {QStringLiteral("erase"), QStringLiteral("write"), QStringLiteral("read")};
    if (words.size() == 2 && phases.contains(words.first())) {
        emit worker.sig_FwProgress(int(phases.indexOf(words.first())), words.at(1).toInt());
        return true;
    }
    if (words.first() == QLatin1String("device") && words.size() == 3) {
        worker.storeDeviceInfo(readDevice(quint8(words.at(1).toUInt()), words.at(2)));
        emit worker.sig_DevConn();
    } else if (step == QLatin1String("blank device")) {
        worker.storeDeviceInfo(blankDevice());
        emit worker.sig_DevConn();
    } else if (step == QLatin1String("no device")) {
        emit worker.sig_NoDevConn();
    } else if (step == QLatin1String("matches")) {
        emit worker.sig_FwUploadedMatches();
    } else if (step == QLatin1String("differs")) {
        emit worker.sig_FwUploadedDiffers();
    } else if (step == QLatin1String("download failed")) {
        emit worker.sig_FwDownloadFailed();
        emit worker.sig_FwDownloaded();
    } else if (step == QLatin1String("not accessible")) {
        emit worker.sig_DeviceUnusable(DeviceProblem::DeviceNotAccessible,
                                       QStringLiteral("Cannot open DFU device 0483:df11"));
    } else if (step == QLatin1String("many devices")) {
        emit worker.sig_DeviceUnusable(DeviceProblem::ManyDevices, QStringLiteral("2"));
    } else if (step == QLatin1String("unidentified")) {
        emit worker.sig_DeviceUnusable(DeviceProblem::DeviceUnidentified,
                                       QStringLiteral("Found DFU: [0483:df11] ver=2200, serial=\"STM32FxSTM32\""));
    } else if (step == QLatin1String("not answering")) {
        const QString output = QStringLiteral("dfu-util: Error during upload");
        emit worker.sig_DeviceError(output);
        emit worker.sig_DeviceUnusable(DeviceProblem::DeviceNotAnswering, output);
    } else {
        return false;
    }
    return true;
}
