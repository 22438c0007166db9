#include "gui/appconfig.h"
#include "base/platform.h"
#include "device/deviceinfo.h"
#include "gui/circle.h"
#include "gui/guisettings.h"
#include "gui/installbutton.h"
#include "gui/mainwindow.h"
#include "gui/progressbar.h"

#include "messagecapture.h"
#include "windowfixtures.h"

#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(DeviceInfo)

namespace {

const QString whiteStyle =
    QStringLiteral("QLabel { background-color : rgba(0,0,0,0%); color : rgba(175,175,175,100%); }");
const QString blackStyle = QStringLiteral("QLabel { background-color : rgba(0,0,0,0%); color : black; }");

QList<QLabel *> createdLabels(const MainWindow &window)
{
    return window.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

QLabel *labelWithText(const MainWindow &window, const QString &text)
{
    for (QLabel *label : createdLabels(window)) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

DeviceInfo device(quint8 otpType, const QString &revision)
{
    DeviceInfo info;
    info.valid = true;
    info.otp.product.type = otpType;
    info.device_type = otpType;
    info.FW_revision = revision;
    return info;
}

bool isOffscreenDefaultScreen()
{
    return QGuiApplication::primaryScreen()->geometry() == QRect(0, 0, 800, 600);
}

// The carried picture stretched over the whole window, seen where no part of the window
// covers it: near the four corners.
void expectStretchedBackground(MainWindow &window)
{
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = QImage(QStringLiteral("://resources/background.jpg"))
                                .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    const int right = shown.width() - 3;
    const int bottom = shown.height() - 3;
    for (const QPoint &point : {QPoint(2, 2), QPoint(right, 2), QPoint(2, bottom), QPoint(right, bottom)}) {
        const QRgb seen = shown.pixel(point);
        const QRgb wanted = expected.pixel(point);
        const int difference =
            qAbs(qRed(seen) - qRed(wanted)) + qAbs(qGreen(seen) - qGreen(wanted)) + qAbs(qBlue(seen) - qBlue(wanted));
        QVERIFY2(difference <= 6, qPrintable(QStringLiteral("at %1,%2: %3 instead of %4")
                                                 .arg(point.x())
                                                 .arg(point.y())
                                                 .arg(QColor(seen).name(), QColor(wanted).name())));
    }
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowGeometry_data();
    void windowGeometry();
    void carriedLayoutWindow();
    void labelCreation_data();
    void labelCreation();
    void revisionLabels_data();
    void revisionLabels();
    void labelFontsAndColours();
    void circlesAreScaled();
    void downloadMode_data();
    void downloadMode();
    void keys_data();
    void keys();
    void statusReactions_data();
    void statusReactions();
    void reactionsWithoutStatusLabel();
};

void TestMainWindow::windowGeometry_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("fixedSize");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QRect>("buttonRect");

    // Centred on the 800 x 600 screen (half the screen less half the window, each
    // halved toward zero), then 50 x scale lower.
    QTest::addRow("96 DPI") << 1.0 << QSize(665, 517) << QPoint(68, 92) << QRect(207, 417, 250, 40);
    QTest::addRow("144 DPI") << 1.5 << QSize(997, 775) << QPoint(-99, -13) << QRect(310, 625, 375, 60);
    QTest::addRow("120 DPI") << 1.25 << QSize(831, 646) << QPoint(-15, 40) << QRect(258, 521, 312, 50);
}

void TestMainWindow::windowGeometry()
{
    QFETCH(double, scale);
    QFETCH(QSize, fixedSize);
    QFETCH(QRect, buttonRect);
    if (!isOffscreenDefaultScreen())
        QSKIP("The expected positions are those on the offscreen platform's 800 x 600 screen");

    WindowFixture fixture(statusLayout, scale);
    MainWindow &window = *fixture.window;

    QCOMPARE(window.scale(), scale);
    QCOMPARE(window.minimumSize(), fixedSize);
    QCOMPARE(window.maximumSize(), fixedSize);
    QCOMPARE(window.size(), fixedSize);
    QTEST(window.geometry().topLeft(), "position");
    QCOMPARE(window.installButton()->geometry(), buttonRect);
    QCOMPARE(window.progressBar()->geometry(), buttonRect);
    QVERIFY(window.progressBar()->isHidden());
    QVERIFY(window.isVisible());
    QVERIFY(window.centralWidget() != nullptr);
    QVERIFY(window.styleSheet().isEmpty());
    expectStretchedBackground(window);
}

void TestMainWindow::carriedLayoutWindow()
{
    AppConfig config;
    config.gui = loadGuiSettings(QStringLiteral(":resources/settings_GUI.json"));
    config.desiredType = 140;
    config.desiredRevision = QStringLiteral("D3");
    std::unique_ptr<MainWindow> window(createMainWindow(&config, nullptr, false, 1.0));

    QCOMPARE(createdLabels(*window).size(), 7);
    QVERIFY(window->statusLabel());
    QCOMPARE(window->statusLabel()->text(), labelText(config.gui, "status_noDev"));
    QCOMPARE(window->statusLabel()->pos(), QPoint(32, 473));
    QCOMPARE(window->installButton()->text(), QStringLiteral("Click here to start upgrade."));
    QVERIFY(!window->installButton()->isEnabled());
    QVERIFY(window->installButton()->isVisible());
    QVERIFY(labelWithText(*window, labelText(config.gui, "2").arg("Kelvora Rexa-8 Plus & Rexa-8 series")));

    window->showDifferingRevision(device(140, QStringLiteral("D2")));
    QCOMPARE(window->statusLabel()->text(),
             QStringLiteral("<span style=\"color:#000000; font-size:9pt\">\r\n"
                            "Connected to Rexa-8 or Rexa-8 Plus with firmware version D2</span>"));

    // The longest status texts are shown whole, inside the label and the window, the
    // no-access help of every platform included.
    QLabel *status = window->statusLabel();
    const std::function<void()> longTexts[] = {
        [&] {
            status->setText(labelText(
                config.gui, deviceProblemStatusId(config.gui, DeviceProblem::DeviceNotAccessible, Platform::Linux)));
        },
        [&] {
            status->setText(labelText(
                config.gui, deviceProblemStatusId(config.gui, DeviceProblem::DeviceNotAccessible, Platform::Windows)));
        },
        [&] { window->showDeviceProblem(DeviceProblem::DeviceNotAccessible); },
        [&] { window->showDeviceProblem(DeviceProblem::ManyDevices); },
        [&] { window->showDeviceProblem(DeviceProblem::DeviceUnidentified); },
        [&] { window->showDeviceProblem(DeviceProblem::DeviceNotAnswering); },
        [&] { window->showUpgradeInterrupted(); },
        [&] { window->showFirmwareDiffers(device(140, QStringLiteral("D3"))); },
    };
    for (const auto &show : longTexts) {
        show();
        QVERIFY(status->sizeHint().width() <= status->width());
        QVERIFY(status->sizeHint().height() <= status->height());
        QVERIFY2(status->x() + status->sizeHint().width() <= window->width(), qPrintable(status->text()));
        QVERIFY2(status->y() + status->sizeHint().height() <= window->height(), qPrintable(status->text()));
    }
}

void TestMainWindow::labelCreation_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("simulatorMode");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<QPoint>>("positions");

    const QStringList texts{"no device", "placed", "x zero", "y negative", "unplaced"};
    const QList<QPoint> positions{{32, 473}, {11, 21}, {0, 0}, {0, 0}, {0, 0}};
    QTest::addRow("real device") << 1.0 << false << texts << positions;
    QTest::addRow("simulator") << 1.0 << true << texts + QStringList{"Simulator mode"}
                               << positions + QList<QPoint>{{480, 407}};
    QTest::addRow("simulator at 144 DPI") << 1.5 << true << texts + QStringList{"Simulator mode"}
                                          << QList<QPoint>{{48, 710}, {17, 32}, {0, 0}, {0, 0}, {0, 0}, {720, 611}};
}

void TestMainWindow::labelCreation()
{
    QFETCH(double, scale);
    QFETCH(bool, simulatorMode);
    QFETCH(QStringList, texts);
    QFETCH(QList<QPoint>, positions);

    WindowFixture fixture(QStringLiteral(R"({"labels": [
        {"id": "status_noDev", "text": "no device", "position": {"x": 32, "y": 473}},
        {"id": "placed", "text": "placed", "position": {"x": 11, "y": 21}},
        {"id": "x zero", "text": "x zero", "position": {"x": 0, "y": 40}},
        {"id": "y negative", "text": "y negative", "position": {"x": 40, "y": -3}},
        {"id": "unplaced", "text": "unplaced"},
        {"id": "empty", "text": "", "position": {"x": 5, "y": 5}},
        {"id": "not created", "text": "not created", "create": false, "position": {"x": 5, "y": 5}},
        {"id": "debug_mode", "text": "Debug mode", "create": false, "position": {"x": 480, "y": 427}},
        {"id": "sim_mode", "text": "Simulator mode", "create": false, "position": {"x": 480, "y": 407}},
        {"id": "sim_mode", "text": "", "create": false},
        {"id": "8b2", "text": "Click here", "create": false, "position": {"x": 5, "y": 5}},
        {"id": "app_name", "text": "", "create": false}]})"),
                          scale, simulatorMode);

    QStringList createdTexts;
    QList<QPoint> createdPositions;
    for (QLabel *label : createdLabels(*fixture.window)) {
        createdTexts << label->text();
        createdPositions << label->pos();
        QVERIFY(label->isVisible());
    }
    QCOMPARE(createdTexts, texts);
    QCOMPARE(createdPositions, positions);
    QCOMPARE(fixture.window->installButton()->text(), QStringLiteral("Click here"));
    QCOMPARE(fixture.window->statusLabel(), labelWithText(*fixture.window, "no device"));
}

