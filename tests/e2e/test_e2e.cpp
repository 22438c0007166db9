#include "emulatorstate.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

const QString appBinary = QStringLiteral(UPGRADE_APP_BINARY);

// The install button's centre in window coordinates at 96 DPI (the X server runs at 96 DPI).
const QPoint installButtonCentre(207 + 125, 417 + 20);

const int startTimeoutMs = 30000;
const int upgradeTimeoutMs = 120000;

QString infoLine(const QString &text)
{
    return QStringLiteral("Info: %1 ((null):0, (null))").arg(text);
}

QString enteredLine(const QString &state)
{
    return QStringLiteral("Debug: \"SM_B: entered %1\"").arg(state);
}

const QString buttonEnabled = infoLine(QStringLiteral("MainWindow downloadMode: setEnabled true"));
const QString upgradeOffered = enteredLine(QStringLiteral("B2: Conn. to (DFU-SE) dev. with diff. FW rev."));
const QString upgrading = enteredLine(QStringLiteral("B3: Upgrading FW"));
const QString verifying = enteredLine(QStringLiteral("B4: Uploading and verifying FW"));
const QString matches = enteredLine(QStringLiteral("B6: FW in dev. matches"));
const QString differs = enteredLine(QStringLiteral("B7: FW in dev. differs"));
const QString refused = enteredLine(QStringLiteral("B8: Invalid (DFU-SE) dev. conn."));
const QString noDevice = enteredLine(QStringLiteral("B1: No (DFU-SE) dev. conn."));

QByteArray carriedFirmware()
{
    QFile file(QStringLiteral(UPGRADE_GENERATED_DIR "/firmware.bin"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class StopPath { Sigterm, QuitKeyThenSigterm, CloseWindow, QuitKeyThenCloseWindow };

// The process ids the simulator's hanging runs recorded in their state folder.
QList<pid_t> hungPids(const QString &stateFolder)
{
    QFile file(stateFolder + QStringLiteral("/hung.pid"));
    QList<pid_t> pids;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                pids << pid_t(line.toLongLong());
        }
    }
    return pids;
}

bool processIsGone(pid_t pid)
{
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}

QStringList workDirectoriesAtRoot()
{
    return QDir(QStringLiteral("/")).entryList({QStringLiteral("upgrade_*")}, QDir::Dirs);
}


} // namespace

Q_DECLARE_METATYPE(StopPath)

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void simulatorOfferedUpgradeIsInstalled();
    void simulatorCurrentFirmwareIsVerified();
    void simulatorOtherProductIsRefused();
    void quitKeyStopsTheFlowAndTheWindowStays();

    void realDeviceOfferedUpgradeIsInstalled();
    void realDeviceIsNotOffered_data();
    void realDeviceIsNotOffered();
    void realDeviceUnpluggedDuringDownloadIsOfferedAgain();
    void realDeviceThatCannotBeUsedIsNamed_data();
    void realDeviceThatCannotBeUsedIsNamed();

    void stopEndsAHangingRun_data();
    void stopEndsAHangingRun();
    void brokenTemporaryFolder_data();
    void brokenTemporaryFolder();

private:
    QProcessEnvironment simulatorDevice(const QString &config, const QString &folder = QString());
    QProcessEnvironment emulatedDevice(const EmulatorState &state) const;
    // Waits for the offer after `from`, clicks install and follows the flow from B3 to the end of verification.
    int installAndVerify(ToolRun &run, int from, const QString &outcome, const QString &screenshotPrefix);
    void finish(ToolRun &run);

    QTemporaryDir simulatorState;
    QTemporaryDir emulatorStates;
};

void TestEndToEnd::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server; run this test under xvfb-run");
    for (const char *tool : {"xdotool", "import"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
    }
}

