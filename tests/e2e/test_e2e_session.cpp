// The program among the desktop session's other things: its windows, and sleep, the lid
// and shutdown, which must wait while the firmware is written.
#include "emulatorstate.h"
#include "gui/windowlayout.h"
#include "logindmock.h"
#include "logtexts.h"
#include "testdevices.h"
#include "toolrun.h"
#include "upgradesteps.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString appBinary = QStringLiteral(UPGRADE_APP_BINARY);
// Also the limit for the shorter waits after the start, such as a log line after a click or a
// window that should appear.
const int startTimeoutMs = 30000;
const int upgradeTimeoutMs = 120000;

// The option as it stands in the log, with its quotes. Its appearance marks the point where the
// download to the device begins.
const QString downloadStart = QStringLiteral("\"-D\"");
// Bare: once the quit key has removed the log window's handler, lines come plain.
const QString guardTaken = QStringLiteral("Holding off sleep and shutdown while the firmware is written");
const QString guardReleased = QStringLiteral("No longer holding off sleep and shutdown");
// Ends just before the reason, so a test can append the reason it expects and search for both as
// one run of text.
const QString noGuard = QStringLiteral("Info: Cannot hold off sleep and shutdown while the firmware is written: ");
// One entry as logind lists it: what is blocked, who asks, why, and the mode. Tests compare the
// whole list, so both the order of the four strings and the order inside the first one count.
const QStringList theLock{
    QStringLiteral("shutdown:sleep:idle:handle-lid-switch:handle-power-key:handle-suspend-key:handle-hibernate-key"),
    QStringLiteral("Kelvora Firmware Upgrade Tool"), QStringLiteral("Writing firmware to the device"),
    QStringLiteral("block")};

// How the write of a row ends. The value picks the case that waits for that end; for CablePulled
// and VerificationFails it also picks the emulator switch that brings the end about.
enum class WriteEnd { Verified, CablePulled, StopNow, VerificationFails };

} // namespace

// Needed so that a test data column can hold the enum. The macro has to stand at global scope,
// hence outside the unnamed namespace.
Q_DECLARE_METATYPE(WriteEnd)

class TestEndToEndSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void closingTheMainWindowEndsTheProgram_data();
    void closingTheMainWindowEndsTheProgram();
    void writeHoldsOffSleepAndShutdown_data();
    void writeHoldsOffSleepAndShutdown();
    void writeGoesOnWithoutTheHold_data();
    void writeGoesOnWithoutTheHold();

private:
    // Each row works in its own folder below this one, so no row starts from flash or switches
    // that another row left behind.
    QTemporaryDir states;
};

// A skip or a failure here keeps all the test functions from running, so they can rely on a
// display, xdotool and a usable folder for device states.
void TestEndToEndSession::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server; run this test under xvfb-run");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed");
    QVERIFY(states.isValid());
}

void TestEndToEndSession::closingTheMainWindowEndsTheProgram_data()
{
    QTest::addColumn<bool>("simulator");
    QTest::addColumn<bool>("logWindowShown");

    QTest::addRow("simulator, log window hidden") << true << false;
    QTest::addRow("simulator, log window shown") << true << true;
    QTest::addRow("real device, log window hidden") << false << false;
    QTest::addRow("real device, log window shown") << false << true;
}

