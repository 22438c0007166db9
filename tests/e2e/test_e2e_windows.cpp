// The Windows program under Wine, in a real window, against the emulated bootloader: the
// test build kelvora-upgrade-tool-test.exe, which differs from the shipped program only in
// the dfu-util.exe it carries (linked against the emulator instead of libusb).
#include "emulatorstate.h"
#include "gui/windowlayout.h"
#include "logtexts.h"
#include "toolrun.h"
#include "upgradesteps.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const int startTimeoutMs = 60000;
const int upgradeTimeoutMs = 180000;
const StepTimeouts timeouts{startTimeoutMs, upgradeTimeoutMs};
// A closed window ends the program in its shutdown's bounded waits, not when a wedged
// dfu-util.exe would give up (never).
const int closeTimeoutMs = 20000;

// Wine shows the Linux file system as drive Z:.
QString windowsPath(const QString &path)
{
    return QStringLiteral("Z:") + QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Linux processes of Windows programs of this Wine prefix whose command line names `name`.
QStringList wineProcesses(const QString &name)
{
    const QByteArray prefix = "WINEPREFIX=" + qgetenv("WINEPREFIX");
    QStringList found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QByteArray commandLine = readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!commandLine.contains(name.toUtf8()))
            continue;
        if (readFile(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0').contains(prefix))
            found << QString::fromUtf8(commandLine).replace(QLatin1Char('\0'), QLatin1Char(' '));
    }
    return found;
}

} // namespace

class TestEndToEndWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void offeredUpgradeIsInstalled();
    void deviceIsNotOffered_data();
    void deviceIsNotOffered();
    void deviceThatCannotBeUsedIsNamed_data();
    void deviceThatCannotBeUsedIsNamed();
    void cablePulledDuringDownload();
    void workFolderPath_data();
    void workFolderPath();
    void closingEndsAWedgedRun_data();
    void closingEndsAWedgedRun();
    void sessionEndWaitsForTheWrite();
    void barFollowsTheWrite();

private:
    // One start of the program; its whole log is kept beside the screenshots.
    struct Run
    {
        ~Run()
        {
            QFile file(QStringLiteral(E2E_SCREENSHOT_DIR "/windows-%1-%2.log")
                           .arg(QTest::currentTestFunction(), QString::fromLatin1(QTest::currentDataTag()))
                           .replace(QLatin1Char(' '), QLatin1Char('-')));
            if (tool && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(tool->log().toUtf8());
        }

        QTemporaryDir temp;
        QString workParent;
        std::unique_ptr<ToolRun> tool;
    };
    // Starts the program with its TEMP in a fresh folder (below a folder of that name when
    // given), by default with the log window's output (-l) on standard error.
    void start(Run &run, const EmulatorState &state, const QString &tempName = QString(), bool logWindow = true);
    void finish(Run &run);
    EmulatorState preparedDevice(const QString &name, int otpType, const QByteArray &firmware);

    QString program;
    QByteArray carriedFirmware;
    QTemporaryDir emulatorStates;
};

void TestEndToEndWindows::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server; tools/windows/test-under-wine.sh runs it under Xvfb");
    for (const char *tool : {"xdotool", "import", "wine"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
    }
    program = qEnvironmentVariable("KELVORA_WINDOWS_TEST_PROGRAM");
    if (program.isEmpty() || qEnvironmentVariableIsEmpty("WINEPREFIX"))
        QSKIP("tools/windows/test-under-wine.sh names the Windows test program and the Wine prefix");
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QVERIFY2(!program.contains(QLatin1Char(' ')), qPrintable(program));
    carriedFirmware = readFile(qEnvironmentVariable("KELVORA_WINDOWS_CARRIED_FIRMWARE"));
    QVERIFY(!carriedFirmware.isEmpty());
    QVERIFY(emulatorStates.isValid());
}

void TestEndToEndWindows::cleanup()
{
    // A failed row may leave its program behind; the next one starts with none.
    if (!wineProcesses(QStringLiteral("kelvora-upgrade-tool")).isEmpty()
        || !wineProcesses(QStringLiteral("dfu-util")).isEmpty())
        QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("--kill")});
}

