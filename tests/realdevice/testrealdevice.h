#pragma once

#include "emulatorstate.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

struct DfuUtilRun
{
    int exitCode = -1;
    QStringList out;
    QStringList err;
};

// The carried dfu-util, run directly and through the tool's device operations, against
// the emulated bootloader.
class TestRealDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // dfuutiltests.cpp
    void listing_data();
    void listing();
    void wedgedDeviceHoldsTheTransfer();
    void upload_data();
    void upload();
    void download_data();
    void download();
    void downloadMakesTheDeviceLeaveTheBus();
    void deviceComesBackAfterTheReplugDelay();
    void pollTimeoutsFollowTheTiming_data();
    void pollTimeoutsFollowTheTiming();
    void faults_data();
    void faults();
    void interruptedDownloadCanBeRetried();
    void refusedRequests_data();
    void refusedRequests();

    // deviceoperationtests.cpp
    void listDfuDevicesSeesTheBootloader_data();
    void listDfuDevicesSeesTheBootloader();
    void otpUploadReadsTheArea_data();
    void otpUploadReadsTheArea();
    void firmwareInfoFromDevice_data();
    void firmwareInfoFromDevice();
    void uploadFirmwareReadsTheFlash_data();
    void uploadFirmwareReadsTheFlash();
    void downloadedFirmwarePassesVerification();
    void verificationFails_data();
    void verificationFails();

private:
    DfuUtilRun runDfuUtil(const QStringList &arguments) const;
    QString workPath(const QString &name) const;

    QByteArray firmware;
    std::unique_ptr<QTemporaryDir> temporary;
    std::unique_ptr<EmulatorState> state;
};
