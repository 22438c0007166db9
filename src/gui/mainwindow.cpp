#include "gui/mainwindow.h"

#include "gui/appconfig.h"
#include "gui/accessiblewidgets.h"
#include "base/platform.h"
#include "device/deviceinfo.h"
#include "device/producttypes.h"
#include "gui/circle.h"
#include "gui/downloadstopquestion.h"
#include "gui/guisettings.h"
#include "gui/installbutton.h"
#include "gui/progressbar.h"
#include "gui/statusannouncer.h"
#include "gui/windowlayout.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <cmath>

namespace {

// The layout's label ids the window treats specially.
const QLatin1String carriedProductId("2");
const QLatin1String productHeadingId("3");
const QLatin1String carriedRevisionId("4");
const QLatin1String revisionHeadingId("4_hdr");
const QLatin1String installButtonTextId("8b2");
const QLatin1String simulatorModeId("sim_mode");
const QLatin1String noDeviceStatusId("status_noDev");

// Set once, by the first label with a font size.
double labelFontScale = 0;

int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

QString modelName(const DeviceInfo &device)
{
    return productModelName(device.otp.product);
}

// Sizes are font pixel sizes at the layout's font DPI, scaled to the screen's physical DPI.
void setLabelFont(QLabel *label, const LabelSpec &entry)
{
    if (!entry.font.isEmpty())
        label->setFont(QFont(entry.font));
    if (entry.size <= 0)
        return;
    if (labelFontScale == 0) {
        labelFontScale = QGuiApplication::primaryScreen()->physicalDotsPerInch() / windowLayout::labelFontDpi;
        if (compiledPlatform() == Platform::Windows)
            labelFontScale *= windowLayout::windowsLabelFontFactor;
    }
    QFont font = label->font();
    font.setPixelSize(qMax(int(entry.size * labelFontScale), 1));
    label->setFont(font);
}

bool isRevisionLabel(const LabelSpec &entry)
{
    return entry.id == carriedRevisionId || entry.id == revisionHeadingId;
}

void setLabelAlignment(QLabel *label, const LabelSpec &entry)
{
    if (entry.id == carriedProductId || entry.id == productHeadingId)
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    else if (isRevisionLabel(entry))
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
}

void setLabelColour(QLabel *label, const LabelSpec &entry)
{
    label->setStyleSheet(entry.white ? QStringLiteral("QLabel { background-color : rgba(0,0,0,0%); "
                                                      "color : rgba(175,175,175,100%); }")
                                     : QStringLiteral("QLabel { background-color : rgba(0,0,0,0%); color : black; }"));
}

} // namespace

MainWindow::MainWindow(AppConfig *config, double scale, QWidget *parent)
    : QMainWindow(parent)
    , config(config)
    , windowScale(scale)
    , question(new DownloadStopQuestion(this))
{
    auto *central = new QWidget(this);
    setStyleSheet(QStringLiteral(
        "QMainWindow { border-image:url(\"://resources/background.jpg\") 0 0 0 0 stretch stretch; }"));
    setCentralWidget(central);
    applyGeometry();
    download = false;
    emit downloadModeChanged();
    connect(this, &MainWindow::downloadModeChanged, this, &MainWindow::updateDownloadMode);
    connect(question, &DownloadStopQuestion::stopChosen, this, &MainWindow::stopDownloadAsAgreed);
}

MainWindow::~MainWindow() = default;

double MainWindow::screenScale()
{
    if (compiledPlatform() == Platform::MacOS)
        return 1.0;
    return QGuiApplication::primaryScreen()->logicalDotsPerInchX() / 96.0;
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

void MainWindow::applyGeometry()
{
    using namespace windowLayout;
    setFixedSize(int(windowSize.width() * windowScale), int(windowSize.height() * windowScale));
    const QSize size(roundHalfUp(windowSize.width() * windowScale), roundHalfUp(windowSize.height() * windowScale));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size,
                                    QGuiApplication::primaryScreen()->geometry()));
    move(pos() + QPoint(0, roundHalfUp(downwardShift * windowScale)));

    const QRect buttonRect(int(installButtonRect.x() * windowScale), int(installButtonRect.y() * windowScale),
                           int(installButtonRect.width() * windowScale), int(installButtonRect.height() * windowScale));
    if (button)
        button->setGeometry(buttonRect);
    if (bar) {
        bar->setGeometry(buttonRect);
        bar->hide();
    }
}

void MainWindow::createLabels(bool simulatorMode)
{
    show();
    for (const LabelSpec &entry : config->gui.labels) {
        if (!entry.create) {
            if (entry.id == installButtonTextId && button) {
                button->setText(entry.text);
                continue;
            }
            if (!(entry.id == simulatorModeId && simulatorMode))
                continue;
        }
        if (!entry.text.isEmpty())
            createLabel(entry);
    }
}

void MainWindow::createLabel(const LabelSpec &entry)
{
    auto *label = new QLabel(filledLabelText(entry), this);
    setLabelAlignment(label, entry);
    if (entry.id == noDeviceStatusId) {
        status = label;
        announceStatus(label);
    }
    setLabelFont(label, entry);
    sizeLabel(label, entry);
    setLabelColour(label, entry);
    placeLabel(label, entry);
    label->show();
}