EmulatorState TestEndToEndWindows::preparedDevice(const QString &name, int otpType, const QByteArray &firmware)
{
    EmulatorState state(emulatorStates.path() + QLatin1Char('/') + QString(name).replace(QLatin1Char(' '), '-'));
    EmulatedDevice device;
    device.otpProductType = otpType;
    device.firmware = firmware;
    if (!state.prepare(device))
        qWarning() << "could not prepare" << state.directory();
    return state;
}

void TestEndToEndWindows::start(Run &run, const EmulatorState &state, const QString &tempName, bool logWindow)
{
    run.workParent = run.temp.path();
    if (!tempName.isEmpty()) {
        run.workParent += QLatin1Char('/') + tempName;
        QDir().mkpath(run.workParent);
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("STM32_DFU_EMULATOR_STATE"), windowsPath(state.directory()));
    // Wine hands WINEQT_* on as QT_*: without a console Qt logs to the debugger otherwise.
    env.insert(QStringLiteral("WINEQT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    // A Western locale: Windows programs read their arguments in code page 1252.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Wine keeps its own TMPDIR-independent temporary folder; the runs share Wine's server.
    env.insert(QStringLiteral("TMPDIR"), QDir::tempPath());
    // Wine sets TEMP from the prefix's registry; cmd sets it for this run, and hands the
    // program's standard error on (a GUI program started by Wine directly has none). Wine
    // quotes this one argument for cmd, which takes no quotes inside it: the program's
    // path must hold no space.
    const QString commandLine =
        QStringLiteral("set TEMP=%1&& set TMP=%1&& %2%3 2>&1")
            .arg(windowsPath(run.workParent), windowsPath(program), logWindow ? QStringLiteral(" -l") : QString());
    run.tool = std::make_unique<ToolRun>(QStringLiteral("wine"),
                                         QStringList{QStringLiteral("cmd"), QStringLiteral("/c"), commandLine}, env);
}

// Closing the window ends the program, which removes its work folder on the way out.
void TestEndToEndWindows::finish(Run &run)
{
    QVERIFY(run.tool->findWindow());
    QVERIFY(run.tool->closeWindow());
    QVERIFY2(run.tool->waitForNormalExit(closeTimeoutMs), qPrintable(run.tool->log().right(3000)));
    verifyOrderlyEnd(*run.tool, run.workParent);
    QCOMPARE(wineProcesses(QStringLiteral("dfu-util")), QStringList());
}

void TestEndToEndWindows::offeredUpgradeIsInstalled()
{
    const EmulatorState state = preparedDevice(QStringLiteral("upgrade"), 140,
                                               EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024));
    Run run;
    start(run, state);
    QVERIFY2(run.tool->waitForLog(upgradeOffered, startTimeoutMs) >= 0, qPrintable(run.tool->missReport()));
    const QString failure = installAndVerify(*run.tool, 0, matches, QStringLiteral("windows-upgrade"), timeouts);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    finish(run);
    verifyFirmwareWritten(state, carriedFirmware);
}

void TestEndToEndWindows::deviceIsNotOffered_data()
{
    QTest::addColumn<int>("otpType");
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<QString>("decision");

    QTest::addRow("current firmware") << 140 << carriedFirmware << matches;
    QTest::addRow("other product") << 43 << EmulatorState::firmwareImage(43, QStringLiteral("D2"), 128 * 1024)
                                   << refused;
}

// Nothing to install: the device is verified or refused, and its flash stays as it was.
void TestEndToEndWindows::deviceIsNotOffered()
{
    QFETCH(int, otpType);
    QFETCH(QByteArray, firmware);
    QFETCH(QString, decision);

    const EmulatorState state = preparedDevice(QString::fromLatin1(QTest::currentDataTag()), otpType, firmware);
    const QByteArray flashBefore = state.flash();
    Run run;
    start(run, state);
    QVERIFY2(run.tool->waitForLog(decision, upgradeTimeoutMs) >= 0, qPrintable(run.tool->missReport()));
    QVERIFY(run.tool->findWindow());
    // A few poll cycles later the button is still disabled and nothing was written.
    QTest::qWait(3000);
    QVERIFY(!run.tool->log().contains(buttonEnabled));
    QVERIFY(!run.tool->log().contains(upgrading));
    QVERIFY(!run.tool->log().contains(QStringLiteral("\"-D\"")));
    QVERIFY(run.tool->screenshot(
        QStringLiteral("windows-not-offered-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'))));
    finish(run);

    QVERIFY(state.flash() == flashBefore);
    QCOMPARE(state.errors(), QStringList());
}

void TestEndToEndWindows::deviceThatCannotBeUsedIsNamed_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("shown");

    const QString notAccessible = QStringLiteral("DFU device found but not accessible: \"Cannot open DFU device "
                                                 "0483:df11 found on devnum 7 (%1)\"");
    const QString noAccessShown = signalLine(QStringLiteral("DeviceNotAccessible"));
    // What a Windows user meets first: the bootloader has no WinUSB driver.
    QTest::addRow("no-winusb-driver") << int(EmulatorState::NoAccess) << QString()
                                      << infoLine(notAccessible.arg("LIBUSB_ERROR_NOT_SUPPORTED")) << noAccessShown;
    QTest::addRow("access-refused") << int(EmulatorState::NoAccess) << QStringLiteral("LIBUSB_ERROR_ACCESS")
                                    << infoLine(notAccessible.arg("LIBUSB_ERROR_ACCESS")) << noAccessShown;
    QTest::addRow("second-bootloader") << int(EmulatorState::SecondDevice) << QStringLiteral("3679368A3235")
                                       << infoLine(QStringLiteral("More than one DFU device connected: 2"))
                                       << signalLine(QStringLiteral("ManyDevices"));
}

// The bootloader is there but cannot be used: the window says why, touches no device and
// offers nothing; once the cause is gone the upgrade is offered as usual.
void TestEndToEndWindows::deviceThatCannotBeUsedIsNamed()
{
    QFETCH(int, fault);
    QFETCH(QString, value);
    QFETCH(QString, report);
    QFETCH(QString, shown);

    const EmulatorState state = preparedDevice(QString::fromLatin1(QTest::currentDataTag()), 140,
                                               EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024));
    QVERIFY(state.setSwitch(EmulatorState::Switch(fault), value));
    const QByteArray flashBefore = state.flash();
    Run run;
    start(run, state);
    const auto removeCause = [&state, fault] { state.clearSwitch(EmulatorState::Switch(fault)); };
    verifyNamedUntilTheCauseGoes(*run.tool, report, shown, removeCause,
                                 QStringLiteral("windows-%1").arg(QTest::currentDataTag()), timeouts);
    if (QTest::currentTestFailed())
        return;
    finish(run);

    QVERIFY(state.flash() == flashBefore);
    QCOMPARE(state.errors(), QStringList());
}

void TestEndToEndWindows::cablePulledDuringDownload()
{
    const EmulatorState state = preparedDevice(QStringLiteral("cable-pulled"), 140,
                                               EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024));
    // The cable goes after 20 blocks: the head of the image, with its info block, is written.
    QVERIFY(state.setSwitch(EmulatorState::UnplugAfterDownloadBlocks, QStringLiteral("20")));
    Run run;
    start(run, state);
    int at = run.tool->waitForLog(buttonEnabled, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.tool->missReport()));
    QVERIFY(run.tool->findWindow());
    QVERIFY(run.tool->click(windowLayout::installButtonCentre));
    at = run.tool->waitForLog(upgrading, startTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.tool->missReport()));
    at = run.tool->waitForLog(noDevice, upgradeTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.tool->missReport()));
    QVERIFY(!state.isPlugged());

    // Plugged in again: the half-written firmware is read back, found different (B7), and
    // a second install succeeds.
    QVERIFY(state.plug());
    at = run.tool->waitForLog(verifying, upgradeTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.tool->missReport()));
    // The offer comes with the verdict; the install below looks for it from here.
    QVERIFY2(run.tool->waitForLog(differs, upgradeTimeoutMs, at) >= 0, qPrintable(run.tool->missReport()));
    QTest::qWait(500);
    QVERIFY(run.tool->screenshot(QStringLiteral("windows-cable-pulled-1-differs")));
    const QString failure =
        installAndVerify(*run.tool, at, matches, QStringLiteral("windows-cable-pulled-2"), timeouts);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    finish(run);
    verifyFirmwareWritten(state, carriedFirmware);
}

