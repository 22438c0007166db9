#pragma once

#include "device/deviceinfo.h"
#include "worker/deviceproblem.h"

#include <QList>
#include <QPointer>
#include <QStateMachine>

class GuardedTransition;
class QState;
class SM_A;
struct GuardDecision;

// The upgrade flow in the GUI thread: turns the worker's reports into the states B1 to
// B9, offers the upgrade when the connected device may take the carried firmware, and
// passes the user's request on to the worker. It never touches a widget; the window
// reacts to its signals.
class SM_B : public QStateMachine
{
    Q_OBJECT

public:
    SM_B(SM_A *worker, quint8 desiredType, const QString &desiredRevision);
    ~SM_B() override;

    void addDebugConnections();

    // The device accepted when B1 was last left; the default record while in B1.
    DeviceInfo connectedDevice;

signals:
    void sig_UpgradeImpossible();
    void sig_UpgradePossible();
    void sig_DifferingRevision();
    void sig_DoDownload();
    void sig_UploadingVerifying();
    void sig_FwMatches();
    void sig_FwDiffers();
    void sig_DeviceConnected();
    void sig_InvalidProduct();
    // In B1 only: a bootloader is connected but cannot be used. The next no-device report
    // while in B1 brings sig_UpgradeImpossible again.
    void sig_DeviceUnusable(DeviceProblem problem);
    // B3 entered and left: the firmware is being written while B3 is active.
    void sig_DownloadStarted();
    void sig_DownloadEnded();
    // In B3: the download ended without success; the firmware on the device is incomplete.
    void sig_UpgradeInterrupted();
    // B4 left: the read-back verification has ended, whatever its outcome.
    void sig_VerificationEnded();
    // The worker's percentages: in B3 of the erase and the write (DfuProgress::Phase), in
    // B4 of the read-back.
    void sig_DownloadProgress(int phase, int percent);
    void sig_VerifyProgress(int percent);

public slots:
    void do_download();

private:
    QState *addNamedState(const QString &name);
    void addTransitions();
    void connectActions();
    void requestFromWorker(int request);
    GuardDecision decisionThatLeftB1() const;
    void acceptConnectedDevice();
    void connectUnusableDeviceReports();
    void reportUnusableDevice(DeviceProblem problem);
    void passProgress(int phase, int percent);

    QPointer<SM_A> worker;
    // The guarded transitions that leave B1, in the order the machine tests them.
    QList<GuardedTransition *> leaveB1;
    // The number of the worker's record that the deciding guard saw when B1 was left;
    // requests are made for that record only.
    quint64 acceptedRecord = 0;
    // Connected while an unusable device is shown on the window, since B1 was entered.
    QMetaObject::Connection unusableDeviceGone;
    QState *B1;
    QState *B2;
    QState *B3;
    QState *B4;
    QState *B6;
    QState *B7;
    QState *B8;
    QState *B9;
};