// The log window belongs to the main window: it neither keeps the program running nor
// stays on the screen once the main window is closed, and the next start finds no lock.
void TestEndToEndSession::closingTheMainWindowEndsTheProgram()
{
    QFETCH(bool, simulator);
    QFETCH(bool, logWindowShown);

    const QString folder = states.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    EmulatorState state(folder);
    EmulatedDevice device;
    device.firmware = EmulatorState::firmwareImage(140, QStringLiteral("D2"), 128 * 1024);
    QVERIFY(state.prepare(device));
    const QProcessEnvironment env =
        simulator ? simulatorDevice(folder, QStringLiteral("old_firmware")) : emulatedDevice(state);
    const QStringList arguments = simulator ? QStringList{"-s", "-l"} : QStringList{"-l"};

    ToolRun run(appBinary, arguments, env);
    QVERIFY2(run.waitForLog(upgradeOffered, startTimeoutMs) >= 0, qPrintable(run.missReport()));
    QVERIFY(run.findWindow());
    QCOMPARE(run.visibleWindowCount(), 1);
    if (logWindowShown) {
        // Without a window manager the window takes a shortcut only after a first key press;
        // "x" does nothing in it.
        QVERIFY(run.pressKey(QStringLiteral("x")));
        QVERIFY(run.pressKey(QStringLiteral("ctrl+l")));
        QTRY_COMPARE_WITH_TIMEOUT(run.visibleWindowCount(), 2, startTimeoutMs);
    }

    QVERIFY(run.closeWindow());
    // The shutdown waits two seconds; the windows are gone before that.
    QTRY_COMPARE_WITH_TIMEOUT(run.visibleWindowCount(), 0, 1500);
    QVERIFY2(run.waitForNormalExit(10000), qPrintable(run.log().right(2000)));
    QCOMPARE(run.exitCode(), 0);
    QVERIFY2(run.log().contains(infoLine(QStringLiteral("app.exec() returns:  0"))), qPrintable(run.log()));
    QCOMPARE(workFolders(run.tempPath()), QStringList());

    QProcessEnvironment sameUser = env;
    sameUser.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.runtimePath());
    ToolRun next(appBinary, arguments, sameUser);
    QVERIFY2(next.waitForLog(upgradeOffered, startTimeoutMs) >= 0, qPrintable(next.missReport()));
    QVERIFY(next.terminate());
    QCOMPARE(next.exitCode(), 0);
}

void TestEndToEndSession::writeHoldsOffSleepAndShutdown_data()
{
    QTest::addColumn<WriteEnd>("end");

    QTest::addRow("verified") << WriteEnd::Verified;
    QTest::addRow("cable pulled during the write") << WriteEnd::CablePulled;
    QTest::addRow("stop now") << WriteEnd::StopNow;
    QTest::addRow("verification fails") << WriteEnd::VerificationFails;
}

