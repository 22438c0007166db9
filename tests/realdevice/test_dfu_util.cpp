// The carried dfu-util run directly with the tool's command lines and some it must not use.
#include "emulatedbootloaderfixture.h"

#include "base/workfiles.h"
#include "realdevicefixtures.h"

#include <QtTest>

using namespace fixture;

class TestDfuUtil : public EmulatedBootloaderFixture
{
    Q_OBJECT

private slots:
    void listing_data();
    void listing();
    void wedgedDeviceHoldsTheTransfer();
    void upload_data();
    void upload();
    void download_data();
    void download();
    void downloadMakesTheDeviceLeaveTheBus();
    void deviceComesBackAfterTheReplugDelay();
    void pollTimeoutsFollowTheTiming_data();
    void pollTimeoutsFollowTheTiming();
    void faults_data();
    void faults();
    void interruptedDownloadCanBeRetried();
    void refusedRequests_data();
    void refusedRequests();
};

void TestDfuUtil::listing_data()
{
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<QStringList>("expectedLines");
    QTest::addColumn<QStringList>("expectedErrors");

    const QStringList device = bootloaderLines(deviceSerial, 7, QStringLiteral("1-2"));
    QTest::addRow("one bootloader") << Condition::Plugged << device << QStringList();
    QTest::addRow("unplugged") << Condition::Unplugged << QStringList() << QStringList();
    QTest::addRow("not back on the bus yet") << Condition::NotBackYet << QStringList() << QStringList();
    QTest::addRow("two bootloaders") << Condition::SecondDevice
                                     << bootloaderLines(secondSerial, 8, QStringLiteral("1-3")) + device
                                     << QStringList();
    QTest::addRow("no permission")
        << Condition::NoAccess << QStringList()
        << QStringList{"dfu-util: Cannot open DFU device 0483:df11 found on devnum 7 (LIBUSB_ERROR_ACCESS)"};
    QTest::addRow("no driver")
        << Condition::NoDriver << QStringList()
        << QStringList{"dfu-util: Cannot open DFU device 0483:df11 found on devnum 7 (LIBUSB_ERROR_NOT_SUPPORTED)"};
}

// A device that stops answering holds dfu-util in its transfer until it answers again.
void TestDfuUtil::wedgedDeviceHoldsTheTransfer()
{
    QVERIFY(state->setSwitch(EmulatorState::StopsAnswering));
    QProcess process;
    process.setWorkingDirectory(temporary->path());
    process.start(dfuUtilPath(), {"-d", "0483", "-l"});
    QVERIFY(process.waitForStarted());
    // A listing that is answered takes some tens of milliseconds.
    QVERIFY(!process.waitForFinished(2000));

    state->clearSwitch(EmulatorState::StopsAnswering);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QStringList out = QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(foundLines(out), bootloaderLines(deviceSerial, 7, QStringLiteral("1-2")));
    QCOMPARE(state->errors(), QStringList());
}

void TestDfuUtil::listing()
{
    QFETCH(Condition, condition);
    QFETCH(QStringList, expectedLines);
    QFETCH(QStringList, expectedErrors);

    apply(*state, condition);
    const DfuUtilRun run = runDfuUtil({"-d", "0483", "-l"});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(foundLines(run.out), expectedLines);
    QCOMPARE(run.err, expectedErrors);
    QCOMPARE(state->errors(), QStringList());
}

void TestDfuUtil::upload_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fromOtp");
    QTest::addColumn<int>("length");

    QTest::addRow("OTP area") << uploadOtp() << true << 512;
    QTest::addRow("firmware info block") << uploadFwInfo() << false << 2048;
    QTest::addRow("one byte") << uploadFw(1) << false << 1;
    QTest::addRow("length between blocks") << uploadFw(5000) << false << 5000;
    QTest::addRow("carried image length") << uploadFw(256 * 1024) << false << 256 * 1024;
    QTest::addRow("whole flash") << uploadFw(1024 * 1024) << false << 1024 * 1024;
}

void TestDfuUtil::upload()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fromOtp);
    QFETCH(int, length);

    const DfuUtilRun run = runDfuUtil(arguments);

    QCOMPARE(run.exitCode, 0);
    const QByteArray memory = fromOtp ? state->otp() : state->flash();
    QCOMPARE(readFile(workPath(QStringLiteral("uploaded.bin"))), memory.left(length));
    QCOMPARE(state->errors(), QStringList());
}

void TestDfuUtil::download_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QByteArray>("installed");

    const QByteArray older = EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024);
    const QByteArray full(1024 * 1024, char(0x5A));
    QTest::addRow("carried image over older firmware") << firmware << older;
    QTest::addRow("carried image over a full flash") << firmware << full;
    QTest::addRow("carried image onto erased flash") << firmware << QByteArray();
    QTest::addRow("image ending in the first 16 KiB sector")
        << EmulatorState::firmwareImage(140, QStringLiteral("D4"), 10 * 1024) << full;
    QTest::addRow("image ending in the 64 KiB sector")
        << EmulatorState::firmwareImage(140, QStringLiteral("D4"), 70 * 1024) << full;
}

