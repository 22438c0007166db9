#pragma once

#include "gui/windowbackground.h"
#include "worker/deviceproblem.h"

#include <QMainWindow>

enum class Platform;
struct AppConfig;
struct GuiSettings;
struct DeviceInfo;
class DownloadStopQuestion;
class InstallButton;
class ProgressBar;
class QLabel;
class StallWatch;

// The application's window: the carried product and revision, the user's steps, the
// status line of the upgrade flow, the install button and the progress bar over it.
// It is built from the layout (windowparts.h) and then only reacts to the flow and the keys.
// Layout coordinates are in pixels at 96 DPI and multiplied by scale().
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Builds and shows the whole window; the install button starts disabled.
    MainWindow(AppConfig *config, double scale, bool simulatorMode, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The factor for this screen: the logical DPI over 96, always 1 on macOS.
    static double screenScale();

    double scale() const;
    bool downloadMode() const;
    InstallButton *installButton() const;
    ProgressBar *progressBar() const;
    // The label of "status_noDev"; null when that entry is not created.
    QLabel *statusLabel() const;

    // Reactions to the upgrade flow.
    void showNoDevice();
    void showDeviceConnected(const DeviceInfo &device);
    void showDifferingRevision(const DeviceInfo &device);
    void showUpgradeProgress();
    void showVerifyProgress();
    // The worker's percentages replace the animation: the erase and the write as one bar
    // (DfuProgress::Phase), then the read-back.
    void showDownloadProgress(int phase, int percent);
    void showReadBackProgress(int percent);
    // The device did not come back after the write in time: the restart note gives way to
    // the no-device status.
    void stopAwaitingRestart();
    void showFirmwareMatches(const DeviceInfo &device);
    void showFirmwareDiffers(const DeviceInfo &device);
    void showDeviceProblem(DeviceProblem problem);
    void showUpgradeInterrupted();
    // While a download runs, the quit keys and closing the window ask first.
    void downloadStarted();
    void downloadEnded();
    DownloadStopQuestion *stopQuestion() const;

signals:
    void finished();
    void downloadModeChanged();
    // The user agreed to cut the running download; emitted before the stop it came with.
    void downloadStopConfirmed();
    // The window has not been painted for a while, and will not be until something in it
    // changes: what only drawing needs may be given back.
    void paintingPaused();

public slots:
    void enableDownload();
    void disableDownload();
    void toggleDownload();
    void updateDownloadMode();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString revisionStatusText(const DeviceInfo &device) const;
    QString shownText(const QString &id) const;
    void setStatusText(const QString &text);
    void showStatus(const QString &id);
    void stopBar(const QString &format);
    void hideBar();
    void stopDownloadAsAgreed();
    void showStall(int seconds);
    void endStall();

    enum class StopAsked { Quit, Close };

    AppConfig *config;
    double windowScale;
    bool download = false;
    DownloadStopQuestion *question;
    InstallButton *button = nullptr;
    QLabel *status = nullptr;
    ProgressBar *bar = nullptr;
    bool downloadRunning = false;
    StopAsked stopAsked = StopAsked::Quit;
    bool closeAgreed = false;
    // An interrupted upgrade stays on the status line while no device is there: the
    // product that went away holds incomplete firmware.
    bool interruptionShown = false;
    // A write has ended well and the device has not come back from its restart yet.
    bool restartAwaited = false;
    StallWatch *stallWatch;
    WindowBackground background;
    QString statusBeforeStall;
};

// The layout id of the status text that tells the user what to do about the problem.
QString deviceProblemStatusId(const GuiSettings &layout, DeviceProblem problem, Platform platform);

// Builds the whole window; ends the program when the layout has no "status_noDev" text.
MainWindow *createMainWindow(AppConfig *config, QWidget *parent, bool simulatorMode);
MainWindow *createMainWindow(AppConfig *config, QWidget *parent, bool simulatorMode, double scale);