void TestEndToEndWindows::workFolderPath_data()
{
    QTest::addColumn<QString>("tempName");

    QTest::addRow("space") << QStringLiteral("Temp Folder");
    // Letters that code page 1252 cannot hold, in which dfu-util.exe reads its arguments.
    QTest::addRow("Cyrillic and CJK") << QStringLiteral("Временные 临时");
}

// The work files are dfu-util arguments: the upgrade verifies wherever TEMP points.
void TestEndToEndWindows::workFolderPath()
{
    QFETCH(QString, tempName);

    const EmulatorState state = preparedDevice(QString::fromLatin1(QTest::currentDataTag()), 140,
                                               EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024));
    Run run;
    start(run, state, tempName);
    QVERIFY2(run.tool->waitForLog(upgradeOffered, startTimeoutMs) >= 0, qPrintable(run.tool->missReport()));
    const QString prefix =
        QStringLiteral("windows-work-folder-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    const QString failure = installAndVerify(*run.tool, 0, matches, prefix, timeouts);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(workFolders(run.workParent).size() == 1);
    finish(run);
    verifyFirmwareWritten(state, carriedFirmware);
}

void TestEndToEndWindows::closingEndsAWedgedRun_data()
{
    QTest::addColumn<bool>("install");

    QTest::addRow("listing") << false;
    // Closing during a download asks first; the row answers "Stop now".
    QTest::addRow("download") << true;
}