void TestDfuUtil::download()
{
    QFETCH(QByteArray, image);
    QFETCH(QByteArray, installed);
    EmulatedDevice device;
    device.firmware = installed;
    QVERIFY(state->prepare(device));
    QVERIFY(writeFile(workPath(QStringLiteral("image.bin")), image));

    const DfuUtilRun run = runDfuUtil(downloadFw(QStringLiteral("image.bin")));

    QCOMPARE(run.exitCode, 0);
    // The sectors the image touches are erased and written; the others keep their bytes.
    QByteArray expected = installed + QByteArray(1024 * 1024 - installed.size(), char(0xFF));
    expected.replace(0, endOfSectors(image.size()), QByteArray(endOfSectors(image.size()), char(0xFF)));
    expected.replace(0, image.size(), image);
    QVERIFY(state->flash() == expected);
    QCOMPARE(state->errors(), QStringList());
}

void TestDfuUtil::downloadMakesTheDeviceLeaveTheBus()
{
    state->setSwitch(EmulatorState::ReplugDelayMs, QStringLiteral("3600000"));

    const DfuUtilRun run = runDfuUtil(downloadFw());

    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("Transitioning to dfuMANIFEST state")));
    QVERIFY(!state->isPlugged());
    QCOMPARE(foundLines(runDfuUtil({"-d", "0483", "-l"}).out), QStringList());
    QCOMPARE(state->errors(), QStringList());
}

void TestDfuUtil::deviceComesBackAfterTheReplugDelay()
{
    state->setSwitch(EmulatorState::ReplugDelayMs, QStringLiteral("300"));
    QCOMPARE(runDfuUtil(downloadFw()).exitCode, 0);

    QTRY_COMPARE_WITH_TIMEOUT(foundLines(runDfuUtil({"-d", "0483", "-l"}).out).size(), 4, 10000);
    const DfuUtilRun readBack = runDfuUtil(uploadFw(firmware.size()));
    QCOMPARE(readBack.exitCode, 0);
    QVERIFY(readFile(workPath(QStringLiteral("uploaded.bin"))) == firmware);
    QCOMPARE(state->errors(), QStringList());
}

void TestDfuUtil::pollTimeoutsFollowTheTiming_data()
{
    QTest::addColumn<QString>("eraseMs");
    QTest::addColumn<bool>("realistic");
    QTest::addColumn<int>("smallSectorMs");  // each 16 KiB sector
    QTest::addColumn<int>("mediumSectorMs"); // the 64 KiB sector
    QTest::addColumn<int>("largeSectorMs");  // each 128 KiB sector

    QTest::addRow("configured erase time") << "70" << false << 70 << 70 << 70;
    // Typical STM32F405/407 times at x32 parallelism.
    QTest::addRow("realistic timing") << "" << true << 250 << 550 << 1000;
    QTest::addRow("configured erase time wins over realistic timing") << "70" << true << 70 << 70 << 70;
}

void TestDfuUtil::pollTimeoutsFollowTheTiming()
{
    QFETCH(QString, eraseMs);
    QFETCH(bool, realistic);
    QFETCH(int, smallSectorMs);
    QFETCH(int, mediumSectorMs);
    QFETCH(int, largeSectorMs);
    if (!eraseMs.isEmpty())
        QVERIFY(state->setSwitch(EmulatorState::EraseMs, eraseMs));
    if (realistic)
        QVERIFY(state->setSwitch(EmulatorState::RealisticTiming));

    const DfuUtilRun run = runDfuUtil(QStringList{"-v", "-v"} + downloadFw());

    QCOMPARE(run.exitCode, 0);
    // One poll time-out per erased sector; the 128 KiB sectors count from 0x08020000.
    // dfu-util does not show those of the written blocks.
    QMap<int, int> expected;
    expected[smallSectorMs] += 4;
    expected[mediumSectorMs] += 1;
    expected[largeSectorMs] += (endOfSectors(firmware.size()) - sector128k) / sector128k;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(run.err.filter(QStringLiteral("Poll timeout %1 ms").arg(it.key())).size(), it.value());
    QCOMPARE(state->errors(), QStringList());
}

