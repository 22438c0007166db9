// The tool's device operations, with their own command lines and parsing, against the
// emulated bootloader through the carried dfu-util.
#include "emulatedbootloaderfixture.h"

#include "base/workfiles.h"
#include "device/otpinfo.h"
#include "dfu/dfulist.h"
#include "dfu/dfuoperations.h"
#include "dfu/dfurunner.h"
#include "realdevicefixtures.h"

#include <QtTest>

using namespace fixture;

class TestDeviceOperations : public EmulatedBootloaderFixture
{
    Q_OBJECT

private slots:
    void listDfuDevicesSeesTheBootloader_data();
    void listDfuDevicesSeesTheBootloader();
    void otpUploadReadsTheArea_data();
    void otpUploadReadsTheArea();
    void firmwareInfoFromDevice_data();
    void firmwareInfoFromDevice();
    void uploadFirmwareReadsTheFlash_data();
    void uploadFirmwareReadsTheFlash();
    void downloadedFirmwarePassesVerification();
    void verificationFails_data();
    void verificationFails();
};

void TestDeviceOperations::listDfuDevicesSeesTheBootloader_data()
{
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("serials");

    QTest::addRow("one bootloader") << Condition::Plugged << 0 << QStringList{deviceSerial};
    QTest::addRow("unplugged") << Condition::Unplugged << 1 << QStringList();
    QTest::addRow("not back on the bus yet") << Condition::NotBackYet << 1 << QStringList();
    QTest::addRow("two bootloaders") << Condition::SecondDevice << 1 << QStringList{secondSerial, deviceSerial};
    QTest::addRow("no permission") << Condition::NoAccess << 1 << QStringList();
}

void TestDeviceOperations::listDfuDevicesSeesTheBootloader()
{
    QFETCH(Condition, condition);
    QFETCH(int, status);
    QFETCH(QStringList, serials);

    apply(*state, condition);
    const DfuDeviceList list = listDfuDevices();

    QCOMPARE(list.status, status);
    QCOMPARE(list.serials, serials);
    QCOMPARE(state->errors(), QStringList());
}

void TestDeviceOperations::otpUploadReadsTheArea_data()
{
    QTest::addColumn<int>("otpType");
    QTest::addColumn<int>("decodedType");
    QTest::addColumn<bool>("blank");

    QTest::addRow("record of the carried product") << 140 << 140 << false;
    QTest::addRow("record of another product") << 43 << 43 << false;
    QTest::addRow("blank area") << -1 << 0 << true;
}

void TestDeviceOperations::otpUploadReadsTheArea()
{
    QFETCH(int, otpType);
    QFETCH(int, decodedType);
    QFETCH(bool, blank);
    EmulatedDevice device;
    device.otpProductType = otpType;
    QVERIFY(state->prepare(device));
    const QString target = workFilePath(UploadedOtp);
    removeFileIfExists(target);

    const DfuRunResult run = runDfuCommand(UploadOtp, {target});

    QCOMPARE(run.exitCode, 0);
    QVERIFY(readFile(target) == state->otp().left(512));
    const OTP_Info otp = readOtpInfoFile(target);
    QCOMPARE(int(otp.product.type), decodedType);
    QCOMPARE(otp.blank, blank);
    QCOMPARE(state->errors(), QStringList());
}

void TestDeviceOperations::firmwareInfoFromDevice_data()
{
    QTest::addColumn<QByteArray>("installed");
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("revision");

    QTest::addRow("older firmware") << EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024)
                                    << Condition::Plugged << true << QStringLiteral("D2");
    QTest::addRow("carried firmware") << firmware << Condition::Plugged << true << QStringLiteral("D3");
    QTest::addRow("erased flash") << QByteArray() << Condition::Plugged << false << QString();
    QTest::addRow("no device") << firmware << Condition::Unplugged << false << QString();
}

void TestDeviceOperations::firmwareInfoFromDevice()
{
    QFETCH(QByteArray, installed);
    QFETCH(Condition, condition);
    QFETCH(bool, valid);
    QFETCH(QString, revision);
    EmulatedDevice device;
    device.firmware = installed;
    QVERIFY(state->prepare(device));
    apply(*state, condition);

    const FW_Info info = readFirmwareInfoFromDevice();

    QCOMPARE(info.valid, valid);
    QCOMPARE(info.revision, revision);
    if (valid)
        QVERIFY(readFile(workFilePath(UploadedFwInfo)) == installed.left(2048));
    QCOMPARE(state->errors(), QStringList());
}

void TestDeviceOperations::uploadFirmwareReadsTheFlash_data()
{
    QTest::addColumn<int>("length");

    QTest::addRow("one block") << 2048;
    QTest::addRow("length between blocks") << 5000;
    QTest::addRow("carried image length") << int(firmware.size());
}

void TestDeviceOperations::uploadFirmwareReadsTheFlash()
{
    QFETCH(int, length);
    const QString target = workFilePath(UploadedFw);

    QCOMPARE(uploadFirmware(target, length), 0);

    QVERIFY(readFile(target) == state->flash().left(length));
    QCOMPARE(state->errors(), QStringList());
}

void TestDeviceOperations::downloadedFirmwarePassesVerification()
{
    state->setSwitch(EmulatorState::ReplugDelayMs, QStringLiteral("3600000"));

    QCOMPARE(downloadFirmware(workFilePath(FirmwareBin)), 0);

    QVERIFY(state->flash().left(firmware.size()) == firmware);
    // The download ends with the device leaving DFU mode to start the new firmware.
    QVERIFY(!state->isPlugged());
    QCOMPARE(listDfuDevices().status, 1);
    QVERIFY(state->plug());
    QCOMPARE(listDfuDevices().status, 0);
    QVERIFY(verifyFirmware(workFilePath(FirmwareBin), workFilePath(UploadedFw)));
    QCOMPARE(state->errors(), QStringList());
}

void TestDeviceOperations::verificationFails_data()
{
    QTest::addColumn<Condition>("condition");

    QTest::addRow("older firmware installed") << Condition::Plugged;
    QTest::addRow("device leaves the bus during read-back") << Condition::LeavesDuringUpload;
    QTest::addRow("no device") << Condition::Unplugged;
}

void TestDeviceOperations::verificationFails()
{
    QFETCH(Condition, condition);
    // A flash that matches the carried image up to where the device goes: only a complete
    // read-back may pass.
    EmulatedDevice device;
    device.firmware = condition == Condition::Plugged
                          ? EmulatorState::firmwareImage(140, QStringLiteral("D2"), firmware.size())
                          : firmware;
    QVERIFY(state->prepare(device));
    apply(*state, condition);

    QVERIFY(!verifyFirmware(workFilePath(FirmwareBin), workFilePath(UploadedFw)));
    QCOMPARE(state->errors(), QStringList());
}

QTEST_GUILESS_MAIN(TestDeviceOperations)

#include "test_device_operations.moc"