// logind holds exactly one lock for the program from the start of the write until its
// verification has ended, across the device's restart, and none once it is over, however
// it ended.
void TestEndToEndSession::writeHoldsOffSleepAndShutdown()
{
    QFETCH(WriteEnd, end);
    const QString missing = LogindMock::missingTool();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    LogindMock logind;
    QVERIFY2(logind.start(), qPrintable(logind.error()));

    // The enum's number keeps the folders apart: Verified uses hold-0, VerificationFails hold-3.
    EmulatorState state(states.filePath(QStringLiteral("hold-%1").arg(int(end))));
    QVERIFY(prepareRealisticDevice(state));
    // The cable goes after 20 written blocks, or 20 blocks into the read-back: after the
    // device's restart its OTP area and info block are read first, a block each.
    if (end == WriteEnd::CablePulled)
        QVERIFY(state.setSwitch(EmulatorState::UnplugAfterDownloadBlocks, QStringLiteral("20")));
    QProcessEnvironment env = emulatedDevice(state);
    env.insert(logind.environment());
    ToolRun run(appBinary, {QStringLiteral("-l")}, env);
    // The position of the line found, negative when the wait fails. Passing it to the next wait
    // makes that search begin there, so the lines must come in this order and an earlier one
    // cannot satisfy a later step.
    int at = run.waitForLog(buttonEnabled, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    QCOMPARE(logind.inhibitors(), QList<QStringList>());
    // 22 is the OTP block, the info block and 20 blocks of read-back. The switch is set only after
    // the offer, so it cannot disturb the reads that led to it.
    if (end == WriteEnd::VerificationFails)
        QVERIFY(state.setSwitch(EmulatorState::UnplugAfterUploadBlocks, QStringLiteral("22")));

    QVERIFY(run.findWindow());
    QVERIFY(run.click(windowLayout::installButtonCentre));
    at = run.waitForLog(downloadStart, startTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    // Comparing with a list of one entry also fails when a second lock is held.
    QCOMPARE(logind.inhibitors(), QList<QStringList>{theLock});

    switch (end) {
    case WriteEnd::Verified:
        at = run.waitForLog(verifying, upgradeTimeoutMs, at);
        QVERIFY2(at >= 0, qPrintable(run.missReport()));
        QCOMPARE(logind.inhibitors(), QList<QStringList>{theLock});
        at = run.waitForLog(matches, upgradeTimeoutMs, at);
        break;
    case WriteEnd::CablePulled:
        at = run.waitForLog(signalLine(QStringLiteral("UpgradeInterrupted")), upgradeTimeoutMs, at);
        break;
    case WriteEnd::StopNow:
        // Lets the write get under way, so the quit key meets a running download.
        QTest::qWait(1000);
        QVERIFY(run.pressKey(QStringLiteral("q")));
        QTRY_VERIFY_WITH_TIMEOUT(run.hasWindow(stopQuestionTitle), startTimeoutMs);
        QVERIFY(run.pressKeysIn(stopQuestionTitle, answerKeys(Answer::StopNow)));
        at = run.waitForLog(QStringLiteral("Run stopped on request:"), startTimeoutMs, at);
        break;
    case WriteEnd::VerificationFails:
        at = run.waitForLog(differs, upgradeTimeoutMs, at);
        break;
    }
    // Each case leaves the result of its last wait in the same variable, so this one check covers
    // all four ends.
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    // The lock may go shortly after the awaited line is logged, so the list is polled instead of
    // read once.
    QTRY_COMPARE_WITH_TIMEOUT(logind.inhibitors(), QList<QStringList>(), 5000);
    // Searched without a start position, because the release may be logged before the line that
    // ended the switch.
    QVERIFY2(run.waitForLog(guardReleased, startTimeoutMs) >= 0, qPrintable(run.missReport()));
    // A single line shows that the hold was not dropped and taken again between write and
    // verification.
    QCOMPARE(run.log().count(guardTaken), 1);
    QCOMPARE(run.log().count(guardReleased), 1);
    QVERIFY(!run.log().contains(noGuard));

    QVERIFY(run.terminate());
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(workFolders(run.tempPath()), QStringList());
}

void TestEndToEndSession::writeGoesOnWithoutTheHold_data()
{
    QTest::addColumn<bool>("systemBus");
    QTest::addColumn<QString>("reason");

    // This reason is only a beginning, with its quote left open, since the rest is the bus error's
    // own text. The refusal below is compared to its closing quote.
    QTest::addRow("no system bus") << false << QStringLiteral("\"no system bus: ");
    QTest::addRow("logind refuses")
        << true
        << QStringLiteral("\"logind refused: Inhibit refused by the test (org.freedesktop.DBus.Error.AccessDenied)\"");
}

// The hold protects the write; it is never a reason not to write.
void TestEndToEndSession::writeGoesOnWithoutTheHold()
{
    QFETCH(bool, systemBus);
    QFETCH(QString, reason);

    // Declared before the program's run, so it is destroyed after it and the mock bus outlasts the
    // program. It stays null in the row without a bus.
    std::unique_ptr<LogindMock> logind;
    QProcessEnvironment env;
    if (systemBus) {
        const QString missing = LogindMock::missingTool();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        logind = std::make_unique<LogindMock>();
        QVERIFY2(logind->start(), qPrintable(logind->error()));
        QVERIFY2(logind->refuseInhibit(), qPrintable(logind->error()));
        env = logind->environment();
    } else {
        // A socket path at which nothing listens, so connecting to the system bus fails whatever
        // the host offers.
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + states.filePath(QStringLiteral("no-bus-here")));
    }
    EmulatorState state(states.filePath(QStringLiteral("no-hold-%1").arg(int(systemBus))));
    QVERIFY(prepareRealisticDevice(state));
    env.insert(emulatedDevice(state));

    ToolRun run(appBinary, {QStringLiteral("-l")}, env);
    int at = run.waitForLog(buttonEnabled, startTimeoutMs);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    QVERIFY(run.findWindow());
    QVERIFY(run.click(windowLayout::installButtonCentre));
    at = run.waitForLog(matches, upgradeTimeoutMs, at);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));

    QCOMPARE(run.log().count(noGuard), 1);
    QVERIFY2(run.log().contains(noGuard + reason), qPrintable(run.log()));
    QVERIFY(!run.log().contains(guardTaken));
    QVERIFY(!run.log().contains(guardReleased));
    QVERIFY(run.terminate());
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(state.errors(), QStringList());
    // An empty image would equal the first zero bytes of any flash, so it is ruled out before the
    // comparison. Only the image's length is compared, as the flash may hold more behind it.
    const QByteArray firmware = carriedFirmware();
    QVERIFY(!firmware.isEmpty());
    QVERIFY(state.flash().left(firmware.size()) == firmware);
}

// The test has no window of its own; the windows it checks belong to the program it starts. An
// event loop without a GUI is enough for its timed waits.
QTEST_GUILESS_MAIN(TestEndToEndSession)
#include "test_e2e_session.moc"
