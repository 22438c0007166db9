#include "base/platform.h"
#include "base/startupfailure.h"
#include "gui/circle.h"
#include "gui/installbutton.h"
#include "gui/progressbar.h"
#include "gui/startupfailurebox.h"

#include "accessibletree.h"
#include "windowfixtures.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

// Ahead of the layout below: moc misreads a raw string that holds \", and would miss the class.
class TestWindowAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void accessibleFlowStates_data();
    void accessibleFlowStates();
};

namespace {

// The carried layout's habits: rich text, CR LF line ends, a line break inside a status.
const QString markupLayout = QStringLiteral(R"({"labels": [
    {"id": "8b2", "text": "Click here to start upgrade.", "create": false},
    {"id": "status_noDev", "text": "<span style=\"font-size:9pt\">\r\nNo device.\r\nHold the knob.</span>",
     "position": {"x": 32, "y": 473}},
    {"id": "status_devConn", "text": "<span>\r\nConnected to %1.</span>", "create": false},
    {"id": "status_devRev", "text": "<span>\r\nConnected to %1 with firmware version %2</span>", "create": false},
    {"id": "status_devRevUnknown", "text": "<span>Connected to %1, version unknown</span>", "create": false},
    {"id": "status_deviceNotAccessible", "text": "<b>Not allowed</b>\r\nCheck the udev rule.", "create": false},
    {"id": "status_deviceNotAccessibleWindows", "text": "<b>Not allowed</b>\r\nInstall WinUSB.", "create": false},
    {"id": "status_upgradeInterrupted", "text": "<span>Upgrade interrupted.</span>", "create": false},
    {"id": "status_verifyFailed", "text": "<span>Firmware differs.</span>", "create": false},
    {"id": "status_restarting", "text": "<span>\r\nWaiting for the device to restart.</span>", "create": false},
    {"id": "status_deviceNotAnswering", "text": "<span>Not answering.</span>", "create": false}],
    "circles": [{"name": "ring", "center": {"x": 300, "y": 200}, "radius": 40, "pen_width": 3, "color": "red"}]})");

const QString installDescription =
    QStringLiteral("Writes firmware revision D3 to the connected Kelvora Rexa-8 Plus & Rexa-8 series.");

QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

void TestWindowAccessibility::accessibleFlowStates_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("installEnabled");
    QTest::addColumn<bool>("barShown");
    QTest::addColumn<QString>("barName");
    QTest::addColumn<int>("barValue");

    const QString hidden = QStringLiteral("This text should not be visible!");
    const QString noDevice = QStringLiteral("No device. Hold the knob.");
    const QString runsD2 = QStringLiteral("Connected to Rexa-8 or Rexa-8 Plus with firmware version D2");
    const int notStarted = -1;
    const int running = -2;
    QTest::addRow("B1 no device") << QStringList() << noDevice << false << false << hidden << notStarted;
    QTest::addRow("B2 older firmware") << QStringList{"device 140 D2"} << runsD2 << true << false << hidden
                                       << notStarted;
    QTest::addRow("B3 upgrading") << QStringList{"device 140 D2", "click"} << runsD2 << true << true
                                  << "Upgrading firmware" << running;
    QTest::addRow("B3 writing") << QStringList{"device 140 D2", "click", "erase 100", "write 40"} << runsD2 << true
                                << true << "Upgrading firmware" << 70;
    QTest::addRow("B1 restarting") << QStringList{"device 140 D2", "click", "write 100", "no device"}
                                   << "Waiting for the device to restart." << false << true
                                   << "Waiting for the device to restart" << 100;
    QTest::addRow("B4 reading back") << QStringList{"device 140 D3", "read 30"} << "Connected to Rexa-8 or Rexa-8 Plus."
                                     << false << true << "Uploading & verifying" << 30;
    QTest::addRow("B4 verifying") << QStringList{"device 140 D3"} << "Connected to Rexa-8 or Rexa-8 Plus." << false
                                  << true << "Uploading & verifying" << running;
    QTest::addRow("B6 verified") << QStringList{"device 140 D3", "matches"}
                                 << "Connected to Rexa-8 or Rexa-8 Plus with firmware version D3" << false << true
                                 << "Done. Disconnect USB cable." << 100;
    QTest::addRow("B7 differs") << QStringList{"device 140 D3", "differs"} << "Firmware differs." << true << false
                                << "FW differs" << 0;
    QTest::addRow("B8 other product") << QStringList{"device 254 D2"} << "Connected to unknown." << false << false
                                      << hidden << notStarted;
    QTest::addRow("B9 blank OTP") << QStringList{"blank device"} << "Connected to N/A, version unknown" << false
                                  << false << hidden << notStarted;
    QTest::addRow("interrupted") << QStringList{"device 140 D2", "click", "download failed"} << "Upgrade interrupted."
                                 << true << false << "Upgrade interrupted" << 0;
    QTest::addRow("not answering") << QStringList{"not answering"} << "Not answering." << false << false << hidden
                                   << notStarted;
    const QString remedy = compiledPlatform() == Platform::Windows ? "Install WinUSB." : "Check the udev rule.";
    QTest::addRow("no access") << QStringList{"not accessible"} << "Not allowed " + remedy << false << false << hidden
                               << notStarted;
    QTest::addRow("start-up failure") << QStringList{"start-up failure"} << noDevice << false << false << hidden
                                      << notStarted;
}