// A dfu-util.exe that never returns must not trap the user: closing the window ends the
// program, its child and its work folder.
void TestEndToEndWindows::closingEndsAWedgedRun()
{
    QFETCH(bool, install);

    const EmulatorState state = preparedDevice(QString::fromLatin1(QTest::currentDataTag()), 140,
                                               EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024));
    // Without the log window every line goes straight to standard error, also those the
    // worker writes while the shutdown holds the event loop.
    const bool logWindow = false;
    Run run;
    if (install) {
        // Slow erases keep the download under way while the device stops answering.
        QVERIFY(state.setSwitch(EmulatorState::EraseMs, QStringLiteral("1000")));
        start(run, state, QString(), logWindow);
        QVERIFY2(run.tool->waitForLog(QStringLiteral("MainWindow downloadMode: setEnabled true"), startTimeoutMs) >= 0,
                 qPrintable(run.tool->missReport()));
        QVERIFY(run.tool->findWindow());
        QVERIFY(run.tool->click(windowLayout::installButtonCentre));
        QVERIFY2(run.tool->waitForLog(QStringLiteral("\"-D\""), startTimeoutMs) >= 0,
                 qPrintable(run.tool->missReport()));
        QVERIFY(state.setSwitch(EmulatorState::StopsAnswering));
    } else {
        QVERIFY(state.setSwitch(EmulatorState::StopsAnswering));
        start(run, state, QString(), logWindow);
    }
    // dfu-util.exe is running and waits for the device.
    QTRY_VERIFY_WITH_TIMEOUT(!wineProcesses(QStringLiteral("dfu-util")).isEmpty(), startTimeoutMs);
    QVERIFY(run.tool->findWindow());
    QTest::qWait(1000);
    QVERIFY(!wineProcesses(QStringLiteral("dfu-util")).isEmpty());
    QVERIFY(run.tool->screenshot(QStringLiteral("windows-wedged-%1").arg(QTest::currentDataTag())));

    QVERIFY(run.tool->closeWindow());
    if (install) {
        // A running download is cut only when the user agrees: the default button keeps
        // upgrading, "Stop now" is a Tab away.
        QTRY_VERIFY_WITH_TIMEOUT(run.tool->hasWindow(stopQuestionTitle), closeTimeoutMs);
        QVERIFY(run.tool->pressKeysIn(stopQuestionTitle, answerKeys(Answer::StopNow)));
    }
    QVERIFY2(run.tool->waitForNormalExit(closeTimeoutMs), qPrintable(run.tool->log().right(3000)));
    QCOMPARE(run.tool->exitCode(), 0);
    QVERIFY2(run.tool->log().contains(QStringLiteral("Run stopped on request:")),
             qPrintable(run.tool->log().right(2500)));
    QCOMPARE(wineProcesses(QStringLiteral("dfu-util")), QStringList());
    QCOMPARE(workFolders(run.workParent), QStringList());
    state.clearSwitch(EmulatorState::StopsAnswering);
}

