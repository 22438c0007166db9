#include "base/platform.h"
#include "device/deviceinfo.h"
#include "flow/sm_b.h"
#include "gui/appconfig.h"
#include "gui/downloadstopquestion.h"
#include "gui/flowwindowconnections.h"
#include "gui/guisettings.h"
#include "gui/installbutton.h"
#include "gui/mainwindow.h"
#include "gui/progressbar.h"

#include "windowfixtures.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

QAbstractButton *buttonNamed(const QMessageBox &box, const QString &text)
{
    for (QAbstractButton *button : box.buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

class TestFlowWindow : public QObject
{
    Q_OBJECT

private slots:
    void flowDrivesWindow_data();
    void flowDrivesWindow();
    void flowOutlivesWindow();
    void progressOnTheBar_data();
    void progressOnTheBar();
    void progressOutsideAWrite();
    void restartNoteEndsWhenTheDeviceStaysAway();
    void installWithTheDownloadToggle_data();
    void installWithTheDownloadToggle();
    void stopQuestion_data();
    void stopQuestion();
    void noStopQuestionWithoutDownload();
};

void TestFlowWindow::flowDrivesWindow_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("downloadMode");
    QTest::addColumn<bool>("barShown");
    QTest::addColumn<QString>("barFormat");

    const QString hiddenBar = QStringLiteral("This text should not be visible!");
    QTest::addRow("started") << QStringList() << "no device" << false << false << hiddenBar;
    QTest::addRow("older firmware") << QStringList{"device 140 D2"} << "Rexa-8 or Rexa-8 Plus runs D2" << true << false
                                    << hiddenBar;
    QTest::addRow("other product") << QStringList{"device 254 D2"} << "Connected to unknown." << false << false
                                   << hiddenBar;
    QTest::addRow("upgrading") << QStringList{"device 140 D2", "click"} << "Rexa-8 or Rexa-8 Plus runs D2" << true
                               << true << "Upgrading firmware";
    QTest::addRow("device restarts after the upgrade")
        << QStringList{"device 140 D2", "click", "no device"} << "restarting" << false << true
        << "Waiting for the device to restart";
    QTest::addRow("device back after the restart with the old firmware")
        << QStringList{"device 140 D2", "click", "no device", "device 140 D2"} << "Rexa-8 or Rexa-8 Plus runs D2"
        << true << false << hiddenBar;
    QTest::addRow("verifying") << QStringList{"device 140 D3"} << "Connected to Rexa-8 or Rexa-8 Plus." << false << true
                               << "Uploading & verifying";
    QTest::addRow("firmware matches") << QStringList{"device 140 D3", "matches"} << "Rexa-8 or Rexa-8 Plus runs D3"
                                      << false << true << "Done. Disconnect USB cable.";
    // The revision comes from the first block written, so it proves nothing here.
    QTest::addRow("firmware differs") << QStringList{"device 140 D3", "differs"} << "not verified" << true << false
                                      << "FW differs";
    QTest::addRow("download failed") << QStringList{"device 140 D2", "click", "download failed"} << "interrupted"
                                     << true << false << "Upgrade interrupted";
    QTest::addRow("download failed, device gone")
        << QStringList{"device 140 D2", "click", "download failed", "no device"} << "interrupted" << false << false
        << hiddenBar;
    QTest::addRow("download failed, device back")
        << QStringList{"device 140 D2", "click", "download failed", "no device", "device 140 D2"}
        << "Rexa-8 or Rexa-8 Plus runs D2" << true << false << hiddenBar;
    QTest::addRow("download failed, device gone, then not answering")
        << QStringList{"device 140 D2", "click", "download failed", "no device", "not answering"} << "not answering"
        << false << false << hiddenBar;
    QTest::addRow("unidentified") << QStringList{"unidentified"} << "unidentified" << false << false << hiddenBar;
    QTest::addRow("not answering") << QStringList{"not answering"} << "not answering" << false << false << hiddenBar;
    QTest::addRow("not answering, then gone")
        << QStringList{"not answering", "no device"} << "no device" << false << false << hiddenBar;
    // Each platform names its own remedy.
    const QString noAccess = compiledPlatform() == Platform::Windows ? "no WinUSB driver" : "not allowed";
    QTest::addRow("not accessible") << QStringList{"not accessible"} << noAccess << false << false << hiddenBar;
    QTest::addRow("many devices") << QStringList{"many devices"} << "connect one" << false << false << hiddenBar;
    QTest::addRow("many devices, then none")
        << QStringList{"many devices", "no device"} << "no device" << false << false << hiddenBar;
}

void TestFlowWindow::flowDrivesWindow()
{
    QFETCH(QStringList, steps);

    FlowAndWindow joined;
    QVERIFY(joined.start());
    for (const QString &step : steps)
        joined.perform(step);

    MainWindow &window = *joined.window;
    QTEST(window.statusLabel()->text(), "status");
    QTEST(window.downloadMode(), "downloadMode");
    QTEST(window.installButton()->isEnabled(), "downloadMode");
    QTEST(!window.progressBar()->isHidden(), "barShown");
    QTEST(window.progressBar()->format(), "barFormat");
}

void TestFlowWindow::progressOnTheBar_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("barFormat");
    QTest::addColumn<int>("value");

    const QStringList writing{"device 140 D2", "click"};
    const QStringList verifying{"device 140 D3"};
    const QString upgrading = QStringLiteral("Upgrading firmware %p%");
    const QString readingBack = QStringLiteral("Uploading & verifying %p%");
    QTest::addRow("animation until a step comes") << writing << "Upgrading firmware" << 0;
    QTest::addRow("erase is the first half") << writing + QStringList{"erase 40"} << upgrading << 20;
    QTest::addRow("erase done") << writing + QStringList{"erase 100"} << upgrading << 50;
    QTest::addRow("write is the second half")
        << writing + QStringList{"erase 100", "write 0", "write 50"} << upgrading << 75;
    QTest::addRow("write done") << writing + QStringList{"erase 100", "write 100"} << upgrading << 100;
    QTest::addRow("restart after the write")
        << writing + QStringList{"erase 100", "write 100", "no device"} << "Waiting for the device to restart" << 100;
    QTest::addRow("read-back") << verifying + QStringList{"read 30"} << readingBack << 30;
    QTest::addRow("read-back that matches")
        << verifying + QStringList{"read 100", "matches"} << "Done. Disconnect USB cable." << 100;
    QTest::addRow("read-back step while writing") << writing + QStringList{"read 50"} << "Upgrading firmware" << 0;
    QTest::addRow("write step while reading back")
        << verifying + QStringList{"read 30", "write 80"} << readingBack << 30;
}