void TestMainWindow::revisionLabels_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("infoLines");

    const QString overriding = QStringLiteral("Overriding width to  %1 for text: \"%2\"");
    QTest::addRow("96 DPI") << 1.0 << 228
                            << QStringList{overriding.arg(228).arg("Firmware version:\\n<br>%1"),
                                           overriding.arg(228).arg("Hardware")};
    QTest::addRow("144 DPI") << 1.5 << 342
                             << QStringList{overriding.arg(342).arg("Firmware version:\\n<br>%1"),
                                            overriding.arg(342).arg("Hardware")};
}

void TestMainWindow::revisionLabels()
{
    QFETCH(double, scale);
    QFETCH(int, width);
    QFETCH(QStringList, infoLines);

    MessageCapture capture;
    WindowFixture fixture(QStringLiteral(R"({"labels": [
        {"id": "status_noDev", "text": "no device"},
        {"id": "2", "text": "Firmware upgrade\n<br>%1"},
        {"id": "4", "text": "Firmware version:\n<br>%1"},
        {"id": "4_hdr", "text": "Hardware"}]})"),
                          scale);
    const MainWindow &window = *fixture.window;

    QLabel *product = labelWithText(window, "Firmware upgrade\n<br>Kelvora Rexa-8 Plus & Rexa-8 series");
    QVERIFY(product);
    QCOMPARE(product->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QLabel *revision = labelWithText(window, "Firmware version:\n<br>D3");
    QVERIFY(revision);
    QLabel *hardware = labelWithText(window, "Hardware");
    QVERIFY(hardware);
    for (QLabel *label : {revision, hardware}) {
        QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignTop);
        QCOMPARE(label->width(), width);
    }
    QCOMPARE(capture.texts(QtInfoMsg).mid(0, 2), infoLines);
}

