#include "base/workfiles.h"
#include "device/otpinfo.h"
#include "dfu/dfulist.h"
#include "dfu/dfuoperations.h"
#include "dfu/filecompare.h"
#include "dfu/simulator.h"

#include "dfutestsupport.h"
#include "messagecapture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

// The simulator script run the way the tool runs it, in fast mode, from a folder whose
// path has spaces, with its device in such a folder too.
class TestSimulatorScript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void preparedDevices_data();
    void preparedDevices();
    void downloadThroughPreparedDevices_data();
    void downloadThroughPreparedDevices();
    void deviceIsAwayWhileRestarting();
    void downloadErasesOnlyTheSectorsItTouches();
    void uploadsWriteTheRequestedLength_data();
    void uploadsWriteTheRequestedLength();
    void uploadRefusesAnExistingFile();
    void listLinesHaveTheFormOfDfuUtil();
    void downloadReportsLikeDfuUtil();
    void unknownConfigurationKeepsTheDevice();

private:
    OTP_Info readOtp(int *exitCode);

    QTemporaryDir root;
    QString script;
    QString firmware;
    std::optional<DfuSettingsGuard> guard;
    int stateNumber = 0;
};

void TestSimulatorScript::initTestCase()
{
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("simulator folder")));
    script = root.filePath(QStringLiteral("simulator folder/dfu-util_simulator.sh"));
    QVERIFY(QFile::copy(simulatorScriptPath(QStringLiteral("dfu-util_simulator.sh")), script));
    QVERIFY(makeExecutable(script));

    extractWorkFiles({FirmwareBin}, false);
    firmware = workFilePath(FirmwareBin);
    QCOMPARE(fileSizeOrMinusOne(firmware), 262144);
    qputenv("DFU_UTIL_SIMULATOR_FIRMWARE", firmware.toLocal8Bit());
}

void TestSimulatorScript::init()
{
    guard.emplace();
    setupSimulator(true);
    for (DfuCommandLine &entry : dfuCommandTable)
        entry.program = script;
    const QString state = root.filePath(QStringLiteral("device state %1").arg(++stateNumber));
    qputenv("DFU_UTIL_SIMULATOR_STATE", state.toLocal8Bit());
    qputenv("DFU_UTIL_SIMULATOR_REBOOT_MS", "0");
}

void TestSimulatorScript::cleanup()
{
    guard.reset();
}

void TestSimulatorScript::cleanupTestCase()
{
    qunsetenv("DFU_UTIL_SIMULATOR_STATE");
    qunsetenv("DFU_UTIL_SIMULATOR_FIRMWARE");
    qunsetenv("DFU_UTIL_SIMULATOR_REBOOT_MS");
}

// What the device worker does to read the OTP area.
OTP_Info TestSimulatorScript::readOtp(int *exitCode)
{
    const QString path = workFilePath(UploadedOtp);
    removeFileIfExists(path);
    *exitCode = runDfuCommand(UploadOtp, {path}).exitCode;
    return *exitCode == 0 ? readOtpInfoFile(path) : OTP_Info();
}

void TestSimulatorScript::preparedDevices_data()
{
    QTest::addColumn<QString>("config"); // empty: a state folder never set up
    QTest::addColumn<int>("listStatus");
    QTest::addColumn<int>("serialCount");
    QTest::addColumn<bool>("otpRead");
    QTest::addColumn<int>("otpType");
    QTest::addColumn<bool>("otpBlank");
    QTest::addColumn<bool>("fwValid");
    QTest::addColumn<int>("fwType");
    QTest::addColumn<QString>("fwRevision");
    QTest::addColumn<bool>("matchesCarried");

    QTest::addRow("fresh state") << "" << 0 << 1 << true << 140 << false << true << 140 << "D2" << false;
    QTest::addRow("none") << "none" << 1 << 0 << false << 0 << false << false << 0 << "" << false;
    QTest::addRow("old_firmware") << "old_firmware" << 0 << 1 << true << 140 << false << true << 140 << "D2" << false;
    QTest::addRow("current_firmware") << "current_firmware" << 0 << 1 << true << 140 << false << true << 140 << "D3"
                                      << true;
    QTest::addRow("blank_otp") << "blank_otp" << 0 << 1 << true << 0 << true << true << 140 << "D2" << false;
    QTest::addRow("other_product") << "other_product" << 0 << 1 << true << 30 << false << true << 30 << "F4" << false;
    QTest::addRow("unknown_type") << "unknown_type" << 0 << 1 << true << 0 << false << true << 254 << "X1" << false;
    QTest::addRow("type_mismatch") << "type_mismatch" << 0 << 1 << true << 140 << false << true << 43 << "B5" << false;
    QTest::addRow("erased_flash") << "erased_flash" << 0 << 1 << true << 140 << false << false << 0 << "" << false;
    QTest::addRow("two_devices") << "two_devices" << 1 << 2 << false << 0 << false << false << 0 << "" << false;
    QTest::addRow("incomplete_device") << "incomplete_device" << 1 << 1 << true << 140 << false << true << 140 << "D2"
                                       << false;
    QTest::addRow("no_access") << "no_access" << 1 << 0 << false << 0 << false << false << 0 << "" << false;
    QTest::addRow("otp_read_fails") << "otp_read_fails" << 0 << 1 << false << 0 << false << true << 140 << "D2"
                                    << false;
    QTest::addRow("download_fails") << "download_fails" << 0 << 1 << true << 140 << false << true << 140 << "D2"
                                    << false;
    QTest::addRow("verify_differs") << "verify_differs" << 0 << 1 << true << 140 << false << true << 140 << "D2"
                                    << false;
    // Listed, but never as a device; the memory itself still answers.
    QTest::addRow("text_serial") << "text_serial" << 1 << 0 << true << 140 << false << true << 140 << "D2" << false;
}

