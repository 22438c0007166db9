#include "gui/flowwindowconnections.h"

#include "flow/sm_b.h"
#include "gui/installbutton.h"
#include "gui/mainwindow.h"

// The reactions that show the device read flow->connectedDevice when the signal is
// emitted: that is the record the flow has just accepted. Rows sharing a signal run in the
// order they are connected here (the button is disabled before the no-device text shows).
void connectFlowToWindow(SM_B *flow, MainWindow *window)
{
    QObject::connect(flow, &SM_B::sig_UpgradeImpossible, window, &MainWindow::disableDownload);
    QObject::connect(flow, &SM_B::sig_UpgradePossible, window, &MainWindow::enableDownload);
    QObject::connect(
        flow, &SM_B::sig_DeviceConnected, window,
        [flow, window] { window->showDeviceConnected(flow->connectedDevice); }, Qt::DirectConnection);
    QObject::connect(
        flow, &SM_B::sig_DifferingRevision, window,
        [flow, window] { window->showDifferingRevision(flow->connectedDevice); }, Qt::DirectConnection);
    QObject::connect(flow, &SM_B::sig_UpgradeImpossible, window, &MainWindow::showNoDevice);
    QObject::connect(flow, &SM_B::sig_DeviceUnusable, window, &MainWindow::showDeviceProblem);
    QObject::connect(flow, &SM_B::sig_DownloadStarted, window, &MainWindow::downloadStarted);
    // Only a download that really starts is shown: an install request the flow does not
    // take (the hidden download toggle enables the button in any state) changes nothing.
    QObject::connect(flow, &SM_B::sig_DownloadStarted, window, &MainWindow::showUpgradeProgress);
    QObject::connect(flow, &SM_B::sig_DownloadEnded, window, &MainWindow::downloadEnded);
    QObject::connect(flow, &SM_B::sig_UpgradeInterrupted, window, &MainWindow::showUpgradeInterrupted);
    QObject::connect(window->installButton(), &QPushButton::clicked, flow, &SM_B::do_download);
    QObject::connect(flow, &SM_B::sig_UploadingVerifying, window, &MainWindow::showVerifyProgress,
                     Qt::DirectConnection);
    QObject::connect(flow, &SM_B::sig_DownloadProgress, window, &MainWindow::showDownloadProgress);
    QObject::connect(flow, &SM_B::sig_VerifyProgress, window, &MainWindow::showReadBackProgress);
    QObject::connect(
        flow, &SM_B::sig_FwMatches, window, [flow, window] { window->showFirmwareMatches(flow->connectedDevice); },
        Qt::DirectConnection);
    QObject::connect(
        flow, &SM_B::sig_FwDiffers, window, [flow, window] { window->showFirmwareDiffers(flow->connectedDevice); },
        Qt::DirectConnection);
}
