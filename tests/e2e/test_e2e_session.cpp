// The program among the desktop session's other things: its windows.
#include "emulatorstate.h"
#include "gui/windowlayout.h"
#include "logtexts.h"
#include "testdevices.h"
#include "toolrun.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString appBinary = QStringLiteral(UPGRADE_APP_BINARY);
const int startTimeoutMs = 30000;

QStringList workFolders(const ToolRun &run)
{
    return QDir(run.tempPath()).entryList({QStringLiteral("upgrade_*")}, QDir::Dirs);
}

} // namespace

class TestEndToEndSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void closingTheMainWindowEndsTheProgram_data();
    void closingTheMainWindowEndsTheProgram();

private:
    QTemporaryDir states;
};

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
    const QProcessEnvironment env = simulator ? simulatorDevice(folder, QStringLiteral("old_firmware"))
                                              : emulatedDevice(state);
    const QStringList arguments = simulator ? QStringList{"-s", "-l"} : QStringList{"-l"};

    ToolRun run(appBinary, arguments, env);
    QVERIFY2(run.waitForLog(upgradeOffered, startTimeoutMs) >= 0, qPrintable(run.log()));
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
    QVERIFY2(run.waitForExit(10000), qPrintable(run.log().right(2000)));
    QCOMPARE(run.exitCode(), 0);
    QVERIFY2(run.log().contains(infoLine(QStringLiteral("app.exec() returns:  0"))), qPrintable(run.log()));
    QCOMPARE(workFolders(run), QStringList());

    QProcessEnvironment sameUser = env;
    sameUser.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.runtimePath());
    ToolRun next(appBinary, arguments, sameUser);
    QVERIFY2(next.waitForLog(upgradeOffered, startTimeoutMs) >= 0, qPrintable(next.log()));
    QVERIFY(next.terminate());
    QCOMPARE(next.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestEndToEndSession)
#include "test_e2e_session.moc"
