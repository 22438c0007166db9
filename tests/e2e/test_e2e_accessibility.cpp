#include "logtexts.h"
#include "testdevices.h"
#include "toolrun.h"
#include "upgradesteps.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString appBinary = QStringLiteral(UPGRADE_APP_BINARY);
const QString appName = QFileInfo(appBinary).fileName();
const QString client = QStringLiteral(ATSPI_CLIENT);
// pyatspi is a module of the system's own Python, not of whichever python3 is first on PATH.
const QString systemPython = QStringLiteral("/usr/bin/python3");

const int startTimeoutMs = 30000;
const int upgradeTimeoutMs = 120000;

struct ClientResult
{
    int exitCode = -1;
    QString output;
};

ClientResult finishClient(QProcess &process, int timeoutMs)
{
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    ClientResult result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

void startClient(QProcess &process, const QStringList &arguments)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(systemPython, QStringList{client} + arguments);
}

ClientResult runClient(const QStringList &arguments, int timeoutMs = startTimeoutMs)
{
    QProcess process;
    startClient(process, arguments);
    return finishClient(process, timeoutMs);
}

} // namespace

// A screen reader's client on the real accessibility bus, against the real program on the
// simulator. The bus and its registry come from accessibility-session.sh.
class TestEndToEndAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bareWindowIsListed();
    void upgradeThroughTheScreenReader();
    void keyboardOnlyUpgrade();
    void treeReadsDuringUpgradeAndWindows();
    void noObjectSaysNothing();

private:
    QProcessEnvironment oldFirmwareDevice() { return simulatorDevice(simulatorState.path(), QStringLiteral("old_firmware")); }

    QTemporaryDir simulatorState;
};

void TestEndToEndAccessibility::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("needs an X server and a session bus; CTest runs it under xvfb-run, dbus-run-session and "
              "accessibility-session.sh");
    QVERIFY2(QFileInfo(systemPython).isExecutable(), "the system's python3 is missing");
    const ClientResult probe = runClient({QStringLiteral("--help")});
    QVERIFY2(!probe.output.contains(QStringLiteral("No module named")), qPrintable(probe.output));
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
}

// The control: when a plain Qt window is not listed, the set-up is at fault, not the program.
void TestEndToEndAccessibility::bareWindowIsListed()
{
    QProcess bare;
    bare.start(QStringLiteral(BARE_WINDOW), QStringList());
    QVERIFY(bare.waitForStarted());
    const ClientResult found = runClient({QStringLiteral("find"), QFileInfo(QStringLiteral(BARE_WINDOW)).fileName()});
    bare.kill();
    bare.waitForFinished();
    QVERIFY2(found.exitCode == 0, qPrintable(found.output));
}