// Ending the session as Windows does: every window is asked first (WM_QUERYENDSESSION), and
// told the outcome (WM_ENDSESSION); a process whose windows agreed is ended after that. While
// the firmware is written the program refuses; afterwards it agrees and ends itself in order
// before it would be ended. The exit code is wineboot's: 0 when the session ended, 1 when a
// program refused.
void TestEndToEndWindows::sessionEndWaitsForTheWrite()
{
    const EmulatorState state = preparedDevice(QStringLiteral("session-end"), 140,
                                               EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024));
    // A download of some seconds, as on a product, for the session to end in.
    QVERIFY(state.setSwitch(EmulatorState::RealisticTiming));
    const auto endSession = [] {
        return QProcess::execute(QStringLiteral("wineboot"), {QStringLiteral("--end-session")});
    };
    Run run;
    start(run, state);
    int at = run.tool->waitForLog(buttonEnabled, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.tool->missReport()));
    QVERIFY(run.tool->findWindow());
    QVERIFY(run.tool->click(windowLayout::installButtonCentre));
    at = run.tool->waitForLog(QStringLiteral("\"-D\""), startTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.tool->missReport()));
    QTest::qWait(1500);

    QCOMPARE(endSession(), 1);
    QVERIFY(run.tool->isRunning());
    at = run.tool->waitForLog(matches, upgradeTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.tool->missReport()));
    QVERIFY(state.flash().left(carriedFirmware.size()) == carriedFirmware);
    // Released as the verification ended, just before the flow entered B6.
    const QString taken = infoLine(QStringLiteral("Holding off sleep and shutdown while the firmware is written"));
    QCOMPARE(run.tool->log().count(taken), 1);
    QCOMPARE(run.tool->log().count(infoLine(QStringLiteral("No longer holding off sleep and shutdown"))), 1);

    QCOMPARE(endSession(), 0);
    QVERIFY2(run.tool->waitForNormalExit(closeTimeoutMs), qPrintable(run.tool->log().right(3000)));
    QCOMPARE(run.tool->exitCode(), 0);
    QVERIFY2(run.tool->log().contains(infoLine(QStringLiteral("The session ends: shutting down"))),
             qPrintable(run.tool->log().right(2500)));
    QCOMPARE(workFolders(run.workParent), QStringList());
    QCOMPARE(wineProcesses(QStringLiteral("dfu-util")), QStringList());
    QCOMPARE(state.errors(), QStringList());
}

// The carried dfu-util.exe's bar, with Windows line ends, reaches the window: a screenshot a
// second into the write shows the bar's percentage, and the log names each phase's end at
// 100 %. (Wine offers no accessibility bus, so the bar's value is not read from the widget here.)
void TestEndToEndWindows::barFollowsTheWrite()
{
    const EmulatorState state = preparedDevice(QStringLiteral("progress"), 140,
                                               EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024));
    QVERIFY(state.setSwitch(EmulatorState::RealisticTiming));
    Run run;
    start(run, state);
    const QString failure = installAndVerify(*run.tool, 0, matches, QStringLiteral("windows-progress"), timeouts);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QString phases = phasesCompleted(run.tool->log(), carriedFirmware.size());
    QVERIFY2(phases.isEmpty(), qPrintable(phases + QLatin1Char('\n') + run.tool->log()));
    finish(run);
    verifyFirmwareWritten(state, carriedFirmware);
}

QTEST_GUILESS_MAIN(TestEndToEndWindows)
#include "test_e2e_windows.moc"
