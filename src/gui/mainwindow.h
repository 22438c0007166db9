#pragma once

#include <QMainWindow>

enum class Platform;
struct AppConfig;
struct DeviceInfo;
struct LabelSpec;
class InstallButton;
class ProgressBar;
class QLabel;

// The application's window: the carried product and revision, the user's steps, the
// status line of the upgrade flow, the install button and the progress bar over it.
// Layout coordinates are in pixels at 96 DPI and multiplied by scale().
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(AppConfig *config, double scale, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The factor for this screen: the logical DPI over 96, always 1 on macOS.
    static double screenScale();

    double scale() const;
    bool downloadMode() const;
    InstallButton *installButton() const;
    ProgressBar *progressBar() const;
    // The label of "status_noDev"; null when that entry is not created.
    QLabel *statusLabel() const;

    void applyGeometry();
    void createLabels(bool simulatorMode);

    // Reactions to the upgrade flow.
    void showNoDevice();
    void showDeviceConnected(const DeviceInfo &device);
    void showDifferingRevision(const DeviceInfo &device);
    void showUpgradeProgress();
    void showVerifyProgress();
    void showFirmwareMatches(const DeviceInfo &device);
    void showFirmwareDiffers(const DeviceInfo &device);
    void showDeviceNotAccessible();
    void showManyDevices();

signals:
    void finished();
    void downloadModeChanged();

public slots:
    void enableDownload();
    void disableDownload();
    void toggleDownload();
    void updateDownloadMode();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend MainWindow *createMainWindow(AppConfig *config, QWidget *parent, bool simulatorMode, double scale);

    void createLabel(const LabelSpec &entry);
    QString filledLabelText(const LabelSpec &entry) const;
    void sizeLabel(QLabel *label, const LabelSpec &entry) const;
    void placeLabel(QLabel *label, const LabelSpec &entry) const;
    QString revisionStatusText(const DeviceInfo &device) const;
    void setStatusText(const QString &text);

    AppConfig *config;
    QLabel *status = nullptr;
    bool download = false;
    double windowScale;
    InstallButton *button = nullptr;
    ProgressBar *bar = nullptr;
};

// The layout id of the status text for a device the platform does not let the tool open.
QString noAccessStatusId(Platform platform);

// Builds the whole window; ends the program when the layout has no "status_noDev" text.
MainWindow *createMainWindow(AppConfig *config, QWidget *parent, bool simulatorMode);
MainWindow *createMainWindow(AppConfig *config, QWidget *parent, bool simulatorMode, double scale);