QProcessEnvironment TestEndToEnd::simulatorDevice(const QString &config, const QString &folder)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("DFU_UTIL_SIMULATOR_STATE"),
               simulatorState.path() + "/" + (folder.isEmpty() ? config : folder));
    // The up-to-date device holds exactly the carried image.
    env.insert(QStringLiteral("DFU_UTIL_SIMULATOR_FIRMWARE"), QStringLiteral(UPGRADE_GENERATED_DIR "/firmware.bin"));
    QProcess setup;
    QProcessEnvironment setupEnv = QProcessEnvironment::systemEnvironment();
    setupEnv.insert(env);
    setup.setProcessEnvironment(setupEnv);
    setup.start(QStringLiteral(UPGRADE_SIMULATOR_DIR "/dfu-util_simulator.sh"),
                {QStringLiteral("--dfu-util-command"), QStringLiteral("setup_prepared_config"), config});
    setup.waitForFinished();
    if (setup.exitStatus() != QProcess::NormalExit || setup.exitCode() != 0)
        qWarning() << "simulator set-up failed:" << setup.readAllStandardError();
    return env;
}

void TestEndToEnd::finish(ToolRun &run)
{
    QVERIFY(run.terminate());
    QCOMPARE(run.exitCode(), 0);
    QVERIFY2(run.log().contains(infoLine(QStringLiteral("app.exec() returns:  0"))), qPrintable(run.log()));
    QCOMPARE(QDir(run.tempPath()).entryList({QStringLiteral("upgrade_*")}, QDir::Dirs), QStringList());
}

int TestEndToEnd::installAndVerify(ToolRun &run, int from, const QString &outcome, const QString &screenshotPrefix)
{
    int at = run.waitForLog(buttonEnabled, startTimeoutMs, from);
    if (at < 0 || !run.findWindow() || !run.screenshot(screenshotPrefix + "-1-upgrade-offered"))
        return -1;
    if (!run.click(installButtonCentre))
        return -1;
    at = run.waitForLog(infoLine(QStringLiteral("Install clicked")), startTimeoutMs, at);
    at = run.waitForLog(upgrading, startTimeoutMs, qMax(at, 0));
    if (at < 0)
        return -1;
    QTest::qWait(1000);
    run.screenshot(screenshotPrefix + "-2-upgrading");
    at = run.waitForLog(verifying, upgradeTimeoutMs, at);
    at = run.waitForLog(outcome, upgradeTimeoutMs, qMax(at, 0));
    if (at < 0)
        return -1;
    QTest::qWait(500);
    run.screenshot(screenshotPrefix + "-3-verified");
    return at;
}

void TestEndToEnd::simulatorOfferedUpgradeIsInstalled()
{
    ToolRun run(appBinary,
                {QStringLiteral("-s"), QStringLiteral("-l")}, simulatorDevice(QStringLiteral("old_firmware")));
    const int at = run.waitForLog(upgradeOffered, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.log()));
    QVERIFY2(installAndVerify(run, 0, matches, QStringLiteral("simulator")) >= 0, qPrintable(run.log()));
    QVERIFY(run.log().contains(QStringLiteral("Debug: Uploaded FW matches")));
    finish(run);
}

void TestEndToEnd::simulatorCurrentFirmwareIsVerified()
{
    ToolRun run(appBinary,
                {QStringLiteral("-s"), QStringLiteral("-l")}, simulatorDevice(QStringLiteral("current_firmware")));
    const int at = run.waitForLog(enteredLine(QStringLiteral("B6: FW in dev. matches")), upgradeTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.log()));
    QVERIFY(!run.log().contains(enteredLine(QStringLiteral("B3: Upgrading FW"))));
    QVERIFY(run.log().contains(enteredLine(QStringLiteral("B4: Uploading and verifying FW"))));
    QVERIFY(!run.log().contains(buttonEnabled));
    QVERIFY(run.findWindow());
    QTest::qWait(500);
    QVERIFY(run.screenshot(QStringLiteral("simulator-current-firmware-done")));
    finish(run);
}