void TestDfuUtil::faults_data()
{
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expectedError");
    QTest::addColumn<int>("uploadLength");

    const QString noDevice = QStringLiteral("dfu-util: No DFU capable USB device available");
    QTest::addRow("no device") << Condition::Unplugged << uploadOtp() << noDevice << 512;
    QTest::addRow("device not back yet") << Condition::NotBackYet << uploadFwInfo() << noDevice << 2048;
    QTest::addRow("no permission")
        << Condition::NoAccess << uploadOtp()
        << QStringLiteral("dfu-util: Cannot open DFU device 0483:df11 found on devnum 7 (LIBUSB_ERROR_ACCESS)") << 512;
    QTest::addRow("two devices") << Condition::SecondDevice << uploadOtp()
                                 << QStringLiteral("dfu-util: More than one DFU capable USB device found! Try "
                                                   "`--list' and specify the serial number or disconnect all but "
                                                   "one device")
                                 << 512;
    QTest::addRow("OTP read stalls")
        << Condition::OtpStalls << uploadOtp()
        << QStringLiteral("dfu-util: dfuse_upload: libusb_control_transfer returned -9 (LIBUSB_ERROR_PIPE)") << 512;
    QTest::addRow("leaves the bus during read-back")
        << Condition::LeavesDuringUpload << uploadFw(256 * 1024)
        << QStringLiteral("dfu-util: dfuse_upload: libusb_control_transfer returned -4 (LIBUSB_ERROR_NO_DEVICE)")
        << 256 * 1024;
    QTest::addRow("leaves the bus during download")
        << Condition::LeavesDuringDownload << downloadFw()
        << QStringLiteral("dfu-util: Error during download get_status") << 0;
}

void TestDfuUtil::faults()
{
    QFETCH(Condition, condition);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expectedError);
    QFETCH(int, uploadLength);

    apply(*state, condition);
    const DfuUtilRun run = runDfuUtil(arguments);

    QCOMPARE(run.exitCode, 74);
    QVERIFY2(run.err.contains(expectedError), qPrintable(run.err.join('\n')));
    if (uploadLength > 0)
        QVERIFY(readFile(workPath(QStringLiteral("uploaded.bin"))).size() < uploadLength);
    // A configured fault is the device's doing, not a wrong request.
    QCOMPARE(state->errors(), QStringList());
}

void TestDfuUtil::interruptedDownloadCanBeRetried()
{
    apply(*state, Condition::LeavesDuringDownload);
    QCOMPARE(runDfuUtil(downloadFw()).exitCode, 74);

    QVERIFY(!state->isPlugged());
    const int written = 20 * 2048;
    const QByteArray flash = state->flash();
    QVERIFY(flash.left(written) == firmware.left(written));
    QVERIFY(flash.mid(written, endOfSectors(firmware.size()) - written)
            == QByteArray(endOfSectors(firmware.size()) - written, char(0xFF)));

    QVERIFY(state->plug());
    QCOMPARE(runDfuUtil(downloadFw()).exitCode, 0);
    QVERIFY(state->flash().left(firmware.size()) == firmware);
    QCOMPARE(state->errors(), QStringList());
}

void TestDfuUtil::refusedRequests_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expectedErrors");

    QTest::addRow("read past the end of flash")
        << QStringList{"-d", "0483", "-a", "0", "-s", "0x080FF800:4096", "-U", "uploaded.bin"}
        << QStringList{"read of 2048 bytes at 0x08100000 outside Internal Flash"};
    QTest::addRow("OTP address on the flash setting")
        << QStringList{"-d", "0483", "-a", "0", "-s", "0x1FFF7800:force:512", "-U", "uploaded.bin"}
        << QStringList{"set address 0x1FFF7800 outside Internal Flash"};
    QTest::addRow("write over the programmed OTP record")
        << QStringList{"-d", "0483", "-a", "2", "-s", "0x1FFF7800", "-D", "otp-record.bin"}
        << QStringList{"write to unerased byte at 0x1FFF7800"};
    QTest::addRow("image beyond the OTP area")
        << QStringList{"-d", "0483", "-a", "2", "-s", "0x1FFF7800:force", "-D", "firmware.bin"}
        << QStringList{"write of 2048 bytes at 0x1FFF7800 outside writable OTP Memory"};
    QTest::addRow("read unprotect") << QStringList{"-d", "0483",        "-a", "0", "-s", "0x08000000:force:unprotect",
                                                   "-D", "firmware.bin"}
                                    << QStringList{"read unprotect is not emulated"};
    QTest::addRow("reset after the upload")
        << QStringList{"-d", "0483", "-a", "2", "-s", "0x1FFF7800:512", "-R", "-U", "uploaded.bin"}
        << QStringList{"host-to-device DETACH, which a bootloader in DFU mode does not take",
                       "USB reset of the bootloader is not emulated"};
}

void TestDfuUtil::refusedRequests()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expectedErrors);
    const QByteArray flashBefore = state->flash();
    const QByteArray otpBefore = state->otp();

    const DfuUtilRun run = runDfuUtil(arguments);

    QVERIFY(run.exitCode != 0);
    QCOMPARE(state->errors(), expectedErrors);
    QVERIFY(state->flash() == flashBefore);
    QVERIFY(state->otp() == otpBefore);
}

QTEST_GUILESS_MAIN(TestDfuUtil)

#include "test_dfu_util.moc"
