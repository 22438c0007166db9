#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What a freshly prepared emulated device holds.
struct EmulatedDevice
{
    QString serial = QStringLiteral("377936813435");
    int otpProductType = 140; // -1: a blank OTP area
    QByteArray firmware;      // installed from 0x08000000; empty: erased flash
    bool plugged = true;
};

// The test side of an emulated bootloader's state directory: prepares a device, flips
// its fault switches, plugs and unplugs it, and reads back what dfu-util left in it.
class EmulatorState
{
public:
    enum Switch {
        OtpStalls,                 // every read of the OTP area stalls
        UnplugAfterDownloadBlocks, // value: data blocks written before the cable goes
        UnplugAfterUploadBlocks,   // value: data blocks read before the cable goes
        EraseMs,                   // value: milliseconds one sector erase takes
        RealisticTiming,           // erase, programming and transfers take as long as on a product
        ReplugDelayMs,             // value: milliseconds from leaving DFU mode to coming back
        SecondDevice,              // value: serial of a second bootloader on the bus
        NoAccess,                  // value: the libusb error opening fails with (empty: the platform's)
        StopsAnswering,            // every control transfer waits until the switch is cleared
    };

    explicit EmulatorState(const QString &directory);

    QString directory() const { return root; }

    // Starts the directory afresh: no switches, no recorded errors.
    bool prepare(const EmulatedDevice &device) const;

    bool setSwitch(Switch which, const QString &value = QString()) const;
    void clearSwitch(Switch which) const;
    static QString switchName(Switch which);
    static bool switchByName(const QString &name, Switch &which);

    // A new enumeration, showing on the bus from afterMs on.
    bool plug(int afterMs = 0) const;
    void unplug() const;
    bool isPlugged() const;

    QByteArray flash() const;
    QByteArray otp() const;
    QStringList errors() const;

    // Makes a process load the emulator from libraryDirectory, with this state.
    void addTo(QProcessEnvironment &environment, const QString &libraryDirectory) const;

    // 512 bytes of OTP data and 16 lock bytes, with one record in block 0 (locked) when
    // productType is 0..255, all erased when it is -1.
    static QByteArray otpImage(int productType);
    // A firmware image of another build than the carried one; empty if it cannot be laid out.
    static QByteArray firmwareImage(int productType, const QString &revision, int size);

private:
    QString filePath(const char *name) const;
    bool writeFile(const char *name, const QByteArray &bytes) const;
    QByteArray readFile(const char *name) const;

    QString root;
};