void TestMainWindow::labelFontsAndColours()
{
    WindowFixture fixture(QStringLiteral(R"({"labels": [
        {"id": "status_noDev", "text": "no device", "white": false},
        {"id": "one line", "text": "one line", "font": "DejaVu Serif"},
        {"id": "three lines", "text": "three\nlines\nhere", "font": "DejaVu Serif"},
        {"id": "sized", "text": "sized", "size": 22},
        {"id": "size zero", "text": "size zero", "size": 0}]})"),
                          1.0);
    const MainWindow &window = *fixture.window;

    QCOMPARE(window.statusLabel()->styleSheet(), blackStyle);
    QLabel *oneLine = labelWithText(window, "one line");
    QLabel *threeLines = labelWithText(window, "three\nlines\nhere");
    QCOMPARE(oneLine->styleSheet(), whiteStyle);
    QCOMPARE(oneLine->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(threeLines->height(), 3 * oneLine->height());
    QVERIFY(oneLine->width() > 0);

    // The offscreen screen has 100 physical DPI: 22 x 100 / 110, times 1.3 on Windows.
    QCOMPARE(QGuiApplication::primaryScreen()->physicalDotsPerInch(), 100.0);
    QCOMPARE(labelWithText(window, "sized")->font().pixelSize(), compiledPlatform() == Platform::Windows ? 26 : 20);
    QCOMPARE(labelWithText(window, "size zero")->font(), window.statusLabel()->font());
}

