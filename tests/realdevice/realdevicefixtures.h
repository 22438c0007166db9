#pragma once

#include "emulatorstate.h"

#include <QFile>
#include <QMetaType>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace fixture {

const QString emulatorDirectory = QStringLiteral(STM32_DFU_EMULATOR_DIR);
const QString deviceSerial = QStringLiteral("377936813435");
const QString secondSerial = QStringLiteral("0E7A21C34D95");
const int sector16k = 16 * 1024;
const int sector128k = 128 * 1024;

// Conditions of the device (and the bus) that a test row starts from.
enum class Condition {
    Plugged,
    Unplugged,
    NotBackYet,
    SecondDevice,
    NoAccess,
    NoDriver,
    OtpStalls,
    LeavesDuringDownload,
    LeavesDuringUpload,
};

inline void apply(const EmulatorState &state, Condition condition)
{
    switch (condition) {
    case Condition::Plugged:
        break;
    case Condition::Unplugged:
        state.unplug();
        break;
    case Condition::NotBackYet:
        state.plug(60 * 60 * 1000);
        break;
    case Condition::SecondDevice:
        state.setSwitch(EmulatorState::SecondDevice, secondSerial);
        break;
    case Condition::NoAccess:
        state.setSwitch(EmulatorState::NoAccess);
        break;
    case Condition::NoDriver:
        // What libusb answers on Windows for a device without the WinUSB driver.
        state.setSwitch(EmulatorState::NoAccess, QStringLiteral("LIBUSB_ERROR_NOT_SUPPORTED"));
        break;
    case Condition::OtpStalls:
        state.setSwitch(EmulatorState::OtpStalls);
        break;
    case Condition::LeavesDuringDownload:
        state.setSwitch(EmulatorState::UnplugAfterDownloadBlocks, QStringLiteral("20"));
        break;
    case Condition::LeavesDuringUpload:
        state.setSwitch(EmulatorState::UnplugAfterUploadBlocks, QStringLiteral("10"));
        break;
    }
}

// The program's dfu-util command lines; file names are relative to the work folder.
inline QStringList uploadOtp()
{
    return {"-d", "0483", "-a", "2", "-s", "0x1FFF7800:512", "-U", "uploaded.bin"};
}

inline QStringList uploadFwInfo()
{
    return {"-d", "0483", "-a", "0", "-s", "0x08000000:2048", "-U", "uploaded.bin"};
}

inline QStringList uploadFw(int length)
{
    return {"-d", "0483", "-a", "0", "-s", QStringLiteral("0x08000000:%1").arg(length), "-U", "uploaded.bin"};
}

inline QStringList downloadFw(const QString &image = QStringLiteral("firmware.bin"))
{
    return {"-d", "0483", "-a", "0", "-s", "0x08000000:leave", "-D", image};
}

// What dfu-util lists for one STM32F4 bootloader: one line per alternate setting, 3 down to 0.
inline QStringList bootloaderLines(const QString &serial, int devnum, const QString &path)
{
    const QStringList names = {
        "@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg",
        "@Option Bytes  /0x1FFFC000/01*016 e",
        "@OTP Memory /0x1FFF7800/01*512 e,01*016 e",
        "@Device Feature/0xFFFF0000/01*004 e",
    };
    QStringList lines;
    for (int alt = 3; alt >= 0; --alt) {
        lines << QStringLiteral("Found DFU: [0483:df11] ver=2200, devnum=%1, cfg=1, intf=0, path=\"%2\", alt=%3, "
                                "name=\"%4\", serial=\"%5\"")
                     .arg(devnum)
                     .arg(path)
                     .arg(alt)
                     .arg(names.at(alt), serial);
    }
    return lines;
}

// End of the last STM32F4 flash sector that an image of this size touches.
inline int endOfSectors(int size)
{
    if (size <= 4 * sector16k)
        return (size + sector16k - 1) / sector16k * sector16k;
    if (size <= sector128k)
        return sector128k;
    return (size + sector128k - 1) / sector128k * sector128k;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QStringList foundLines(const QStringList &output)
{
    return output.filter(QRegularExpression(QStringLiteral("^Found ")));
}

} // namespace fixture

Q_DECLARE_METATYPE(fixture::Condition)