void TestEndToEnd::simulatorOtherProductIsRefused()
{
    ToolRun run(appBinary,
                {QStringLiteral("-s"), QStringLiteral("-l")}, simulatorDevice(QStringLiteral("other_product")));
    const int at = run.waitForLog(enteredLine(QStringLiteral("B8: Invalid (DFU-SE) dev. conn.")), startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.log()));
    QVERIFY(run.findWindow());
    // A few poll cycles later the button is still disabled and nothing was written.
    QTest::qWait(3000);
    QVERIFY(!run.log().contains(buttonEnabled));
    QVERIFY(!run.log().contains(QStringLiteral("download_FW")));
    QVERIFY(run.screenshot(QStringLiteral("simulator-other-product-refused")));
    finish(run);
}

void TestEndToEnd::quitKeyStopsTheFlowAndTheWindowStays()
{
    ToolRun run(appBinary,
                {QStringLiteral("-s"), QStringLiteral("-l")}, simulatorDevice(QStringLiteral("current_firmware")));
    int at = run.waitForLog(matches, upgradeTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.log()));
    QVERIFY(run.findWindow());
    QVERIFY(run.pressKey(QStringLiteral("q")));

    // The log window's handler is gone first, so the next lines take the default output.
    at = run.waitForLog(QStringLiteral("\nMsg-handler reset\nTrying to stop sm_A\n"), startTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.log().right(1500)));
    QVERIFY(!run.log().contains(QStringLiteral("Oops, SM_A not dead yet")));

    // The window stays open; ending the program still runs the whole shutdown.
    QVERIFY(run.findWindow());
    QVERIFY(run.terminate());
    QCOMPARE(run.exitCode(), 0);
    QVERIFY(run.waitForLog(QStringLiteral("app.exec() returns:  0\nWaiting 2 s before deleting objects\n"), 0, at) >= 0);
    QCOMPARE(QDir(run.tempPath()).entryList({QStringLiteral("upgrade_*")}, QDir::Dirs), QStringList());
}

QProcessEnvironment TestEndToEnd::emulatedDevice(const EmulatorState &state) const
{
    QProcessEnvironment env;
    state.addTo(env, QStringLiteral(STM32_DFU_EMULATOR_DIR));
    return env;
}

void TestEndToEnd::realDeviceOfferedUpgradeIsInstalled()
{
    EmulatorState state(emulatorStates.path() + "/upgrade");
    EmulatedDevice device;
    device.firmware = EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024);
    QVERIFY(state.prepare(device));

    ToolRun run(appBinary, {QStringLiteral("-l")}, emulatedDevice(state));
    const int at = run.waitForLog(upgradeOffered, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.log()));
    QVERIFY2(installAndVerify(run, 0, matches, QStringLiteral("real-device")) >= 0, qPrintable(run.log()));
    finish(run);

    const QByteArray firmware = carriedFirmware();
    QVERIFY(!firmware.isEmpty());
    QVERIFY(state.flash().left(firmware.size()) == firmware);
    QCOMPARE(state.errors(), QStringList());
}

void TestEndToEnd::realDeviceIsNotOffered_data()
{
    QTest::addColumn<int>("otpType");
    QTest::addColumn<int>("firmwareType");
    QTest::addColumn<QString>("decision");

    QTest::addRow("other product") << 43 << 43 << refused;
    // An erased OTP area leaves the product unknown: no install, whatever the firmware says.
    QTest::addRow("blank OTP") << -1 << 140 << QStringLiteral("OTP is blank.");
}

void TestEndToEnd::realDeviceIsNotOffered()
{
    QFETCH(int, otpType);
    QFETCH(int, firmwareType);
    QFETCH(QString, decision);

    EmulatorState state(emulatorStates.path() + "/" + QTest::currentDataTag());
    EmulatedDevice device;
    device.otpProductType = otpType;
    device.firmware = EmulatorState::firmwareImage(firmwareType, QStringLiteral("D2"), 128 * 1024);
    QVERIFY(state.prepare(device));
    const QByteArray flashBefore = state.flash();

    ToolRun run(appBinary, {QStringLiteral("-l")}, emulatedDevice(state));
    const int at = run.waitForLog(decision, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.log()));
    // The device was accepted as connected, and its decision made.
    QVERIFY2(run.waitForLog(QStringLiteral("Debug: \"SM_B: /sig_DeviceConnected\""), startTimeoutMs) >= 0,
             qPrintable(run.log()));
    QVERIFY(run.findWindow());
    // A few poll cycles later the button is still disabled and nothing was written.
    QTest::qWait(3000);
    QVERIFY(!run.log().contains(buttonEnabled));
    QVERIFY(!run.log().contains(upgradeOffered));
    QVERIFY(run.screenshot(QStringLiteral("real-device-not-offered-%1").arg(otpType < 0 ? "blank-otp" : "other-product")));
    finish(run);

    QVERIFY(state.flash() == flashBefore);
    QCOMPARE(state.errors(), QStringList());
}