// Each prepared device as the device worker reads it.
void TestSimulatorScript::preparedDevices()
{
    QFETCH(QString, config);
    QFETCH(int, listStatus);
    QFETCH(int, serialCount);
    QFETCH(bool, otpRead);
    QFETCH(int, otpType);
    QFETCH(bool, otpBlank);
    QFETCH(bool, fwValid);
    QFETCH(int, fwType);
    QFETCH(QString, fwRevision);
    QFETCH(bool, matchesCarried);

    MessageCapture capture;
    if (!config.isEmpty())
        QCOMPARE(setupSimulationConfig(config), 0);

    const DfuDeviceList list = listDfuDevices();
    QCOMPARE(list.status, listStatus);
    QCOMPARE(list.serials.size(), serialCount);

    int otpExitCode = -2;
    const OTP_Info otp = readOtp(&otpExitCode);
    QCOMPARE(otpExitCode == 0, otpRead);
    if (otpRead) {
        QCOMPARE(int(otp.product.type), otpType);
        QCOMPARE(otp.blank, otpBlank);
    }

    const FW_Info fw = readFirmwareInfoFromDevice();
    QCOMPARE(fw.valid, fwValid);
    QCOMPARE(int(fw.product.type), fwType);
    QCOMPARE(fw.revision, fwRevision);

    QCOMPARE(verifyFirmware(firmware, workFilePath(UploadedFw)), matchesCarried);
}

void TestSimulatorScript::downloadThroughPreparedDevices_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<QString>("revisionAfter");
    QTest::addColumn<bool>("verifiedAfter");

    for (const char *config : {"old_firmware", "current_firmware", "blank_otp", "other_product", "unknown_type",
                               "type_mismatch", "erased_flash", "incomplete_device", "otp_read_fails"})
        QTest::addRow("%s", config) << config << true << "D3" << true;
    QTest::addRow("download_fails") << "download_fails" << false << "D2" << false;
    QTest::addRow("verify_differs") << "verify_differs" << true << "D3" << false;
    QTest::addRow("two_devices") << "two_devices" << false << "" << false;
    QTest::addRow("no_access") << "no_access" << false << "" << false;
    QTest::addRow("none") << "none" << false << "" << false;
}

// The device after the worker wrote the carried firmware: what a new reading and the
// verification find.
void TestSimulatorScript::downloadThroughPreparedDevices()
{
    QFETCH(QString, config);
    QFETCH(bool, downloaded);
    QFETCH(QString, revisionAfter);
    QFETCH(bool, verifiedAfter);

    MessageCapture capture;
    QCOMPARE(setupSimulationConfig(config), 0);
    QCOMPARE(downloadFirmware(firmware) == 0, downloaded);
    QCOMPARE(readFirmwareInfoFromDevice().revision, revisionAfter);
    QCOMPARE(verifyFirmware(firmware, workFilePath(UploadedFw)), verifiedAfter);
}

void TestSimulatorScript::deviceIsAwayWhileRestarting()
{
    // Ample time to list while the device is away, whatever the load on the machine.
    qputenv("DFU_UTIL_SIMULATOR_REBOOT_MS", "4000");
    MessageCapture capture;
    QCOMPARE(setupSimulationConfig(QStringLiteral("old_firmware")), 0);
    const QStringList serials = listDfuDevices().serials;
    QCOMPARE(serials.size(), 1);

    QCOMPARE(downloadFirmware(firmware), 0);
    const DfuDeviceList away = listDfuDevices();
    QCOMPARE(away.status, 1);
    QCOMPARE(away.serials, QStringList());
    QVERIFY(readFirmwareInfoFromDevice().revision.isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(listDfuDevices().serials, serials, 20000);
    QCOMPARE(listDfuDevices().status, 0);
    QCOMPARE(readFirmwareInfoFromDevice().revision, QStringLiteral("D3"));
}

void TestSimulatorScript::downloadErasesOnlyTheSectorsItTouches()
{
    MessageCapture capture;
    QCOMPARE(setupSimulationConfig(QStringLiteral("old_firmware")), 0);
    const QString before = root.filePath(QStringLiteral("flash before.bin"));
    const QString after = root.filePath(QStringLiteral("flash after.bin"));
    QCOMPARE(uploadFirmware(before, 65536), 0);

    // 20000 bytes reach into the second 16 KiB sector; the others keep the old firmware.
    const QByteArray image = fileBytes(firmware).left(20000);
    const QString imagePath = root.filePath(QStringLiteral("short image.bin"));
    QVERIFY(writeFile(imagePath, image));
    QCOMPARE(downloadFirmware(imagePath), 0);
    QCOMPARE(uploadFirmware(after, 65536), 0);

    const QByteArray flash = fileBytes(after);
    QCOMPARE(flash.size(), 65536);
    QCOMPARE(flash.left(20000), image);
    QCOMPARE(flash.mid(20000, 32768 - 20000), QByteArray(32768 - 20000, '\xff'));
    QCOMPARE(flash.mid(32768), fileBytes(before).mid(32768));
}

void TestSimulatorScript::uploadsWriteTheRequestedLength_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("erasedFrom"); // every byte from there on reads 0xFF

    QTest::addRow("erased flash") << "erased_flash" << 4096 << 0;
    QTest::addRow("past the end of the stored firmware") << "old_firmware" << 70000 << 65536;
    QTest::addRow("one byte") << "old_firmware" << 1 << 1;
}