// The worker's steps reach the bar only in the flow state they belong to.
void TestFlowWindow::progressOnTheBar()
{
    QFETCH(QStringList, steps);

    FlowAndWindow joined;
    QVERIFY(joined.start());
    for (const QString &step : steps)
        joined.perform(step);

    const ProgressBar &bar = *joined.window->progressBar();
    QVERIFY(!bar.isHidden());
    QTEST(bar.format(), "barFormat");
    QTEST(bar.value(), "value");
}

void TestFlowWindow::progressOutsideAWrite()
{
    FlowAndWindow joined;
    QVERIFY(joined.start());
    joined.perform(QStringLiteral("device 140 D2"));
    joined.perform(QStringLiteral("write 50"));
    QVERIFY(joined.window->progressBar()->isHidden());
}

void TestFlowWindow::restartNoteEndsWhenTheDeviceStaysAway()
{
    FlowAndWindow joined;
    QVERIFY(joined.start());
    for (const char *step : {"device 140 D2", "click", "write 100", "no device"})
        joined.perform(QLatin1String(step));
    MainWindow &window = *joined.window;
    QCOMPARE(window.statusLabel()->text(), QStringLiteral("restarting"));

    window.stopAwaitingRestart();
    QCOMPARE(window.statusLabel()->text(), QStringLiteral("no device"));
    QVERIFY(window.progressBar()->isHidden());
}

void TestFlowWindow::installWithTheDownloadToggle_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("upgrades");

    // The A key enables the button in any state; a click then starts a download only where
    // the flow offers one.
    QTest::addRow("no device") << QStringList{"A key"} << false;
    QTest::addRow("verifying") << QStringList{"device 140 D3", "A key"} << false;
    QTest::addRow("firmware matches") << QStringList{"device 140 D3", "matches", "A key"} << false;
    QTest::addRow("other product") << QStringList{"device 254 D2", "A key"} << false;
    QTest::addRow("older firmware") << QStringList{"device 140 D2"} << true;
    QTest::addRow("firmware differs") << QStringList{"device 140 D3", "differs"} << true;
    QTest::addRow("blank OTP area") << QStringList{"blank device", "A key"} << true;
}