void TestEndToEnd::realDeviceUnpluggedDuringDownloadIsOfferedAgain()
{
    EmulatorState state(emulatorStates.path() + "/unplug");
    EmulatedDevice device;
    device.firmware = EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024);
    QVERIFY(state.prepare(device));
    // The cable goes after 20 blocks: the head of the image, with its info block, is written.
    QVERIFY(state.setSwitch(EmulatorState::UnplugAfterDownloadBlocks, QStringLiteral("20")));

    ToolRun run(appBinary, {QStringLiteral("-l")}, emulatedDevice(state));
    int at = run.waitForLog(upgradeOffered, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.log()));
    QVERIFY(run.waitForLog(buttonEnabled, startTimeoutMs) >= 0);
    QVERIFY(run.findWindow());
    QVERIFY(run.click(installButtonCentre));
    at = run.waitForLog(upgrading, startTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.log()));
    at = run.waitForLog(noDevice, upgradeTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.log()));
    QVERIFY(!state.isPlugged());
    QVERIFY(run.screenshot(QStringLiteral("real-device-unplugged-1-no-device")));

    // Plugged in again: the half-written firmware is read, verified, found different,
    // and the upgrade is offered again.
    QVERIFY(state.plug());
    at = run.waitForLog(verifying, upgradeTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.log()));
    QVERIFY2(run.waitForLog(differs, upgradeTimeoutMs, at) >= 0, qPrintable(run.log()));
    QVERIFY2(installAndVerify(run, at, matches, QStringLiteral("real-device-unplugged-2")) >= 0,
             qPrintable(run.log()));
    finish(run);

    const QByteArray firmware = carriedFirmware();
    QVERIFY(state.flash().left(firmware.size()) == firmware);
    QCOMPARE(state.errors(), QStringList());
}

void TestEndToEnd::stopEndsAHangingRun_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("hang");
    QTest::addColumn<bool>("install");
    QTest::addColumn<StopPath>("stopPath");

    const QString readBack = QStringLiteral("upload_FW 0x08000000:%1").arg(carriedFirmware().size());
    // Start-up is blocked in the execution test: no window yet, only a signal can reach it.
    QTest::addRow("version test, SIGTERM") << "none" << "version" << false << StopPath::Sigterm;
    QTest::addRow("listing, quit key then closing the window")
        << "none" << "list" << false << StopPath::QuitKeyThenCloseWindow;
    QTest::addRow("listing, SIGTERM") << "none" << "list" << false << StopPath::Sigterm;
    QTest::addRow("OTP read, closing the window") << "old_firmware" << "upload_OTP" << false << StopPath::CloseWindow;
    QTest::addRow("download, SIGTERM") << "old_firmware" << "download_FW" << true << StopPath::Sigterm;
    QTest::addRow("download, closing the window") << "old_firmware" << "download_FW" << true << StopPath::CloseWindow;
    QTest::addRow("read-back, quit key then SIGTERM")
        << "current_firmware" << readBack << false << StopPath::QuitKeyThenSigterm;
}