void TestSimulatorScript::uploadsWriteTheRequestedLength()
{
    QFETCH(QString, config);
    QFETCH(int, length);
    QFETCH(int, erasedFrom);

    MessageCapture capture;
    QCOMPARE(setupSimulationConfig(config), 0);
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("read back")));
    const QString target = root.filePath(QStringLiteral("read back/uploaded FW.bin"));
    QCOMPARE(uploadFirmware(target, length), 0);
    const QByteArray bytes = fileBytes(target);
    QCOMPARE(bytes.size(), length);
    QCOMPARE(bytes.mid(erasedFrom), QByteArray(length - erasedFrom, '\xff'));
    if (erasedFrom > 0)
        QVERIFY(bytes.left(erasedFrom) != QByteArray(erasedFrom, '\xff'));
}

// Like dfu-util 0.11, which never overwrites an upload target.
void TestSimulatorScript::uploadRefusesAnExistingFile()
{
    const QString path = workFilePath(UploadedOtp);
    QVERIFY(writeFile(path, "earlier"));
    MessageCapture capture;
    const DfuRunResult result = runDfuCommand(UploadOtp, {path});
    QVERIFY(result.exitCode != 0);
    QCOMPARE(fileBytes(path), QByteArray("earlier"));
    removeFileIfExists(path);
}

void TestSimulatorScript::listLinesHaveTheFormOfDfuUtil()
{
    const QRegularExpression line(QStringLiteral(
        "^Found DFU: \\[0483:df11\\] ver=2200, devnum=\\d+, cfg=1, intf=0, path=\"\\d+-\\d+(\\.\\d+)*\", "
        "alt=(\\d), name=\"@[^\"]+\", serial=\"[0-9A-F]{12}\"$"));
    MessageCapture capture;
    QStringList lines = runDfuCommand(List).output.split('\n');
    QCOMPARE(lines.mid(0, 7), expectedDfuUtilVersionText().split('\n').mid(0, 7));
    lines = lines.mid(7);
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QRegularExpressionMatch match = line.match(lines.at(i));
        QVERIFY2(match.hasMatch(), qPrintable(lines.at(i)));
        QCOMPARE(match.captured(2).toInt(), 3 - i);
    }
    QVERIFY(lines.at(0).contains(QStringLiteral("name=\"@Device Feature/0xFFFF0000/01*004 e\"")));
    QVERIFY(lines.at(2).contains(QStringLiteral("name=\"@Option Bytes  /0x1FFFC000/01*016 e\"")));
}

void TestSimulatorScript::downloadReportsLikeDfuUtil()
{
    MessageCapture capture;
    const DfuRunResult result = runDfuCommand(DownloadFw, {firmware});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.output.startsWith(expectedDfuUtilVersionText()));
    QVERIFY(result.output.contains(
        QStringLiteral("\rErase   \t[=========================] 100%       262144 bytes\nErase    done.\n")));
    QVERIFY(result.output.contains(
        QStringLiteral("\rDownload\t[=========================] 100%       262144 bytes\nDownload done.\n")));
    QVERIFY(result.output.endsWith(QStringLiteral("File downloaded successfully\nSubmitting leave request...\n"
                                                  "Transitioning to dfuMANIFEST state\n")));
}

void TestSimulatorScript::unknownConfigurationKeepsTheDevice()
{
    MessageCapture capture;
    QCOMPARE(setupSimulationConfig(QStringLiteral("current_firmware")), 0);
    QVERIFY(setupSimulationConfig(QStringLiteral("newest_firmware")) != 0);
    QCOMPARE(readFirmwareInfoFromDevice().revision, QStringLiteral("D3"));
}

QTEST_GUILESS_MAIN(TestSimulatorScript)

#include "test_simulator_script.moc"