// As a screen reader user: read the status, press install through its action, hear the
// upgrade start and the verified revision; then read the log window's lines.
void TestEndToEndAccessibility::upgradeThroughTheScreenReader()
{
    ToolRun run(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")}, oldFirmwareDevice());
    const ClientResult upgraded = runClient({QStringLiteral("upgrade"), appName, QStringLiteral("D3")},
                                            upgradeTimeoutMs);
    QVERIFY2(upgraded.exitCode == 0, qPrintable(upgraded.output + run.log()));
    const QString &heard = upgraded.output;
    QVERIFY2(heard.contains(QStringLiteral("status: Note: If there is no connection")), qPrintable(heard));
    QVERIFY2(heard.contains(QStringLiteral("install description: Writes firmware revision D3 to the connected")),
             qPrintable(heard));
    const int started = heard.indexOf(QStringLiteral("announced progress: Upgrading firmware"));
    const int verified =
        heard.indexOf(QStringLiteral("announced status: Connected to Rexa-8 or Rexa-8 Plus with firmware version D3"));
    QVERIFY2(started >= 0 && verified > started, qPrintable(heard));
    QVERIFY2(run.waitForLog(matches, startTimeoutMs) >= 0, qPrintable(run.missReport()));

    QVERIFY(run.findWindow());
    QVERIFY(run.pressKey(QStringLiteral("ctrl+l")));
    const ClientResult log = runClient({QStringLiteral("log"), appName});
    QVERIFY2(log.exitCode == 0, qPrintable(log.output));
    QVERIFY2(log.output.contains(QStringLiteral("Install clicked")), qPrintable(log.output));
    QVERIFY(run.terminate());
}

// Tab reaches the install button once it is enabled, Space presses it.
void TestEndToEndAccessibility::keyboardOnlyUpgrade()
{
    ToolRun run(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")}, oldFirmwareDevice());
    const int offered = run.waitForLog(buttonEnabled, startTimeoutMs);
    QVERIFY2(offered >= 0, qPrintable(run.missReport()));
    QVERIFY(run.findWindow());
    QVERIFY(run.pressKey(QStringLiteral("Tab")));
    // The focus frame on the install button, for the eye.
    QVERIFY(run.screenshot(QStringLiteral("keyboard-install-focused")));
    QVERIFY(run.pressKey(QStringLiteral("space")));
    QVERIFY2(run.waitForLog(infoLine(QStringLiteral("Install clicked")), startTimeoutMs, offered) >= 0,
             qPrintable(run.missReport()));
    QVERIFY2(run.waitForLog(matches, upgradeTimeoutMs, offered) >= 0, qPrintable(run.missReport()));
    QVERIFY(run.terminate());
    QCOMPARE(run.exitCode(), 0);
}

// A client reading the whole tree again and again while the upgrade runs and the log
// window and the stop question open and close: the program never goes away.
void TestEndToEndAccessibility::treeReadsDuringUpgradeAndWindows()
{
    ToolRun run(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")}, oldFirmwareDevice());
    QVERIFY2(run.waitForLog(buttonEnabled, startTimeoutMs) >= 0, qPrintable(run.missReport()));
    QProcess reader;
    startClient(reader, {QStringLiteral("reads"), appName, QStringLiteral("100")});
    QVERIFY(run.findWindow());
    QVERIFY(run.pressKey(QStringLiteral("Tab")));
    QVERIFY(run.pressKey(QStringLiteral("space")));
    const int upgradingAt = run.waitForLog(upgrading, startTimeoutMs);
    QVERIFY2(upgradingAt >= 0, qPrintable(run.missReport()));
    // The stop question while the firmware is written, kept upgrading with its default.
    QVERIFY(run.pressKey(QStringLiteral("q")));
    QTRY_VERIFY_WITH_TIMEOUT(run.hasWindow(stopQuestionTitle), startTimeoutMs);
    QVERIFY(run.pressKeysIn(stopQuestionTitle, answerKeys(Answer::KeepUpgrading)));
    while (reader.state() != QProcess::NotRunning && run.isRunning()) {
        QVERIFY(run.pressKey(QStringLiteral("ctrl+l")));
        QTest::qWait(300);
    }
    const ClientResult reads = finishClient(reader, upgradeTimeoutMs);
    QVERIFY2(reads.exitCode == 0, qPrintable(reads.output + run.log()));
    QCOMPARE(reads.output.count(QStringLiteral("read ")), 100);
    QVERIFY2(run.waitForLog(matches, upgradeTimeoutMs, upgradingAt) >= 0, qPrintable(run.missReport()));
    QVERIFY2(run.isRunning(), qPrintable(run.log()));
    QVERIFY(run.terminate());
    QCOMPARE(run.exitCode(), 0);
}

// Reviewing the window object by object, a screen reader user meets nothing it cannot name:
// every object without children has a name, in the offer and in the log window.
void TestEndToEndAccessibility::noObjectSaysNothing()
{
    ToolRun run(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")}, oldFirmwareDevice());
    QVERIFY2(run.waitForLog(buttonEnabled, startTimeoutMs) >= 0, qPrintable(run.missReport()));
    const ClientResult offer = runClient({QStringLiteral("empty"), appName});
    QVERIFY2(offer.exitCode == 0, qPrintable(offer.output));
    QVERIFY(run.findWindow());
    QVERIFY(run.pressKey(QStringLiteral("ctrl+l")));
    QTRY_VERIFY_WITH_TIMEOUT(run.hasWindow(QStringLiteral("Log")), startTimeoutMs);
    const ClientResult withLog = runClient({QStringLiteral("empty"), appName});
    QVERIFY2(withLog.exitCode == 0, qPrintable(withLog.output));
    QVERIFY(run.terminate());
}

QTEST_GUILESS_MAIN(TestEndToEndAccessibility)
#include "test_e2e_accessibility.moc"