QString MainWindow::filledLabelText(const LabelSpec &entry) const
{
    if (entry.id == carriedProductId) {
        ProductInfo carried;
        carried.type = config->desiredType;
        return entry.text.arg(productDisplayName(carried));
    }
    if (entry.id == carriedRevisionId)
        return entry.text.arg(config->desiredRevision);
    return entry.text;
}

void MainWindow::sizeLabel(QLabel *label, const LabelSpec &entry) const
{
    // Markup counts as plain characters here, so rich texts get more room than they need.
    const QFontMetrics metrics = label->fontMetrics();
    int width = metrics.horizontalAdvance(label->text());
    const int height = (label->text().count(QLatin1Char('\n')) + 1) * metrics.height();
    if (isRevisionLabel(entry)) {
        width = int(228 * windowScale);
        qInfo() << "Overriding width to " << width << "for text:" << entry.text;
    }
    label->resize(width, height);
}

void MainWindow::placeLabel(QLabel *label, const LabelSpec &entry) const
{
    if (entry.position.x() > 0 && entry.position.y() > 0)
        label->move(roundHalfUp(entry.position.x() * windowScale), roundHalfUp(entry.position.y() * windowScale));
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

void MainWindow::downloadStarted()
{
    downloadRunning = true;
}

void MainWindow::downloadEnded()
{
    downloadRunning = false;
    question->withdraw();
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
        return labelText(config->gui, QStringLiteral("status_devRev")).arg(modelName(device)).arg(device.FW_revision);
    return labelText(config->gui, QStringLiteral("status_devRevUnknown")).arg(modelName(device));
}

void MainWindow::setStatusText(const QString &text)
{
    if (status) {
        status->setText(text);
        announceStatus(status);
    }
}

void MainWindow::showStatus(const QString &id)
{
    setStatusText(labelText(config->gui, id));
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
    if (!interruptionShown)
        showStatus(noDeviceStatusId);
    bar->setFormat(QStringLiteral("This text should not be visible!"));
    bar->hide();
}

void MainWindow::showDeviceConnected(const DeviceInfo &device)
{
    interruptionShown = false;
    setStatusText(labelText(config->gui, QStringLiteral("status_devConn")).arg(modelName(device)));
}

void MainWindow::showDifferingRevision(const DeviceInfo &device)
{
    setStatusText(revisionStatusText(device));
}

void MainWindow::showUpgradeProgress()
{
    bar->startAutoProgress(QStringLiteral("Upgrading firmware"), 100.0);
}

void MainWindow::showVerifyProgress()
{
    bar->startAutoProgress(QStringLiteral("Uploading & verifying"), 0.5);
}

void MainWindow::showFirmwareMatches(const DeviceInfo &device)
{
    bar->timer()->stop();
    bar->setValue(bar->maximum());
    bar->setFormat(QStringLiteral("Done. Disconnect USB cable."));
    setStatusText(revisionStatusText(device));
}

// The revision is not shown: it comes from the info block, the first block written, so
// a device whose write was cut can name the carried revision.
void MainWindow::showFirmwareDiffers(const DeviceInfo &)
{
    showStatus(QStringLiteral("status_verifyFailed"));
    stopBar(QStringLiteral("FW differs"));
}

void MainWindow::showDeviceNotAccessible()
{
    showStatus(noAccessStatusId(compiledPlatform()));
}

void MainWindow::showManyDevices()
{
    showStatus(QStringLiteral("status_manyDevices"));
}

void MainWindow::showDeviceUnidentified()
{
    showStatus(QStringLiteral("status_unidentified"));
}

void MainWindow::showDeviceNotAnswering()
{
    showStatus(QStringLiteral("status_deviceNotAnswering"));
}

void MainWindow::showUpgradeInterrupted()
{
    interruptionShown = true;
    showStatus(QStringLiteral("status_upgradeInterrupted"));
    stopBar(QStringLiteral("Upgrade interrupted"));
}

QString noAccessStatusId(Platform platform)
{
    // Windows lacks a driver where Linux lacks a permission: the user's remedy differs.
    return platform == Platform::Windows ? QStringLiteral("status_noAccessWindows")
                                         : QStringLiteral("status_noAccess");
}

MainWindow *createMainWindow(AppConfig *config, QWidget *parent, bool simulatorMode)
{
    return createMainWindow(config, parent, simulatorMode, MainWindow::screenScale());
}

MainWindow *createMainWindow(AppConfig *config, QWidget *parent, bool simulatorMode, double scale)
{
    if (labelText(config->gui, noDeviceStatusId).isEmpty())
        qFatal("No message with id '%s' found, aborting", "status_noDev");

    installWindowAccessibility();
    auto *window = new MainWindow(config, scale, parent);
    window->button = new InstallButton(window);
    window->createLabels(simulatorMode);
    describeInstallButton(window->button, config->desiredType, config->desiredRevision);
    window->updateDownloadMode();
    window->bar = new ProgressBar(window);
    window->applyGeometry();

    QList<CircleSpec> circles = config->gui.circles;
    for (CircleSpec &circle : circles) {
        circle.center = QPoint(roundHalfUp(circle.center.x() * scale), roundHalfUp(circle.center.y() * scale));
        circle.radius = int(circle.radius * scale);
        circle.pen_width = int(circle.pen_width * scale);
    }
    createCircles(circles, window);
    return window;
}
