#include "emulatorstate.h"
#include "gui/windowlayout.h"
#include "logtexts.h"
#include "testdevices.h"
#include "toolrun.h"
#include "upgradesteps.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

const QString appBinary = QStringLiteral(UPGRADE_APP_BINARY);

const int startTimeoutMs = 30000;
const int upgradeTimeoutMs = 120000;
const StepTimeouts timeouts{startTimeoutMs, upgradeTimeoutMs};

enum class StopPath { Sigterm, QuitKeyThenSigterm, CloseWindow, QuitKeyThenCloseWindow };
enum class StopWith { Escape, QuitKey, CloseWindow, Sigterm };

// The runner's start line of the download names the image after this option.
const QString downloadStart = QStringLiteral("\"-D\"");

QString dataTagAsName()
{
    return QString::fromLatin1(QTest::currentDataTag())
        .replace(QLatin1Char(' '), QLatin1Char('-'))
        .remove(QLatin1Char(','))
        .remove(QLatin1Char('"'));
}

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

// A tmpfs of its own on a folder, unmounted when the test ends however it ends.
struct TmpfsMount
{
    TmpfsMount(const QString &folder, const QString &options)
        : folder(folder)
    {
        QProcess mount;
        mount.setProcessChannelMode(QProcess::MergedChannels);
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              options, QStringLiteral("tmpfs"), folder});
        mounted = mount.waitForFinished() && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        error = QString::fromLocal8Bit(mount.readAll()).trimmed();
    }

    ~TmpfsMount()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {folder});
    }

    QString folder;
    bool mounted = false;
    QString error;
};

} // namespace

Q_DECLARE_METATYPE(StopPath)
Q_DECLARE_METATYPE(StopWith)
Q_DECLARE_METATYPE(Answer)

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void simulatorOfferedUpgradeIsInstalled();
    void simulatorCurrentFirmwareIsVerified();
    void simulatorOtherProductIsRefused();
    void quitKeyStopsTheFlowAndTheWindowStays();
    void secondStartLeavesTheFirstToUpgrade();

    void realDeviceOfferedUpgradeIsInstalled();
    void realDeviceIsNotOffered_data();
    void realDeviceIsNotOffered();
    void realDeviceUnpluggedDuringDownloadIsOfferedAgain();
    void realDeviceThatCannotBeUsedIsNamed_data();
    void realDeviceThatCannotBeUsedIsNamed();
    void runningDownloadIsCutOnlyWithConsent_data();
    void runningDownloadIsCutOnlyWithConsent();
    void deviceThatDoesNotAnswerIsNamedUntilUnplugged();

    void stopEndsAHangingRun_data();
    void stopEndsAHangingRun();
    void secondSignalEndsAWaitingShutdown();
    void brokenTemporaryFolder_data();
    void brokenTemporaryFolder();

private:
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

void TestEndToEnd::finish(ToolRun &run)
{
    QVERIFY(run.terminate());
    verifyOrderlyEnd(run, run.tempPath());
}

