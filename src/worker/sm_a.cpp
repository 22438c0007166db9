#include "worker/sm_a.h"

#include "base/workfiles.h"
#include "device/emptyotpupgrade.h"
#include "device/otpinfo.h"
#include "device/producttypes.h"
#include "dfu/dfulist.h"
#include "dfu/dfuoperations.h"
#include "dfu/dfurunner.h"
#include "worker/progressrelay.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QMutexLocker>

namespace {

ProgressRelay::Pass progressPass(SM_A *worker)
{
    return [worker](DfuProgress::Phase phase, int percent) { emit worker->sig_FwProgress(phase, percent); };
}

} // namespace

SM_A::SM_A(const QString &firmwareDfuPath, const QString &firmwareBinPath, const QString &uploadedFwPath,
           int scanPauseMs, int pollPauseMs, int firstWaitMs, QObject *parent)
    : QThread(parent)
    , firmwareDfuPath(firmwareDfuPath)
    , firmwareBinPath(firmwareBinPath)
    , uploadedFwPath(uploadedFwPath)
    , scanPauseMs(scanPauseMs)
    , pollPauseMs(pollPauseMs)
    , firstWaitMs(firstWaitMs)
{
    // Signals name the type without its namespace; queued connections look it up by that name.
    qRegisterMetaType<DeviceProblem>("DeviceProblem");
    qDebug() << "SM_A created";
}

SM_A::~SM_A()
{
    requestStop();
    qDebug() << "SM_A: Waiting in dtor";
    wait();
}

void SM_A::setRequest(int value)
{
    QMutexLocker locker(&mutex);
    request = value;
    pauseInterrupted.wakeAll();
}

void SM_A::setRequest(int value, quint64 forRecord)
{
    {
        QMutexLocker locker(&mutex);
        if (forRecord == deviceInfoNumber) {
            request = value;
            pauseInterrupted.wakeAll();
            return;
        }
    }
    qInfo() << "SM_A: request" << value << "dropped: the device changed before the request was made";
}

int SM_A::currentRequest() const
{
    QMutexLocker locker(&mutex);
    return request;
}

void SM_A::requestStop()
{
    QMutexLocker locker(&mutex);
    stopFlag = true;
    pauseInterrupted.wakeAll();
}

bool SM_A::isStopRequested() const
{
    QMutexLocker locker(&mutex);
    return stopFlag;
}

void SM_A::stopDownloadNow()
{
    QMutexLocker locker(&mutex);
    downloadStopFlag = true;
}

bool SM_A::isDownloading() const
{
    QMutexLocker locker(&mutex);
    return downloading && !downloadStopFlag;
}

// A cut asked for while no download runs stays until the next download has ended, so that
// a download starting at that moment is never started.
void SM_A::setDownloading(bool running)
{
    QMutexLocker locker(&mutex);
    downloading = running;
    if (!running)
        downloadStopFlag = false;
}

DeviceInfo SM_A::deviceInfoSnapshot(quint64 *recordNumber) const
{
    QMutexLocker locker(&mutex);
    if (recordNumber)
        *recordNumber = deviceInfoNumber;
    return deviceInfo;
}

void SM_A::storeDeviceInfo(const DeviceInfo &info)
{
    QMutexLocker locker(&mutex);
    deviceInfo = info;
    ++deviceInfoNumber;
    request = NoRequest;
}

int SM_A::takeRequest()
{
    QMutexLocker locker(&mutex);
    const int taken = request;
    if (taken == DownloadRequest || taken == VerifyRequest)
        request = NoRequest;
    return taken;
}

void SM_A::run()
{
    for (;;) {
        emit sig_A0_entered();
        lastSerial.clear();
        emit sig_A1_entered();
        if (isStopRequested())
            return;
        storeDeviceInfo(DeviceInfo());
        emit sig_NoDevConn();
        if (firstCycle)
            firstCycle = false;
        else if (!listingOfChange && !pauseUnlessStopped(scanPauseMs))
            return;
        if (scanConnectedDevice() == ScanEnd::Stop)
            return;
    }
}

// A stop request cuts a pause short, so that the owner's bounded wait at shutdown is
// not used up by a sleeping thread. The connected device's poll pause also ends once a
// download or verify request is pending, so the user's request is served at once rather
// than up to a whole pause later; the other pauses ignore requests, since a request that
// no device can take would otherwise end them over and over. The wait releases the lock
// while it sleeps.
bool SM_A::pauseUnlessStopped(int ms, PauseEnd end)
{
    const QDeadlineTimer deadline(ms);
    QMutexLocker locker(&mutex);
    const auto requestPending = [this, end] {
        return end == PauseEnd::OnStopOrRequest && (request == DownloadRequest || request == VerifyRequest);
    };
    while (!stopFlag && !requestPending() && !deadline.hasExpired())
        pauseInterrupted.wait(&mutex, deadline);
    return !stopFlag;
}

