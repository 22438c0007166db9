#include "gui/mainwindow.h"

#include "base/platform.h"
#include "device/deviceinfo.h"
#include "device/producttypes.h"
#include "dfu/dfuprogress.h"
#include "gui/accessiblewidgets.h"
#include "gui/appconfig.h"
#include "gui/downloadstopquestion.h"
#include "gui/guisettings.h"
#include "gui/installbutton.h"
#include "gui/layouttext.h"
#include "gui/progressbar.h"
#include "gui/stallwatch.h"
#include "gui/statusannouncer.h"
#include "gui/windowlayout.h"
#include "gui/windowparts.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

QString modelName(const DeviceInfo &device)
{
    return productModelName(device.otp.product);
}

} // namespace

// The button exists before the labels so that the layout can give it its text; the bar comes
// after them so that it lies above everything in the place it shares with the button.
MainWindow::MainWindow(AppConfig *config, double scale, bool simulatorMode, QWidget *parent)
    : QMainWindow(parent)
    , config(config)
    , windowScale(scale)
    , question(new DownloadStopQuestion(this))
    , stallWatch(new StallWatch(windowLayout::stallNoteSeconds * 1000, this))
    , background(QStringLiteral("://resources/background.jpg"), windowLayout::backgroundKeepMs)
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    placeWindow(this, windowScale);
    connect(this, &MainWindow::downloadModeChanged, this, &MainWindow::updateDownloadMode);
    connect(question, &DownloadStopQuestion::stopChosen, this, &MainWindow::stopDownloadAsAgreed);
    connect(stallWatch, &StallWatch::stalled, this, &MainWindow::showStall);
    connect(stallWatch, &StallWatch::resumed, this, &MainWindow::endStall);
    background.whenGivenBack([this] { emit paintingPaused(); });

    button = new InstallButton(this);
    status = createLabels(*config, this, simulatorMode, windowScale, button);
    describeInstallButton(button, config->desiredType, config->desiredRevision);
    updateDownloadMode();
    bar = new ProgressBar(this);
    // Placed again now that it is shown: before that, some platforms put the frame rather
    // than the window's contents at the requested point.
    placeWindow(this, windowScale);
    const QRect installArea = installAreaRect(windowScale);
    button->setGeometry(installArea);
    bar->setGeometry(installArea);
    bar->hide();
    createScaledCircles(config->gui.circles, this, windowScale);
}

MainWindow::~MainWindow() = default;

double MainWindow::screenScale()
{
    if (compiledPlatform() == Platform::MacOS)
        return 1.0;
    return QGuiApplication::primaryScreen()->logicalDotsPerInchX() / windowLayout::layoutDpi;
}

double MainWindow::scale() const
{
    return windowScale;
}

bool MainWindow::downloadMode() const
{
    return download;
}

InstallButton *MainWindow::installButton() const
{
    return button;
}

ProgressBar *MainWindow::progressBar() const
{
    return bar;
}

QLabel *MainWindow::statusLabel() const
{
    return status;
}

void MainWindow::enableDownload()
{
    download = true;
    emit downloadModeChanged();
}

void MainWindow::disableDownload()
{
    download = false;
    emit downloadModeChanged();
}

void MainWindow::toggleDownload()
{
    download = !download;
    emit downloadModeChanged();
}

void MainWindow::updateDownloadMode()
{
    if (button) {
        qInfo() << "MainWindow downloadMode: setEnabled" << download;
        button->setEnabled(download);
    }
    qInfo() << "Download " << (download ? "enabled" : "disabled");
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Q:
    case Qt::Key_Escape:
        if (downloadRunning) {
            stopAsked = StopAsked::Quit;
            question->ask();
        } else {
            emit finished();
        }
        break;
    case Qt::Key_A:
        toggleDownload();
        break;
    default:
        break;
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (downloadRunning && !closeAgreed) {
        event->ignore();
        stopAsked = StopAsked::Close;
        question->ask();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, background.scaledTo(size(), devicePixelRatioF()));
}

void MainWindow::downloadStarted()
{
    downloadRunning = true;
}

void MainWindow::downloadEnded()
{
    downloadRunning = false;
    question->withdraw();
    stallWatch->stop();
    statusBeforeStall = QString();
    restartAwaited = !interruptionShown;
}

DownloadStopQuestion *MainWindow::stopQuestion() const
{
    return question;
}

// The cut is asked for before the stop that follows, so that the worker's stop finds the
// write already ending; the window shows at once what the cut leaves behind. Nothing can
// be installed once the flow has stopped.
void MainWindow::stopDownloadAsAgreed()
{
    downloadRunning = false;
    emit downloadStopConfirmed();
    showUpgradeInterrupted();
    disableDownload();
    if (stopAsked == StopAsked::Quit) {
        emit finished();
    } else {
        closeAgreed = true;
        close();
    }
}

QString MainWindow::revisionStatusText(const DeviceInfo &device) const
{
    if (!device.FW_revision.isEmpty())
        return shownText(QStringLiteral("status_devRev")).arg(modelName(device)).arg(device.FW_revision);
    return shownText(QStringLiteral("status_devRevUnknown")).arg(modelName(device));
}