// A dfu-util that never returns must not trap the user: every stop path ends the run,
// the program ends in an orderly way, and neither its work directory nor the child stays.
void TestEndToEnd::stopEndsAHangingRun()
{
    QFETCH(QString, config);
    QFETCH(QString, hang);
    QFETCH(bool, install);
    QFETCH(StopPath, stopPath);

    const QString folder = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QProcessEnvironment env = simulatorDevice(config, folder);
    env.insert(QStringLiteral("DFU_UTIL_SIMULATOR_HANG"), hang);
    const QString stateFolder = env.value(QStringLiteral("DFU_UTIL_SIMULATOR_STATE"));
    // Without the log window every line goes straight to standard error, also those the
    // worker writes while the shutdown blocks the event loop.
    ToolRun run(appBinary, {QStringLiteral("-s")}, env);
    if (install) {
        QVERIFY2(run.waitForLog(QStringLiteral("MainWindow downloadMode: setEnabled true"), startTimeoutMs) >= 0,
                 qPrintable(run.log()));
        QVERIFY(run.findWindow());
        QVERIFY(run.click(installButtonCentre));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!hungPids(stateFolder).isEmpty(), upgradeTimeoutMs);
    if (stopPath != StopPath::Sigterm)
        QVERIFY(run.findWindow());

    const int exitTimeoutMs = 20000;
    if (stopPath == StopPath::QuitKeyThenSigterm || stopPath == StopPath::QuitKeyThenCloseWindow) {
        QVERIFY(run.pressKey(QStringLiteral("q")));
        QVERIFY2(run.waitForLog(QStringLiteral("Run stopped on request:"), exitTimeoutMs) >= 0, qPrintable(run.log()));
    }
    if (stopPath == StopPath::CloseWindow || stopPath == StopPath::QuitKeyThenCloseWindow) {
        QVERIFY(run.closeWindow());
        QVERIFY2(run.waitForExit(exitTimeoutMs), qPrintable(run.log()));
    } else {
        QVERIFY2(run.terminate(), qPrintable(run.log()));
    }

    QCOMPARE(run.exitCode(), 0);
    QVERIFY2(run.log().contains(QStringLiteral("Run stopped on request:")), qPrintable(run.log()));
    // The worker ended within the quit key's bounded wait: it was not forced.
    QVERIFY2(!run.log().contains(QStringLiteral("Oops, SM_A not dead yet")), qPrintable(run.log()));
    QVERIFY2(run.log().contains(QStringLiteral("\napp.exec() returns:  0\n")), qPrintable(run.log()));
    QCOMPARE(QDir(run.tempPath()).entryList({QStringLiteral("upgrade_*")}, QDir::Dirs), QStringList());
    const QList<pid_t> pids = hungPids(stateFolder);
    QCOMPARE(pids.size(), 1);
    QVERIFY2(processIsGone(pids.first()), "the hanging dfu-util outlived the program");
}

void TestEndToEnd::brokenTemporaryFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::addRow("folder that does not exist") << "missing" << "The temporary folder does not exist";
    QTest::addRow("a file") << "file" << "Not a directory";
    // Folder permissions do not hold root back; /proc takes no new folder from anyone.
    QTest::addRow("read-only folder") << (::geteuid() == 0 ? "/proc" : "read-only")
                                      << (::geteuid() == 0 ? "No such file or directory" : "Permission denied");
}

// Without its work directory the program must not fall back to the filesystem root or to
// a dfu-util found in PATH; it says why in a box that does not hold start-up, and still
// ends cleanly.
void TestEndToEnd::brokenTemporaryFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString folder = name.startsWith(QLatin1Char('/')) ? name : base.filePath(name);
    if (name == QLatin1String("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (name == QLatin1String("read-only")) {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QStringList atRootBefore = workDirectoriesAtRoot();
    QProcessEnvironment env;
    env.insert(QStringLiteral("TMPDIR"), folder);

    ToolRun run(appBinary, {}, env);
    QVERIFY2(run.waitForLog(QStringLiteral("\nFailed to create temporary directory: \"%1\"\n").arg(reason),
                            startTimeoutMs) >= 0,
             qPrintable(run.log()));
    QVERIFY2(run.waitForLog(QStringLiteral("Result of execution test: status was bad"), startTimeoutMs) >= 0,
             qPrintable(run.log()));
    // The event loop runs with the box shown: the worker starts and its listings fail.
    const QString failedListing = QStringLiteral("\nExit with -1 from \"dfu-util\" (\"-d\", \"0483\", \"-l\")");
    QVERIFY2(run.waitForLog(failedListing, startTimeoutMs) >= 0, qPrintable(run.log()));
    QVERIFY(run.findWindow());
    QTRY_VERIFY_WITH_TIMEOUT(run.hasWindow(QStringLiteral("Cannot create the work folder")), startTimeoutMs);
    QCOMPARE(workDirectoriesAtRoot(), atRootBefore);
    QVERIFY(run.terminate());
    QCOMPARE(run.exitCode(), 0);

    const QString log = run.log();
    QVERIFY2(!log.contains(QStringLiteral("Start  \"")), qPrintable(log));
    const QRegularExpression rootWorkPath(QStringLiteral("\"/(firmware\\.|uploaded_|dfu-util)"));
    QVERIFY2(!log.contains(rootWorkPath), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("\napp.exec() returns:  0\n")), qPrintable(log));
}