DfuRunOptions SM_A::runOptions() const
{
    DfuRunOptions options;
    options.firstWaitMs = firstWaitMs;
    options.stopRequested = [this] { return isStopRequested(); };
    return options;
}

DfuRunOptions SM_A::downloadRunOptions() const
{
    DfuRunOptions options = runOptions();
    options.stopRequested = [this] {
        QMutexLocker locker(&mutex);
        return downloadStopFlag;
    };
    return options;
}

DfuRunOptions SM_A::reportingProgress(DfuRunOptions options, ProgressRelay &relay)
{
    options.progress = [&relay](const DfuProgress &step) { relay.take(step); };
    return options;
}

// Lists devices until the cycle has to start again: while one known device stays
// connected, this polls it and serves the requests.
SM_A::ScanEnd SM_A::scanConnectedDevice()
{
    for (;;) {
        emit sig_A2_entered();
        emit sig_scanning();
        const DfuDeviceList list = nextListing();
        if (list.status != 0 || list.serials.size() != 1) {
            // A device that was in use is forgotten by a new cycle before anything else is said.
            if (lastSerial.isEmpty())
                reportUnusableDevices(list);
            return ScanEnd::NewCycle;
        }
        if (list.serials.first() != lastSerial) {
            if (!readNewDevice(list.serials.first())) {
                waitForFaultyDeviceToGo();
                return ScanEnd::NewCycle;
            }
            emit sig_DevConn();
        }
        emit sig_A4_entered();
        if (!pauseUnlessStopped(pollPauseMs, PauseEnd::OnStopOrRequest))
            return ScanEnd::Stop;
        switch (takeRequest()) {
        case DownloadRequest:
            // A stop that came with the request must not be followed by a write it would not cut.
            if (isStopRequested())
                return ScanEnd::Stop;
            download();
            return ScanEnd::NewCycle;
        case VerifyRequest:
            verify();
            break;
        default:
            break;
        }
    }
}

bool SM_A::readNewDevice(const QString &serial)
{
    emit sig_readingInfo();
    emit sig_NoDevConn();
    lastSerial = serial;
    DeviceInfo info;
    const DfuRunResult res = readDeviceInfo(info);
    storeDeviceInfo(info);
    if (res.exitCode == 0)
        return true;
    emit sig_DeviceError(res.output);
    emit sig_DeviceUnusable(DeviceProblem::DeviceNotAnswering, res.output);
    return false;
}

// A device that could not be read is not read again while it stays the only one
// listed; a stop request ends the wait too, so that shutdown never hangs on it. The
// listing that shows the change starts the next cycle.
void SM_A::waitForFaultyDeviceToGo()
{
    emit sig_A7_entered();
    emit sig_scanning();
    listingOfChange = listWhile(pollPauseMs, [this](const DfuDeviceList &list) {
        return list.status == 0 && list.serials.size() == 1 && list.serials.first() == lastSerial;
    });
}

std::optional<DeviceProblem> SM_A::problemOf(const DfuDeviceList &list)
{
    if (list.result == multiple_dfu_devices)
        return DeviceProblem::ManyDevices;
    if (list.result == inaccessible_dfu_device)
        return DeviceProblem::DeviceNotAccessible;
    if (list.result == no_dfu_device && !list.unidentified.isEmpty())
        return DeviceProblem::DeviceUnidentified;
    return std::nullopt;
}

// Nothing is read from or written to such devices. The user has to act (unplug one, or
// grant access), so the report is made once and the worker then only lists, at the scan
// cadence, until the situation changes; a stop request ends the wait. The listing that
// shows the change starts the next cycle.
void SM_A::reportUnusableDevices(const DfuDeviceList &list)
{
    const std::optional<DeviceProblem> reported = problemOf(list);
    if (!reported)
        return;
    QString detail;
    switch (*reported) {
    case DeviceProblem::ManyDevices:
        qInfo() << "More than one DFU device connected:" << list.deviceCount;
        detail = QString::number(list.deviceCount);
        break;
    case DeviceProblem::DeviceNotAccessible:
        qInfo() << "DFU device found but not accessible:" << list.inaccessible.first();
        detail = list.inaccessible.first();
        break;
    case DeviceProblem::DeviceUnidentified:
        qInfo() << "DFU device found but its serial number is not usable:" << list.unidentified;
        detail = list.unidentified;
        break;
    case DeviceProblem::DeviceNotAnswering:
        break;
    }
    emit sig_DeviceUnusable(*reported, detail);
    listingOfChange =
        listWhile(scanPauseMs, [reported](const DfuDeviceList &next) { return problemOf(next) == reported; });
}