void MainWindow::setStatusText(const QString &text)
{
    if (status) {
        status->setText(text);
        keepWithinWindow(status, windowScale);
        announceStatus(status);
    }
}

void MainWindow::showStatus(const QString &id)
{
    setStatusText(shownText(id));
}

QString MainWindow::shownText(const QString &id) const
{
    return translatedLayoutText(labelText(config->gui, id));
}

void MainWindow::stopBar(const QString &format)
{
    bar->timer()->stop();
    bar->setValue(bar->minimum());
    bar->setFormat(format);
    bar->hide();
}

void MainWindow::showNoDevice()
{
    if (restartAwaited) {
        bar->showProgress(tr("Waiting for the device to restart"), bar->maximum());
        showStatus(QStringLiteral("status_restarting"));
        return;
    }
    if (!interruptionShown)
        showStatus(statusLineId);
    hideBar();
}

void MainWindow::hideBar()
{
    bar->setFormat(QStringLiteral("This text should not be visible!"));
    bar->hide();
}

void MainWindow::showDeviceConnected(const DeviceInfo &device)
{
    interruptionShown = false;
    if (restartAwaited) {
        restartAwaited = false;
        hideBar();
    }
    setStatusText(shownText(QStringLiteral("status_devConn")).arg(modelName(device)));
}

void MainWindow::showDifferingRevision(const DeviceInfo &device)
{
    setStatusText(revisionStatusText(device));
}

void MainWindow::showUpgradeProgress()
{
    bar->startAutoProgress(tr("Upgrading firmware"), windowLayout::upgradeAnimationSeconds);
}

void MainWindow::showVerifyProgress()
{
    bar->startAutoProgress(tr("Uploading & verifying"), windowLayout::verifyAnimationSeconds);
}

void MainWindow::showDownloadProgress(int phase, int percent)
{
    // Measured on the emulated bootloader at the datasheet's timing, the erase takes about as
    // long as the write: 2.6 s against 2.4 s for 256 KiB, 8.6 s against 9.8 s for 1 MiB.
    constexpr int eraseShare = 50;
    const int value =
        phase == DfuProgress::Erase ? percent * eraseShare / 100 : eraseShare + percent * (100 - eraseShare) / 100;
    bar->showProgress(tr("Upgrading firmware") + QStringLiteral(" %p%"), qMax(value, bar->value()));
    stallWatch->moved();
}

void MainWindow::stopAwaitingRestart()
{
    if (!restartAwaited)
        return;
    restartAwaited = false;
    showNoDevice();
}

// The animation may have run ahead of the read-back's first steps; the bar then waits for
// them rather than going back.
void MainWindow::showReadBackProgress(int percent)
{
    bar->showProgress(tr("Uploading & verifying") + QStringLiteral(" %p%"), qMax(percent, bar->value()));
}

// The note is announced when it appears; its count then goes on silently, since a screen
// reader speaking every second would drown everything else.
void MainWindow::showStall(int seconds)
{
    if (!status)
        return;
    const QString note = shownText(QStringLiteral("status_stalled")).arg(seconds);
    if (!statusBeforeStall.isNull()) {
        status->setText(note);
        return;
    }
    statusBeforeStall = status->text();
    setStatusText(note);
}

void MainWindow::endStall()
{
    setStatusText(statusBeforeStall);
    statusBeforeStall = QString();
}

void MainWindow::showFirmwareMatches(const DeviceInfo &device)
{
    bar->timer()->stop();
    bar->setValue(bar->maximum());
    bar->setFormat(tr("Done. Disconnect USB cable."));
    setStatusText(revisionStatusText(device));
}

// The revision is not shown: it comes from the info block, the first block written, so
// a device whose write was cut can name the carried revision.
void MainWindow::showFirmwareDiffers(const DeviceInfo &)
{
    showStatus(QStringLiteral("status_verifyFailed"));
    stopBar(tr("FW differs"));
}

void MainWindow::showDeviceProblem(DeviceProblem problem)
{
    showStatus(deviceProblemStatusId(config->gui, problem, compiledPlatform()));
}

void MainWindow::showUpgradeInterrupted()
{
    interruptionShown = true;
    showStatus(QStringLiteral("status_upgradeInterrupted"));
    stopBar(tr("Upgrade interrupted"));
}

QString deviceProblemStatusId(const GuiSettings &layout, DeviceProblem problem, Platform platform)
{
    QString id = deviceProblemName(problem);
    id[0] = id[0].toLower();
    id.prepend(QLatin1String("status_"));
    // Windows lacks a driver where Linux lacks a permission: the user's remedy may differ.
    const QString windowsId = id + QLatin1String("Windows");
    if (platform == Platform::Windows && findLabel(layout, windowsId))
        return windowsId;
    return id;
}

MainWindow *createMainWindow(AppConfig *config, QWidget *parent, bool simulatorMode)
{
    return createMainWindow(config, parent, simulatorMode, MainWindow::screenScale());
}

MainWindow *createMainWindow(AppConfig *config, QWidget *parent, bool simulatorMode, double scale)
{
    if (labelText(config->gui, statusLineId).isEmpty())
        qFatal("No message with id '%s' found, aborting", "status_noDev");

    installWindowAccessibility();
    return new MainWindow(config, scale, simulatorMode, parent);
}