// What a screen reader reads in each state of the flow: the status line as plain text,
// the install button with what it will do, the progress bar by the text it shows.
void TestWindowAccessibility::accessibleFlowStates()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, installEnabled);
    QFETCH(bool, barShown);
    QFETCH(int, barValue);

    FlowAndWindow joined(markupLayout);
    MainWindow &window = *joined.window;
    window.show();
    QVERIFY(joined.start());
    QPointer<QMessageBox> box;
    for (const QString &step : steps) {
        if (step == QLatin1String("start-up failure"))
            box = showStartupFailure(&window, {StartupFailure::CreateWorkFolder, "/tmp/x", "No space", "Free some"});
        else
            joined.perform(step);
    }

    QAccessibleInterface *status = accessibleOf(window.statusLabel());
    QCOMPARE(status->role(), QAccessible::StaticText);
    QTEST(status->text(QAccessible::Name), "status");
    QVERIFY(!status->state().invisible);

    QAccessibleInterface *install = accessibleOf(window.installButton());
    QCOMPARE(install->role(), QAccessible::Button);
    QCOMPARE(install->text(QAccessible::Name), QStringLiteral("Click here to start upgrade."));
    QCOMPARE(install->text(QAccessible::Description), installDescription);
    QCOMPARE(!install->state().disabled, installEnabled);
    QVERIFY(install->state().focusable);

    QAccessibleInterface *bar = accessibleOf(window.progressBar());
    QCOMPARE(bar->role(), QAccessible::ProgressBar);
    QTEST(bar->text(QAccessible::Name), "barName");
    QCOMPARE(!bar->state().invisible, barShown);
    QVERIFY(!bar->state().focusable);
    QAccessibleValueInterface *value = bar->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 100);
    if (barValue == -2)
        QVERIFY(value->currentValue().toInt() >= 0 && value->currentValue().toInt() < 100);
    else
        QCOMPARE(value->currentValue().toInt(), barValue);

    QCOMPARE(unnamedClients(&window, true), QStringList());
    // The ring is a picture a screen reader passes over, and is not among the window's objects.
    const QList<Circle *> rings = window.findChildren<Circle *>();
    QCOMPARE(rings.size(), 1);
    QCOMPARE(accessibleOf(rings.first())->role(), QAccessible::Graphic);
    QVERIFY(!accessibleOf(rings.first())->state().focusable);
    QCOMPARE(accessibleOf(&window)->indexOfChild(accessibleOf(rings.first())), -1);
    QCOMPARE(accessibleOf(&window)->indexOfChild(accessibleOf(window.centralWidget())), -1);
    QVERIFY(accessibleOf(&window)->indexOfChild(install) >= 0);
    if (box) {
        QAccessibleInterface *boxInterface = accessibleOf(box);
        QCOMPARE(boxInterface->role(), QAccessible::AlertMessage);
        QCOMPARE(unnamedClients(box), QStringList());
        box->close();
    }
}

QTEST_MAIN(TestWindowAccessibility)

#include "test_window_accessibility.moc"