std::optional<DfuDeviceList> SM_A::listWhile(int pauseMs, const std::function<bool(const DfuDeviceList &)> &unchanged)
{
    for (;;) {
        if (!pauseUnlessStopped(pauseMs))
            return std::nullopt;
        DfuDeviceList list = listDfuDevices(runOptions());
        if (!unchanged(list))
            return list;
    }
}

// The listing that ended a wait for an unusable or faulty device already shows what is
// connected now; listing again after another pause would only delay reading the device.
DfuDeviceList SM_A::nextListing()
{
    if (!listingOfChange)
        return listDfuDevices(runOptions());
    const DfuDeviceList list = *listingOfChange;
    listingOfChange.reset();
    return list;
}

void SM_A::download()
{
    emit sig_A5_entered();
    emit sig_FwDownloading();
    setDownloading(true);
    ProgressRelay relay(progressPass(this));
    const int exitCode = downloadFirmware(firmwareBinPath, reportingProgress(downloadRunOptions(), relay));
    relay.finish();
    setDownloading(false);
    if (exitCode != 0)
        emit sig_FwDownloadFailed();
    emit sig_FwDownloaded();
}

void SM_A::verify()
{
    emit sig_A6_entered();
    emit sig_FwUploading();
    ProgressRelay relay(progressPass(this));
    const bool matches = verifyFirmware(firmwareBinPath, uploadedFwPath, reportingProgress(runOptions(), relay));
    relay.finish();
    qDebug() << (matches ? "Uploaded FW matches" : "Uploaded FW does not match");
    if (matches)
        emit sig_FwUploadedMatches();
    else
        emit sig_FwUploadedDiffers();
}

DfuRunResult SM_A::readDeviceInfo(DeviceInfo &r)
{
    const QString otpPath = workFilePath(UploadedOtp);
    removeFileIfExists(otpPath);
    DfuRunResult res = runDfuCommand(UploadOtp, {otpPath}, runOptions());
    if (res.exitCode != 0)
        return res;

    r.otp = readOtpInfoFile(otpPath);
    if (r.otp.blank)
        qInfo().noquote() << res.output << "OTP is blank.\n";
    r.valid = true;
    r.device_type = r.otp.product.type;
    qInfo() << otpInfoText(r.otp);

    r.fw = readFirmwareInfoFromDevice(runOptions());
    if (r.fw.product.type == r.otp.product.type || (r.otp.blank && empty_otp_upgrade_allowed())) {
        r.FW_revision = r.fw.revision;
        qInfo().noquote() << deviceInfoText(r);
        qInfo().noquote() << fwInfoText(r.fw);
    } else {
        res.output += QStringLiteral("FW assumed invalid because of product type mismatch.")
                      + QStringLiteral("\nOTP contains") + productInfoText(r.otp.product)
                      + QStringLiteral("\nwhereas FW contains\n") + fwInfoText(r.fw);
        qInfo().noquote() << res.output;
        r.fw.valid = false;
    }
    return res;
}

void SM_A::addDebugConnections()
{
    qInfo() << "SM_A: Adding connections to show debug output (state transitions)";
    struct DebugSignal
    {
        void (SM_A::*signal)();
        const char *name;
        bool repetitive;
    };
    static const DebugSignal debugSignals[] = {
        {&SM_A::sig_NoDevConn, "NoDevConn", true},
        {&SM_A::sig_scanning, "scanning", true},
        {&SM_A::sig_readingInfo, "readingInfo", false},
        {&SM_A::sig_DevConn, "DevConn", false},
        {&SM_A::sig_FwDownloading, "FwDownloading", false},
        {&SM_A::sig_FwDownloaded, "FwDownloaded", false},
        {&SM_A::sig_FwUploading, "FwUploading", false},
        {&SM_A::sig_FwUploadedDiffers, "FwUploadedDiffers", false},
        {&SM_A::sig_FwUploadedMatches, "FwUploadedMatches", false},
    };
    for (const DebugSignal &s : debugSignals) {
        const QString name = QString::fromLatin1(s.name);
        const bool repetitive = s.repetitive;
        connect(
            this, s.signal, this, [this, name, repetitive] { logSignal(name, repetitive); }, Qt::DirectConnection);
    }
}

// Runs on the worker thread. Repeated no-device and scanning lines are dropped until
// something else happens, so an idle tool does not flood the log.
void SM_A::logSignal(const QString &name, bool repetitive)
{
    if (!debugQuiet || !repetitive)
        qDebug() << QStringLiteral("SM_A: /sig_%1").arg(name);
    debugQuiet = repetitive;
}