void TestMainWindow::circlesAreScaled()
{
    WindowFixture fixture(QStringLiteral(R"({
        "labels": [{"id": "status_noDev", "text": "no device"}],
        "circles": [{"name": "ring", "center": {"x": 11, "y": 21}, "radius": 5, "pen_width": 3, "color": "red"}]})"),
                          1.5);

    const QList<Circle *> circles = fixture.window->findChildren<Circle *>();
    QCOMPARE(circles.size(), 1);
    QCOMPARE(circles.first()->geometry(), QRect(10, 25, 14, 14));
    QCOMPARE(circles.first()->ringRect(), QRect(2, 2, 10, 10));
    QVERIFY(circles.first()->isVisible());
}

void TestMainWindow::downloadMode_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("mode");
    QTest::addColumn<QStringList>("infoLines");

    const QString on = QStringLiteral("MainWindow downloadMode: setEnabled true");
    const QString off = QStringLiteral("MainWindow downloadMode: setEnabled false");
    const QString enabled = QStringLiteral("Download  enabled");
    const QString disabled = QStringLiteral("Download  disabled");
    QTest::addRow("created") << QStringList() << false << QStringList{off, disabled};
    QTest::addRow("enable") << QStringList{"enable"} << true << QStringList{off, disabled, on, enabled};
    QTest::addRow("enable twice") << QStringList{"enable", "enable"} << true
                                  << QStringList{off, disabled, on, enabled, on, enabled};
    QTest::addRow("toggle") << QStringList{"toggle"} << true << QStringList{off, disabled, on, enabled};
    QTest::addRow("enable, toggle") << QStringList{"enable", "toggle"} << false
                                    << QStringList{off, disabled, on, enabled, off, disabled};
    QTest::addRow("enable, disable") << QStringList{"enable", "disable"} << false
                                     << QStringList{off, disabled, on, enabled, off, disabled};
}

void TestMainWindow::downloadMode()
{
    QFETCH(QStringList, actions);
    QFETCH(bool, mode);

    MessageCapture capture;
    WindowFixture fixture(statusLayout, 1.0);
    MainWindow &window = *fixture.window;
    QSignalSpy changed(&window, &MainWindow::downloadModeChanged);
    QVERIFY(changed.isValid());

    const QHash<QString, std::function<void()>> operations{{"enable", [&] { window.enableDownload(); }},
                                                           {"disable", [&] { window.disableDownload(); }},
                                                           {"toggle", [&] { window.toggleDownload(); }}};
    for (const QString &action : actions)
        operations.value(action)();

    QCOMPARE(changed.count(), actions.size());
    QCOMPARE(window.downloadMode(), mode);
    QCOMPARE(window.installButton()->isEnabled(), mode);
    QTEST(capture.texts(QtInfoMsg), "infoLines");
}