// Nothing on the screen may claim a download that does not run: a click the flow does
// not take leaves the bar and the worker's request as they were.
void TestFlowWindow::installWithTheDownloadToggle()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, upgrades);

    FlowAndWindow joined;
    QVERIFY(joined.start());
    for (const QString &step : steps)
        joined.perform(step);
    MainWindow &window = *joined.window;
    QVERIFY(window.installButton()->isEnabled());
    const ProgressBar &bar = *window.progressBar();
    const bool barShown = !bar.isHidden();
    const QString barFormat = bar.format();
    const int request = joined.worker.currentRequest();
    QSignalSpy downloadStarted(&joined.flow, &SM_B::sig_DownloadStarted);

    joined.perform(QStringLiteral("click"));

    QCOMPARE(downloadStarted.count(), int(upgrades));
    if (upgrades) {
        QVERIFY(!bar.isHidden());
        QCOMPARE(bar.format(), QStringLiteral("Upgrading firmware"));
        QCOMPARE(joined.worker.currentRequest(), int(SM_A::DownloadRequest));
        return;
    }
    QCOMPARE(!bar.isHidden(), barShown);
    QCOMPARE(bar.format(), barFormat);
    QCOMPARE(joined.worker.currentRequest(), request);
}

void TestFlowWindow::stopQuestion_data()
{
    QTest::addColumn<QString>("stopWith");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("stopped");

    for (const char *stopWith : {"Q", "Escape", "close"}) {
        QTest::addRow("%s, keep upgrading", stopWith) << stopWith << "keep" << false;
        QTest::addRow("%s, Escape in the box", stopWith) << stopWith << "escape" << false;
        QTest::addRow("%s, box closed", stopWith) << stopWith << "close box" << false;
        QTest::addRow("%s, no answer until the download ends", stopWith) << stopWith << "download ends" << false;
        QTest::addRow("%s, stop now", stopWith) << stopWith << "stop" << true;
    }
}

// While the firmware is written the quit keys and closing the window cut nothing without
// the user's consent; keeping on is the default. Only "Stop now" cuts the write, and the
// window then shows the interrupted upgrade and goes on with the stop that was asked for.
void TestFlowWindow::stopQuestion()
{
    QFETCH(QString, stopWith);
    QFETCH(QString, answer);
    QFETCH(bool, stopped);

    FlowAndWindow joined;
    QVERIFY(joined.start());
    joined.perform(QStringLiteral("device 140 D2"));
    joined.perform(QStringLiteral("click"));
    MainWindow &window = *joined.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy finished(&window, &MainWindow::finished);
    QSignalSpy cut(&window, &MainWindow::downloadStopConfirmed);

    if (stopWith == QLatin1String("close"))
        QVERIFY(!window.close());
    else
        QTest::keyClick(&window, stopWith == QLatin1String("Q") ? Qt::Key_Q : Qt::Key_Escape);
    QMessageBox *box = window.stopQuestion()->box();
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("Keep upgrading"));
    QCOMPARE(finished.count(), 0);
    QVERIFY(window.isVisible());

    if (answer == QLatin1String("keep"))
        box->defaultButton()->click();
    else if (answer == QLatin1String("escape"))
        QTest::keyClick(box, Qt::Key_Escape);
    else if (answer == QLatin1String("close box"))
        box->close();
    else if (answer == QLatin1String("download ends"))
        joined.perform(QStringLiteral("no device"));
    else
        buttonNamed(*box, QStringLiteral("Stop now"))->click();
    settle();

    QTRY_VERIFY(!window.stopQuestion()->isShown());
    QCOMPARE(cut.count(), int(stopped));
    QCOMPARE(finished.count(), int(stopped && stopWith != QLatin1String("close")));
    QCOMPARE(window.isVisible(), !(stopped && stopWith == QLatin1String("close")));
    if (stopped) {
        QCOMPARE(window.statusLabel()->text(), QStringLiteral("interrupted"));
        QVERIFY(window.progressBar()->isHidden());
        QVERIFY(!window.installButton()->isEnabled());
    } else if (answer != QLatin1String("download ends")) {
        QCOMPARE(window.statusLabel()->text(), QStringLiteral("Rexa-8 or Rexa-8 Plus runs D2"));
        QVERIFY(window.progressBar()->isVisible());
    }
}

// Without a running download the quit keys and closing the window act at once.
void TestFlowWindow::noStopQuestionWithoutDownload()
{
    FlowAndWindow joined;
    QVERIFY(joined.start());
    joined.perform(QStringLiteral("device 140 D2"));
    joined.perform(QStringLiteral("click"));
    joined.perform(QStringLiteral("no device"));
    MainWindow &window = *joined.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy finished(&window, &MainWindow::finished);

    QTest::keyClick(&window, Qt::Key_Q);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!window.stopQuestion()->isShown());
    QVERIFY(window.close());
}

// The reactions belong to the window: once it is gone the flow goes on without it.
void TestFlowWindow::flowOutlivesWindow()
{
    FlowAndWindow joined;
    QVERIFY(joined.start());
    joined.window.reset();
    joined.perform(QStringLiteral("device 140 D2"));
    joined.perform(QStringLiteral("no device"));
    QVERIFY(joined.flow.isRunning());
}

QTEST_MAIN(TestFlowWindow)

#include "test_flow_window.moc"