void TestEndToEnd::realDeviceThatCannotBeUsedIsNamed_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("shown");

    QTest::addRow("no-access")
        << int(EmulatorState::NoAccess) << QString()
        << infoLine(QStringLiteral("DFU device found but not accessible: \"dfu-util: Cannot open DFU device "
                                   "0483:df11 found on devnum 7 (LIBUSB_ERROR_ACCESS)\""))
        << QStringLiteral("Debug: \"SM_B: /sig_DeviceNotAccessible\"");
    QTest::addRow("second-device") << int(EmulatorState::SecondDevice) << QStringLiteral("3679368A3235")
                                   << infoLine(QStringLiteral("More than one DFU device connected: 2"))
                                   << QStringLiteral("Debug: \"SM_B: /sig_ManyDevices\"");
}

// The bootloader is there but cannot be used: the window says why, once, touches no
// device and offers nothing; once the cause is gone the upgrade is offered as usual.
void TestEndToEnd::realDeviceThatCannotBeUsedIsNamed()
{
    QFETCH(int, fault);
    QFETCH(QString, value);
    QFETCH(QString, report);
    QFETCH(QString, shown);

    EmulatorState state(emulatorStates.path() + "/" + QTest::currentDataTag());
    EmulatedDevice device;
    device.firmware = EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024);
    QVERIFY(state.prepare(device));
    QVERIFY(state.setSwitch(EmulatorState::Switch(fault), value));
    const QByteArray flashBefore = state.flash();

    ToolRun run(appBinary, {QStringLiteral("-l")}, emulatedDevice(state));
    int at = run.waitForLog(report, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.log()));
    at = run.waitForLog(shown, startTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.log()));
    QVERIFY(run.findWindow());
    // A few poll cycles later it was said once, and no memory was read or written.
    QTest::qWait(3000);
    QCOMPARE(run.log().count(report), 1);
    QCOMPARE(run.log().count(shown), 1);
    QVERIFY(!run.log().contains(QStringLiteral("\"-U\"")));
    QVERIFY(!run.log().contains(QStringLiteral("\"-D\"")));
    QVERIFY(!run.log().contains(buttonEnabled));
    QVERIFY(run.screenshot(QStringLiteral("real-device-%1-1-named").arg(QTest::currentDataTag())));

    state.clearSwitch(EmulatorState::Switch(fault));
    at = run.waitForLog(QStringLiteral("Debug: \"SM_B: /sig_UpgradeImpossible\""), startTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.log()));
    QVERIFY2(run.waitForLog(upgradeOffered, startTimeoutMs, at) >= 0, qPrintable(run.log()));
    QVERIFY(run.waitForLog(buttonEnabled, startTimeoutMs, at) >= 0);
    QTest::qWait(500);
    QVERIFY(run.screenshot(QStringLiteral("real-device-%1-2-upgrade-offered").arg(QTest::currentDataTag())));
    finish(run);

    QVERIFY(state.flash() == flashBefore);
    QCOMPARE(state.errors(), QStringList());
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "test_e2e.moc"