void TestMainWindow::keys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("finished");
    QTest::addColumn<bool>("mode");

    QTest::addRow("Q") << QKeySequence("Q") << 1 << false;
    QTest::addRow("Escape") << QKeySequence("Esc") << 1 << false;
    QTest::addRow("Q and Escape") << QKeySequence("Q, Esc") << 2 << false;
    QTest::addRow("Ctrl+Q") << QKeySequence("Ctrl+Q") << 1 << false;
    QTest::addRow("A") << QKeySequence("A") << 0 << true;
    QTest::addRow("A twice") << QKeySequence("A, A") << 0 << false;
    QTest::addRow("Shift+A") << QKeySequence("Shift+A") << 0 << true;
    QTest::addRow("other keys") << QKeySequence("B, Return, Space, L") << 0 << false;
}

void TestMainWindow::keys()
{
    QFETCH(QKeySequence, keys);

    WindowFixture fixture(statusLayout, 1.0);
    MainWindow &window = *fixture.window;
    QSignalSpy finished(&window, &MainWindow::finished);
    QVERIFY(finished.isValid());

    QTest::keySequence(&window, keys);

    QTEST(finished.count(), "finished");
    QTEST(window.downloadMode(), "mode");
    QTEST(window.installButton()->isEnabled(), "mode");
    QVERIFY(window.isVisible());
}

void TestMainWindow::statusReactions_data()
{
    QTest::addColumn<QString>("reaction");
    QTest::addColumn<DeviceInfo>("device");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("barVisible");
    QTest::addColumn<QString>("barFormat");
    QTest::addColumn<bool>("barFull");
    QTest::addColumn<int>("tickMs");

    const DeviceInfo rexa = device(140, "D2");
    const QString upgrading = QStringLiteral("Upgrading firmware");
    // Each row starts from a running upgrade with the status line saying "before".
    QTest::addRow("no device, bar left running")
        << "noDevice" << DeviceInfo() << "no device" << false << "This text should not be visible!" << false << 1000;
    QTest::addRow("connected") << "connected" << rexa << "Connected to Rexa-8 or Rexa-8 Plus." << true << upgrading
                               << false << 1000;
    QTest::addRow("connected, unknown product")
        << "connected" << device(254, "D2") << "Connected to unknown." << true << upgrading << false << 1000;
    QTest::addRow("connected, product without a row")
        << "connected" << device(1, "") << "Connected to ." << true << upgrading << false << 1000;
    QTest::addRow("differing revision") << "differingRevision" << rexa << "Rexa-8 or Rexa-8 Plus runs D2" << true
                                        << upgrading << false << 1000;
    QTest::addRow("differing, revision unknown")
        << "differingRevision" << device(140, "") << "Rexa-8 or Rexa-8 Plus runs something unknown" << true << upgrading
        << false << 1000;
    QTest::addRow("upgrading") << "upgrading" << rexa << "before" << true << upgrading << false << 1000;
    QTest::addRow("verifying") << "verifying" << rexa << "before" << true << "Uploading & verifying" << false << 50;
    QTest::addRow("matches") << "matches" << rexa << "Rexa-8 or Rexa-8 Plus runs D2" << true
                             << "Done. Disconnect USB cable." << true << 0;
    QTest::addRow("matches, revision unknown")
        << "matches" << device(140, "") << "Rexa-8 or Rexa-8 Plus runs something unknown" << true
        << "Done. Disconnect USB cable." << true << 0;
    QTest::addRow("differs") << "differs" << rexa << "not verified" << false << "FW differs" << false << 0;
    // Each platform names its own remedy.
    const QString noAccess = compiledPlatform() == Platform::Windows ? "no WinUSB driver" : "not allowed";
    QTest::addRow("not accessible") << "notAccessible" << DeviceInfo() << noAccess << true << upgrading << false
                                    << 1000;
    QTest::addRow("many devices") << "manyDevices" << DeviceInfo() << "connect one" << true << upgrading << false
                                  << 1000;
    QTest::addRow("differs, revision unknown")
        << "differs" << device(140, "") << "not verified" << false << "FW differs" << false << 0;
    QTest::addRow("unidentified") << "unidentified" << DeviceInfo() << "unidentified" << true << upgrading << false
                                  << 1000;
    QTest::addRow("not answering") << "notAnswering" << DeviceInfo() << "not answering" << true << upgrading << false
                                   << 1000;
    QTest::addRow("interrupted") << "interrupted" << DeviceInfo() << "interrupted" << false << "Upgrade interrupted"
                                 << false << 0;
}

