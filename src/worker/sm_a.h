#pragma once

#include "device/deviceinfo.h"
#include "dfu/dfulist.h"
#include "dfu/dfurunner.h"
#include "worker/deviceproblem.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <functional>
#include <optional>

class ProgressRelay;

// The one thread that talks to the hardware: it polls for the DFU bootloader, reads a
// newly connected device, and writes or verifies the firmware when asked to. Its loop
// passes the states A0 to A7, each announced by a signal; the GUI thread reads the
// device record and sets requests only through the locked accessors below.
class SM_A : public QThread
{
    Q_OBJECT

public:
    enum Request { NoRequest = 0, DownloadRequest = 1, VerifyRequest = 2 };

    // scanPauseMs: the pause between listings while no device is connected;
    // pollPauseMs: between polls of the connected device; firstWaitMs: how long a dfu-util
    // run may take before it is reported (and a listing ended).
    SM_A(const QString &firmwareDfuPath, const QString &firmwareBinPath, const QString &uploadedFwPath, int scanPauseMs,
         int pollPauseMs, int firstWaitMs = defaultFirstWaitMs, QObject *parent = nullptr);
    ~SM_A() override;

    void setRequest(int value);
    // Sets the request only while the record numbered `forRecord` is still the current one:
    // a request belongs to the device the state machine decided on, and must not reach a
    // device the worker read after it without the state machine having seen it.
    void setRequest(int value, quint64 forRecord);
    int currentRequest() const;
    // Ends the thread at its next stop point and cuts short any listing, read or read-back.
    // A download is not cut: stopping it leaves the product without working firmware, so
    // only stopDownloadNow() does that, when the user has agreed to it.
    void requestStop();
    bool isStopRequested() const;
    void stopDownloadNow();
    // A download runs and nobody asked to cut it.
    bool isDownloading() const;
    // A copy of the device record and, when asked for, its number (it grows with every
    // record the worker stores).
    DeviceInfo deviceInfoSnapshot(quint64 *recordNumber = nullptr) const;

    void addDebugConnections();

    // Reads the OTP area and the firmware info block of the one connected device into r.
    // On a failed OTP read r is left as it was and the run's result is returned.
    DfuRunResult readDeviceInfo(DeviceInfo &r);

signals:
    void sig_NoDevConn();
    void sig_DevConn();
    void sig_scanning();
    void sig_readingInfo();
    void sig_DeviceError(QString message);
    void sig_FwDownloading();
    void sig_FwDownloaded();
    void sig_FwUploading();
    void sig_FwUploadedDiffers();
    void sig_FwUploadedMatches();
    void sig_A0_entered();
    void sig_A1_entered();
    void sig_A2_entered();
    void sig_A3_entered();
    void sig_A4_entered();
    void sig_A5_entered();
    void sig_A6_entered();
    void sig_A7_entered();
    // A bootloader is on the bus but cannot be used; `detail` is what shows it (dfu-util's
    // error line, the number of devices, the list line, the failed read's output). Emitted
    // once when this begins, after the cycle's no-device report; the next cycle starts only
    // once it is over. A failed read is also reported by sig_DeviceError, just before.
    void sig_DeviceUnusable(DeviceProblem problem, const QString &detail);
    // The download ended without success (cut, or dfu-util failed); sig_FwDownloaded follows.
    void sig_FwDownloadFailed();
    // A new percentage of the download's erase or write, or of the read-back
    // (DfuProgress::Phase), at most about ten a second.
    void sig_FwProgress(int phase, int percent);

protected:
    void run() override;
    // Replaces the shared device record and drops any pending request, since a request
    // belongs to the device the state machine saw when it asked.
    void storeDeviceInfo(const DeviceInfo &info);

private:
    enum class ScanEnd { NewCycle, Stop };
    enum class PauseEnd { OnStop, OnStopOrRequest };

    bool pauseUnlessStopped(int ms, PauseEnd end = PauseEnd::OnStop);
    // Every dfu-util run of the worker ends early once a stop is requested, but the
    // download, which ends early only on stopDownloadNow().
    DfuRunOptions runOptions() const;
    DfuRunOptions downloadRunOptions() const;
    DfuRunOptions reportingProgress(DfuRunOptions options, ProgressRelay &relay);
    static std::optional<DeviceProblem> problemOf(const DfuDeviceList &list);
    void setDownloading(bool running);
    ScanEnd scanConnectedDevice();
    bool readNewDevice(const QString &serial);
    void waitForFaultyDeviceToGo();
    void reportUnusableDevices(const DfuDeviceList &list);
    // Pauses and lists while `unchanged` holds for the listing; the listing that ends it, or
    // nothing when a stop request ended the wait.
    std::optional<DfuDeviceList> listWhile(int pauseMs, const std::function<bool(const DfuDeviceList &)> &unchanged);
    DfuDeviceList nextListing();
    int takeRequest();
    void download();
    void verify();
    void logSignal(const QString &name, bool repetitive);

    DeviceInfo deviceInfo;
    quint64 deviceInfoNumber = 0;
    QString firmwareDfuPath;
    QString firmwareBinPath;
    QString uploadedFwPath;
    QString lastSerial;
    int request = NoRequest;
    const int scanPauseMs;
    const int pollPauseMs;
    const int firstWaitMs;
    bool stopFlag = false;
    bool downloadStopFlag = false;
    bool downloading = false;
    mutable QMutex mutex;
    // Woken by a stop request and by a download or verify request.
    QWaitCondition pauseInterrupted;
    // Touched only by the worker thread once it runs.
    bool firstCycle = true;
    std::optional<DfuDeviceList> listingOfChange;
    bool debugQuiet = false;
};