void TestEndToEnd::simulatorOfferedUpgradeIsInstalled()
{
    ToolRun run(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")},
                simulatorDevice(simulatorState.path(), QStringLiteral("old_firmware")));
    const int at = run.waitForLog(upgradeOffered, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    const QString failure = installAndVerify(run, 0, matches, QStringLiteral("simulator"), timeouts);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(run.log().contains(QStringLiteral("Debug: Uploaded FW matches")));
    finish(run);
}

// A double start: the second is refused in a box of its own and ends, the first upgrades.
void TestEndToEnd::secondStartLeavesTheFirstToUpgrade()
{
    const QProcessEnvironment device =
        simulatorDevice(simulatorState.path(), QStringLiteral("old_firmware"), QStringLiteral("two-starts"));
    ToolRun first(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")}, device);
    const int at = first.waitForLog(upgradeOffered, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(first.missReport()));

    QProcessEnvironment sameUser = device;
    sameUser.insert(QStringLiteral("XDG_RUNTIME_DIR"), first.runtimePath());
    ToolRun second(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")}, sameUser);
    QVERIFY2(second.waitForLog(QStringLiteral("Another instance of the upgrade tool is already running.\n"), 5000) >= 0,
             qPrintable(second.missReport()));
    const QString box = QStringLiteral("Upgrade tool already running");
    QTRY_VERIFY_WITH_TIMEOUT(second.hasWindow(box), startTimeoutMs);
    QVERIFY(second.pressKeysIn(box, {QStringLiteral("Return")}));
    QVERIFY2(second.waitForNormalExit(startTimeoutMs), qPrintable(second.log()));
    QCOMPARE(second.exitCode(), 1);
    QVERIFY2(!second.log().contains(QStringLiteral("Will use")), qPrintable(second.log()));
    QCOMPARE(QDir(second.tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    const QString failure = installAndVerify(first, 0, matches, QStringLiteral("two-starts"), timeouts);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    finish(first);
}

void TestEndToEnd::simulatorCurrentFirmwareIsVerified()
{
    ToolRun run(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")},
                simulatorDevice(simulatorState.path(), QStringLiteral("current_firmware")));
    const int at = run.waitForLog(enteredLine(QStringLiteral("B6: FW in dev. matches")), upgradeTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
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
    ToolRun run(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")},
                simulatorDevice(simulatorState.path(), QStringLiteral("other_product")));
    const int at = run.waitForLog(enteredLine(QStringLiteral("B8: Invalid (DFU-SE) dev. conn.")), startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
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
    ToolRun run(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")},
                simulatorDevice(simulatorState.path(), QStringLiteral("current_firmware")));
    int at = run.waitForLog(matches, upgradeTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    QVERIFY(run.findWindow());
    QVERIFY(run.pressKey(QStringLiteral("q")));

    // The log window's handler is gone first, so the next lines take the default output.
    at = run.waitForLog(QStringLiteral("\nMsg-handler reset\nTrying to stop sm_A\n"), startTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    QVERIFY(!run.log().contains(QStringLiteral("Oops, SM_A not dead yet")));

    // The window stays open; ending the program still runs the whole shutdown.
    QVERIFY(run.findWindow());
    QVERIFY(run.terminate());
    QCOMPARE(run.exitCode(), 0);
    QVERIFY2(run.waitForLog(QStringLiteral("app.exec() returns:  0\nWaiting 2 s before deleting objects\n"), 0, at)
                 >= 0,
             qPrintable(run.missReport()));
    QCOMPARE(workFolders(run.tempPath()), QStringList());
}

void TestEndToEnd::realDeviceOfferedUpgradeIsInstalled()
{
    EmulatorState state(emulatorStates.path() + "/upgrade");
    EmulatedDevice device;
    device.firmware = EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024);
    QVERIFY(state.prepare(device));

    ToolRun run(appBinary, {QStringLiteral("-l")}, emulatedDevice(state));
    const int at = run.waitForLog(upgradeOffered, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    const QString failure = installAndVerify(run, 0, matches, QStringLiteral("real-device"), timeouts);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    finish(run);

    verifyFirmwareWritten(state, carriedFirmware());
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
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    // The device was accepted as connected, and its decision made.
    QVERIFY2(run.waitForLog(signalLine(QStringLiteral("DeviceConnected")), startTimeoutMs) >= 0,
             qPrintable(run.missReport()));
    QVERIFY(run.findWindow());
    // A few poll cycles later the button is still disabled and nothing was written.
    QTest::qWait(3000);
    QVERIFY(!run.log().contains(buttonEnabled));
    QVERIFY(!run.log().contains(upgradeOffered));
    QVERIFY(
        run.screenshot(QStringLiteral("real-device-not-offered-%1").arg(otpType < 0 ? "blank-otp" : "other-product")));
    finish(run);

    QVERIFY(state.flash() == flashBefore);
    QCOMPARE(state.errors(), QStringList());
}

// A write cut by the cable is said to be interrupted, and once the device is back its
// read-back fails: the window says so instead of naming the revision of the info block,
// which was written first.
void TestEndToEnd::realDeviceUnpluggedDuringDownloadIsOfferedAgain()
{
    EmulatorState state(emulatorStates.path() + "/unplug");
    QVERIFY(prepareRealisticDevice(state));
    // The cable goes after 20 blocks: the head of the image, with its info block, is written.
    QVERIFY(state.setSwitch(EmulatorState::UnplugAfterDownloadBlocks, QStringLiteral("20")));

    ToolRun run(appBinary, {QStringLiteral("-l")}, emulatedDevice(state));
    int at = run.waitForLog(upgradeOffered, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    QVERIFY2(run.waitForLog(buttonEnabled, startTimeoutMs) >= 0, qPrintable(run.missReport()));
    QVERIFY(run.findWindow());
    QVERIFY(run.click(windowLayout::installButtonCentre));
    at = run.waitForLog(upgrading, startTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    at = run.waitForLog(signalLine(QStringLiteral("UpgradeInterrupted")), upgradeTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    at = run.waitForLog(noDevice, upgradeTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    QVERIFY(!state.isPlugged());
    QTest::qWait(500);
    QVERIFY(run.screenshot(QStringLiteral("real-device-unplugged-1-interrupted")));

    // Plugged in again: the half-written firmware is read, verified, found different,
    // and the upgrade is offered again.
    QVERIFY(state.plug());
    at = run.waitForLog(verifying, upgradeTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    const int differsAt = run.waitForLog(differs, upgradeTimeoutMs, at);
    QVERIFY2(differsAt >= 0, qPrintable(run.missReport()));
    QVERIFY(run.log().indexOf(signalLine(QStringLiteral("FwDiffers")), at) < differsAt);
    QTest::qWait(500);
    QVERIFY(run.screenshot(QStringLiteral("real-device-unplugged-2-not-verified")));
    const QString failure = installAndVerify(run, at, matches, QStringLiteral("real-device-unplugged-3"), timeouts);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    finish(run);

    verifyFirmwareWritten(state, carriedFirmware());
}

void TestEndToEnd::stopEndsAHangingRun_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("hang");
    QTest::addColumn<bool>("install");
    QTest::addColumn<StopPath>("stopPath");

    const QString readBack = QStringLiteral("upload_FW 0x08000000:%1").arg(carriedFirmware().size());
    // Start-up is blocked in the execution test: no window yet, only a signal can reach it.
    QTest::addRow("version test, SIGTERM") << "none"
                                           << "version" << false << StopPath::Sigterm;
    QTest::addRow("listing, quit key then closing the window") << "none"
                                                               << "list" << false << StopPath::QuitKeyThenCloseWindow;
    QTest::addRow("listing, SIGTERM") << "none"
                                      << "list" << false << StopPath::Sigterm;
    QTest::addRow("OTP read, closing the window") << "old_firmware"
                                                  << "upload_OTP" << false << StopPath::CloseWindow;
    // A download is cut only with the user's consent: "Stop now" in the box the stop asks.
    QTest::addRow("download, quit key then SIGTERM") << "old_firmware"
                                                     << "download_FW" << true << StopPath::QuitKeyThenSigterm;
    QTest::addRow("download, closing the window") << "old_firmware"
                                                  << "download_FW" << true << StopPath::CloseWindow;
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
    QProcessEnvironment env = simulatorDevice(simulatorState.path(), config, folder);
    env.insert(QStringLiteral("DFU_UTIL_SIMULATOR_HANG"), hang);
    const QString stateFolder = env.value(QStringLiteral("DFU_UTIL_SIMULATOR_STATE"));
    // Without the log window every line goes straight to standard error, also those the
    // worker writes while the shutdown blocks the event loop.
    ToolRun run(appBinary, {QStringLiteral("-s")}, env);
    if (install) {
        QVERIFY2(run.waitForLog(QStringLiteral("MainWindow downloadMode: setEnabled true"), startTimeoutMs) >= 0,
                 qPrintable(run.missReport()));
        QVERIFY(run.findWindow());
        QVERIFY(run.click(windowLayout::installButtonCentre));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!hungPids(stateFolder).isEmpty(), upgradeTimeoutMs);
    if (stopPath != StopPath::Sigterm)
        QVERIFY(run.findWindow());

    const int exitTimeoutMs = 20000;
    const auto agreeToCutTheDownload = [&run, install, exitTimeoutMs] {
        if (!install)
            return true;
        return QTest::qWaitFor([&run] { return run.hasWindow(stopQuestionTitle); }, exitTimeoutMs)
               && run.pressKeysIn(stopQuestionTitle, answerKeys(Answer::StopNow));
    };
    if (stopPath == StopPath::QuitKeyThenSigterm || stopPath == StopPath::QuitKeyThenCloseWindow) {
        QVERIFY(run.pressKey(QStringLiteral("q")));
        QVERIFY(agreeToCutTheDownload());
        QVERIFY2(run.waitForLog(QStringLiteral("Run stopped on request:"), exitTimeoutMs) >= 0,
                 qPrintable(run.missReport()));
    }
    if (stopPath == StopPath::CloseWindow || stopPath == StopPath::QuitKeyThenCloseWindow) {
        QVERIFY(run.closeWindow());
        if (stopPath == StopPath::CloseWindow)
            QVERIFY(agreeToCutTheDownload());
        QVERIFY2(run.waitForNormalExit(exitTimeoutMs), qPrintable(run.log()));
    } else {
        QVERIFY2(run.terminate(), qPrintable(run.log()));
    }

    QCOMPARE(run.exitCode(), 0);
    QVERIFY2(run.log().contains(QStringLiteral("Run stopped on request:")), qPrintable(run.log()));
    // The worker ended within the quit key's bounded wait: it was not forced.
    QVERIFY2(!run.log().contains(QStringLiteral("Oops, SM_A not dead yet")), qPrintable(run.log()));
    QVERIFY2(run.log().contains(QStringLiteral("\napp.exec() returns:  0\n")), qPrintable(run.log()));
    QCOMPARE(workFolders(run.tempPath()), QStringList());
    const QList<pid_t> pids = hungPids(stateFolder);
    QCOMPARE(pids.size(), 1);
    QVERIFY2(processIsGone(pids.first()), "the hanging dfu-util outlived the program");
}

// The first termination signal waits for the download; when that never ends, a second
// signal still ends the program at once, without the orderly shutdown.
void TestEndToEnd::secondSignalEndsAWaitingShutdown()
{
    QProcessEnvironment env =
        simulatorDevice(simulatorState.path(), QStringLiteral("old_firmware"), QStringLiteral("second-signal"));
    env.insert(QStringLiteral("DFU_UTIL_SIMULATOR_HANG"), QStringLiteral("download_FW"));
    const QString stateFolder = env.value(QStringLiteral("DFU_UTIL_SIMULATOR_STATE"));
    ToolRun run(appBinary, {QStringLiteral("-s")}, env);
    QVERIFY2(run.waitForLog(QStringLiteral("MainWindow downloadMode: setEnabled true"), startTimeoutMs) >= 0,
             qPrintable(run.missReport()));
    QVERIFY(run.findWindow());
    QVERIFY(run.click(windowLayout::installButtonCentre));
    QTRY_VERIFY_WITH_TIMEOUT(!hungPids(stateFolder).isEmpty(), upgradeTimeoutMs);

    run.sendTerminationSignal();
    QVERIFY2(run.waitForLog(QStringLiteral("Waiting for the firmware download to finish before shutting down"),
                            startTimeoutMs)
                 >= 0,
             qPrintable(run.missReport()));
    QVERIFY(!run.waitForNormalExit(1000));
    QVERIFY(run.isRunning());
    run.sendTerminationSignal();
    QVERIFY(!run.waitForNormalExit(30000));
    QVERIFY2(!run.isRunning(), "the second signal did not end the program");
    QVERIFY2(!run.log().contains(QStringLiteral("Run stopped on request")), qPrintable(run.log()));

    // The child is no longer the program's business; the test cleans up after itself.
    for (const pid_t pid : hungPids(stateFolder))
        ::kill(pid, SIGKILL);
}

void TestEndToEnd::brokenTemporaryFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("failure");

    const QString workFolder = QStringLiteral("Cannot create the work folder");
    // %1 stands for the folder; the rest is a regular expression.
    const auto noWorkFolder = [](const QString &reason) {
        return QStringLiteral("create its work folder in \"%1\" - ") + QRegularExpression::escape("\"" + reason + "\"");
    };
    QTest::addRow("folder that does not exist")
        << "missing" << workFolder << noWorkFolder("The temporary folder does not exist");
    QTest::addRow("a file") << "file" << workFolder << noWorkFolder("Not a directory");
    // Folder permissions do not hold root back; /proc takes no new folder from anyone.
    QTest::addRow("read-only folder") << (::geteuid() == 0 ? "/proc" : "read-only") << workFolder
                                      << noWorkFolder(::geteuid() == 0 ? "No such file or directory"
                                                                       : "Permission denied");
    // Programs may not run there, a common hardening of /tmp.
    QTest::addRow("noexec tmpfs") << "noexec"
                                  << "Cannot start dfu-util"
                                  << "start dfu-util in \"%1/upgrade_\\w{6}\" - \".*Permission denied\"";
    // Room for the work folder, not for the firmware.
    QTest::addRow("full tmpfs") << "small"
                                << "Cannot unpack the work files"
                                << "unpack its work files in \"%1/upgrade_\\w{6}\" - \"firmware\\.bin \\(\\d+ bytes\\) "
                                   "does not fit, \\d+ bytes are free\"";
}

// A temporary folder the tool cannot work in: it must not fall back to the filesystem root
// or to a dfu-util found in PATH, nor try a device it cannot reach in every poll cycle. It
// says once which step failed, in a box that does not hold start-up, and ends cleanly.
void TestEndToEnd::brokenTemporaryFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, failure);

    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString folder = name.startsWith(QLatin1Char('/')) ? name : base.filePath(name);
    std::unique_ptr<TmpfsMount> mount;
    if (name == QLatin1String("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (name == QLatin1String("read-only")) {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (name == QLatin1String("noexec") || name == QLatin1String("small")) {
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs needs root");
        QVERIFY(QDir().mkdir(folder));
        mount = std::make_unique<TmpfsMount>(folder, name == QLatin1String("noexec") ? "noexec,size=8m" : "size=300k");
        if (!mount->mounted)
            QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: %1").arg(mount->error)));
    }
    const QStringList atRootBefore = workDirectoriesAtRoot();
    QProcessEnvironment env;
    env.insert(QStringLiteral("TMPDIR"), folder);

    ToolRun run(appBinary, {}, env);
    const QString failed = QStringLiteral("Start-up failed, no device will be read: could not ");
    QVERIFY2(run.waitForLog(failed, startTimeoutMs) >= 0, qPrintable(run.missReport()));
    QVERIFY2(run.waitForLog(QStringLiteral("Desired (embedded)"), startTimeoutMs) >= 0, qPrintable(run.missReport()));
    const QRegularExpression failureLine(QRegularExpression::escape(failed)
                                         + failure.arg(QRegularExpression::escape(folder)) + QStringLiteral("\n"));
    QVERIFY2(run.log().contains(failureLine), qPrintable(run.log()));
    const bool noWorkFolder = title == QLatin1String("Cannot create the work folder");
    if (noWorkFolder)
        QVERIFY2(run.log().contains(QStringLiteral("\nFailed to create temporary directory: \"")),
                 qPrintable(run.log()));
    QVERIFY(run.findWindow());
    QTRY_VERIFY_WITH_TIMEOUT(run.hasWindow(title), startTimeoutMs);
    QVERIFY(run.screenshotWithBox(title, QStringLiteral("broken-temporary-folder-%1").arg(QString(name).remove('/'))));

    // Nothing can work, so nothing is tried: no worker, no listing, no further dfu-util start.
    QTest::qWait(10000);
    run.readOutput();
    const QString after = run.log();
    QCOMPARE(after.count(failed), 1);
    QVERIFY2(!after.contains(QStringLiteral("Starting sm_A")), qPrintable(after));
    QVERIFY2(!after.contains(QStringLiteral("\"-l\"")), qPrintable(after));
    // Only the execution test tries dfu-util, and only once the files are in place.
    const int dfuUtilStarts = title == QLatin1String("Cannot start dfu-util") ? 1 : 0;
    QCOMPARE(after.count(QStringLiteral("Start  \"")), dfuUtilStarts);
    QCOMPARE(after.count(QStringLiteral("Could not start")), dfuUtilStarts);
    QVERIFY2(!after.contains(QStringLiteral("QFSFileEngine")), qPrintable(after));
    const QRegularExpression rootWorkPath(QStringLiteral("\"/(firmware\\.|uploaded_|dfu-util)"));
    QVERIFY2(!after.contains(rootWorkPath), qPrintable(after));
    QCOMPARE(workDirectoriesAtRoot(), atRootBefore);
    // The firmware that did not fit is not left cut short, for anything to read as whole.
    if (name == QLatin1String("small")) {
        const QFileInfoList workFolders = QDir(folder).entryInfoList({QStringLiteral("upgrade_*")}, QDir::Dirs);
        QCOMPARE(workFolders.size(), 1);
        QVERIFY(!QFileInfo::exists(workFolders.first().filePath() + QStringLiteral("/firmware.bin")));
    }

    QVERIFY(run.terminate());
    QCOMPARE(run.exitCode(), 0);
    QVERIFY2(run.log().contains(QStringLiteral("\napp.exec() returns:  0\n")), qPrintable(run.log()));
    if (mount)
        QCOMPARE(QDir(folder).entryList({QStringLiteral("upgrade_*")}, QDir::Dirs), QStringList());
}

void TestEndToEnd::realDeviceThatCannotBeUsedIsNamed_data()
{
    QTest::addColumn<int>("fault"); // -1: the device's serial is the fault
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("shown");

    QTest::addRow("no-access") << int(EmulatorState::NoAccess) << QString()
                               << infoLine(QStringLiteral(
                                      "DFU device found but not accessible: \"dfu-util: Cannot open DFU device "
                                      "0483:df11 found on devnum 7 (LIBUSB_ERROR_ACCESS)\""))
                               << signalLine(QStringLiteral("DeviceNotAccessible"));
    QTest::addRow("second-device") << int(EmulatorState::SecondDevice) << QStringLiteral("3679368A3235")
                                   << infoLine(QStringLiteral("More than one DFU device connected: 2"))
                                   << signalLine(QStringLiteral("ManyDevices"));
    // What genuine STM32F4 bootloaders report as their serial.
    QTest::addRow("text-serial")
        << -1 << QStringLiteral("STM32FxSTM32")
        << infoLine(QStringLiteral(
               "DFU device found but its serial number is not usable: \"Found DFU: [0483:df11] ver=2200, devnum=7, "
               "cfg=1, intf=0, path=\\\"1-2\\\", alt=3, name=\\\"@Device Feature/0xFFFF0000/01*004 e\\\", "
               "serial=\\\"STM32FxSTM32\\\"\""))
        << signalLine(QStringLiteral("DeviceUnidentified"));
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
    if (fault < 0)
        device.serial = value;
    QVERIFY(state.prepare(device));
    if (fault >= 0)
        QVERIFY(state.setSwitch(EmulatorState::Switch(fault), value));
    const QByteArray flashBefore = state.flash();

    ToolRun run(appBinary, {QStringLiteral("-l")}, emulatedDevice(state));
    const auto removeCause = [&] {
        if (fault >= 0) {
            state.clearSwitch(EmulatorState::Switch(fault));
        } else {
            device.serial = EmulatedDevice().serial;
            QVERIFY(state.prepare(device));
        }
    };
    verifyNamedUntilTheCauseGoes(run, report, shown, removeCause,
                                 QStringLiteral("real-device-%1").arg(QTest::currentDataTag()), timeouts);
    if (QTest::currentTestFailed())
        return;
    finish(run);

    QVERIFY(state.flash() == flashBefore);
    QCOMPARE(state.errors(), QStringList());
}

void TestEndToEnd::runningDownloadIsCutOnlyWithConsent_data()
{
    QTest::addColumn<StopWith>("stopWith");
    QTest::addColumn<Answer>("answer");

    const struct
    {
        const char *name;
        StopWith stopWith;
    } asks[] = {{"Escape", StopWith::Escape}, {"Q", StopWith::QuitKey}, {"closing the window", StopWith::CloseWindow}};
    for (const auto &ask : asks) {
        QTest::addRow("%s, no answer", ask.name) << ask.stopWith << Answer::None;
        QTest::addRow("%s, keep upgrading", ask.name) << ask.stopWith << Answer::KeepUpgrading;
        QTest::addRow("%s, stop now", ask.name) << ask.stopWith << Answer::StopNow;
    }
    QTest::addRow("SIGTERM") << StopWith::Sigterm << Answer::None;
}

// A running download is the one run whose end leaves the product without working firmware:
// the tool's own stop paths ask first and cut it only on "Stop now"; a termination signal
// lets it finish and then shuts down in order.
void TestEndToEnd::runningDownloadIsCutOnlyWithConsent()
{
    QFETCH(StopWith, stopWith);
    QFETCH(Answer, answer);

    EmulatorState state(emulatorStates.path() + "/" + dataTagAsName());
    QVERIFY(prepareRealisticDevice(state));
    ToolRun run(appBinary, {QStringLiteral("-l")}, emulatedDevice(state));
    int at = run.waitForLog(buttonEnabled, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    QVERIFY(run.findWindow());
    QVERIFY(run.click(windowLayout::installButtonCentre));
    at = run.waitForLog(downloadStart, startTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    // Into the erase and the first blocks, as a user who changes their mind would be.
    QTest::qWait(2000);
    const QByteArray firmware = carriedFirmware();
    QVERIFY(!firmware.isEmpty());

    if (stopWith == StopWith::Sigterm) {
        QVERIFY2(run.terminate(), qPrintable(run.log()));
        QCOMPARE(run.exitCode(), 0);
        const QString log = run.log();
        const int waiting =
            log.indexOf(QStringLiteral("Waiting for the firmware download to finish before shutting down"));
        QVERIFY2(waiting >= 0, qPrintable(log));
        QVERIFY2(log.indexOf(QStringLiteral("app.exec() returns:  0")) < waiting, qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("Run stopped on request")), qPrintable(log));
        QCOMPARE(workFolders(run.tempPath()), QStringList());
        verifyFirmwareWritten(state, firmware);
        return;
    }

    if (stopWith == StopWith::CloseWindow)
        QVERIFY(run.closeWindow());
    else
        QVERIFY(run.pressKey(stopWith == StopWith::Escape ? QStringLiteral("Escape") : QStringLiteral("q")));
    at = run.waitForLog(stopAsked, startTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    QTRY_VERIFY_WITH_TIMEOUT(run.hasWindow(stopQuestionTitle), startTimeoutMs);
    QVERIFY(run.screenshotWithBox(stopQuestionTitle, QStringLiteral("download-stop-%1-1-asked").arg(dataTagAsName())));
    if (answer != Answer::None)
        QVERIFY(run.pressKeysIn(stopQuestionTitle, answerKeys(answer)));

    if (answer != Answer::StopNow) {
        at = run.waitForLog(matches, upgradeTimeoutMs, at);
        QVERIFY2(at >= 0, qPrintable(run.missReport()));
        QVERIFY(!run.hasWindow(stopQuestionTitle));
        QVERIFY(run.findWindow());
        QTest::qWait(500);
        QVERIFY(run.screenshot(QStringLiteral("download-stop-%1-2-verified").arg(dataTagAsName())));
        QVERIFY2(!run.log().contains(QStringLiteral("Run stopped on request")), qPrintable(run.log()));
        QVERIFY2(!run.log().contains(stopChosen), qPrintable(run.log()));
        finish(run);
        verifyFirmwareWritten(state, firmware);
        return;
    }

    at = run.waitForLog(stopChosen, startTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    if (stopWith == StopWith::CloseWindow) {
        // The worker's lines reach the log window's handler through the event loop, which
        // has ended: here the cut shows in the flash alone.
        QVERIFY2(run.waitForNormalExit(30000), qPrintable(run.log()));
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(workFolders(run.tempPath()), QStringList());
    } else {
        QVERIFY2(run.waitForLog(QStringLiteral("Run stopped on request:"), startTimeoutMs, at) >= 0,
                 qPrintable(run.missReport()));
        // The window stays, showing the interrupted upgrade; nothing follows it.
        QVERIFY(run.findWindow());
        QTest::qWait(3000);
        QVERIFY(run.screenshot(QStringLiteral("download-stop-%1-2-stopped").arg(dataTagAsName())));
        // The log window's handler went with the quit key: the last lines are plain.
        QVERIFY2(run.terminate(), qPrintable(run.log()));
        QCOMPARE(run.exitCode(), 0);
        QVERIFY2(run.log().contains(QStringLiteral("\napp.exec() returns:  0\n")), qPrintable(run.log()));
        QCOMPARE(workFolders(run.tempPath()), QStringList());
    }
    const QString after = run.log().mid(at);
    for (const QString &never :
         {verifying, matches, differs, upgradeOffered, signalLine(QStringLiteral("DifferingRevision")),
          signalLine(QStringLiteral("UploadingVerifying"))})
        QVERIFY2(!after.contains(never), qPrintable(after));
    QVERIFY(state.flash().left(firmware.size()) != firmware);
}

// A device that did not answer when it was read is named until it is unplugged, even when
// it would answer by then; plugged in again it is read as usual.
void TestEndToEnd::deviceThatDoesNotAnswerIsNamedUntilUnplugged()
{
    EmulatorState state(emulatorStates.path() + "/not-answering");
    QVERIFY(prepareRealisticDevice(state));
    QVERIFY(state.setSwitch(EmulatorState::OtpStalls));
    const QString shown = signalLine(QStringLiteral("DeviceNotAnswering"));

    ToolRun run(appBinary, {QStringLiteral("-l")}, emulatedDevice(state));
    int at = run.waitForLog(shown, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    QVERIFY(run.findWindow());
    state.clearSwitch(EmulatorState::OtpStalls);
    // A few poll cycles later it is still named, once, and nothing else was read.
    QTest::qWait(3000);
    QVERIFY(run.screenshot(QStringLiteral("real-device-not-answering-1-named")));
    QCOMPARE(run.log().count(shown), 1);
    QCOMPARE(run.log().count(QRegularExpression(QStringLiteral("Start  .*\"-U\""))), 1);
    QVERIFY(!run.log().contains(buttonEnabled));

    state.unplug();
    at = run.waitForLog(signalLine(QStringLiteral("UpgradeImpossible")), startTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    QVERIFY(state.plug());
    QVERIFY2(run.waitForLog(upgradeOffered, startTimeoutMs, at) >= 0, qPrintable(run.missReport()));
    QVERIFY2(run.waitForLog(buttonEnabled, startTimeoutMs, at) >= 0, qPrintable(run.missReport()));
    QTest::qWait(500);
    QVERIFY(run.screenshot(QStringLiteral("real-device-not-answering-2-upgrade-offered")));
    finish(run);
    QCOMPARE(run.log().count(shown), 1);
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "test_e2e.moc"