void TestMainWindow::statusReactions()
{
    QFETCH(QString, reaction);
    QFETCH(DeviceInfo, device);
    QFETCH(bool, barFull);
    QFETCH(int, tickMs);

    WindowFixture fixture(statusLayout, 1.0);
    MainWindow &window = *fixture.window;
    ProgressBar *bar = window.progressBar();
    window.showUpgradeProgress();
    window.statusLabel()->setText(QStringLiteral("before"));

    const QHash<QString, std::function<void()>> reactions{
        {"noDevice", [&] { window.showNoDevice(); }},
        {"connected", [&] { window.showDeviceConnected(device); }},
        {"differingRevision", [&] { window.showDifferingRevision(device); }},
        {"upgrading", [&] { window.showUpgradeProgress(); }},
        {"verifying", [&] { window.showVerifyProgress(); }},
        {"matches", [&] { window.showFirmwareMatches(device); }},
        {"differs", [&] { window.showFirmwareDiffers(device); }},
        {"notAccessible", [&] { window.showDeviceProblem(DeviceProblem::DeviceNotAccessible); }},
        {"manyDevices", [&] { window.showDeviceProblem(DeviceProblem::ManyDevices); }},
        {"unidentified", [&] { window.showDeviceProblem(DeviceProblem::DeviceUnidentified); }},
        {"notAnswering", [&] { window.showDeviceProblem(DeviceProblem::DeviceNotAnswering); }},
        {"interrupted", [&] { window.showUpgradeInterrupted(); }}};
    QVERIFY(reactions.contains(reaction));
    reactions.value(reaction)();

    QTEST(window.statusLabel()->text(), "status");
    QTEST(bar->isVisible(), "barVisible");
    QTEST(bar->format(), "barFormat");
    QCOMPARE(bar->value() == bar->maximum(), barFull);
    QCOMPARE(bar->timer()->isActive(), tickMs > 0);
    if (tickMs > 0)
        QCOMPARE(bar->timer()->interval(), tickMs);
    QCOMPARE(bar->geometry(), window.installButton()->geometry());
}

void TestMainWindow::reactionsWithoutStatusLabel()
{
    WindowFixture fixture(QStringLiteral(R"({"labels": [
        {"id": "status_noDev", "text": "no device", "create": false},
        {"id": "status_devRev", "text": "%1 runs %2", "create": false}]})"),
                          1.0);
    MainWindow &window = *fixture.window;
    QVERIFY(!window.statusLabel());
    QVERIFY(createdLabels(window).isEmpty());

    window.showDeviceConnected(device(140, "D2"));
    window.showUpgradeProgress();
    window.showFirmwareMatches(device(140, "D2"));
    QCOMPARE(window.progressBar()->format(), QStringLiteral("Done. Disconnect USB cable."));
    window.showDeviceProblem(DeviceProblem::DeviceNotAccessible);
    window.showDeviceProblem(DeviceProblem::ManyDevices);
    window.showNoDevice();
    QVERIFY(window.progressBar()->isHidden());
}

QTEST_MAIN(TestMainWindow)

#include "test_main_window.moc"
