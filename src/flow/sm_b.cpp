#include "flow/sm_b.h"

#include "device/emptyotpupgrade.h"
#include "dfu/dfuprogress.h"
#include "flow/guardedtransition.h"
#include "flow/guards.h"
#include "worker/sm_a.h"

#include <QDebug>
#include <QState>

SM_B::SM_B(SM_A *worker, quint8 desiredType, const QString &desiredRevision)
    : worker(worker)
    , B1(addNamedState(QStringLiteral("B1: No (DFU-SE) dev. conn.")))
    , B2(addNamedState(QStringLiteral("B2: Conn. to (DFU-SE) dev. with diff. FW rev.")))
    , B3(addNamedState(QStringLiteral("B3: Upgrading FW")))
    , B4(addNamedState(QStringLiteral("B4: Uploading and verifying FW")))
    , B6(addNamedState(QStringLiteral("B6: FW in dev. matches")))
    , B7(addNamedState(QStringLiteral("B7: FW in dev. differs")))
    , B8(addNamedState(QStringLiteral("B8: Invalid (DFU-SE) dev. conn.")))
    , B9(addNamedState(QStringLiteral("B9: Conn. to (DFU-SE) dev. with Empty OTP.")))
{
    setGuardContext(worker, desiredType, desiredRevision);
    setInitialState(B1);
    addTransitions();
    connectActions();
    connectUnusableDeviceReports();
}

SM_B::~SM_B() = default;

QState *SM_B::addNamedState(const QString &name)
{
    auto *state = new QState;
    state->setObjectName(name);
    addState(state);
    return state;
}

void SM_B::addTransitions()
{
    // The machine tests the guarded transitions in the order they were added and takes
    // the first whose guard holds.
    const struct
    {
        QState *target;
        GuardedTransition::Guard guard;
    } guarded[] = {
        {B9, &device_has_empty_otp},
        {B8, &device_has_other_type},
        {B2, &device_has_other_revision},
        {B4, &device_has_carried_revision},
    };
    for (const auto &g : guarded) {
        auto *transition = new GuardedTransition(worker, SIGNAL(sig_DevConn()), g.guard);
        transition->setTargetState(g.target);
        B1->addTransition(transition);
        leaveB1.append(transition);
    }

    B2->addTransition(this, &SM_B::sig_DoDownload, B3);
    B2->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B3->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B4->addTransition(worker, &SM_A::sig_FwUploadedMatches, B6);
    B4->addTransition(worker, &SM_A::sig_FwUploadedDiffers, B7);
    // The worker drops a request pending when a new cycle begins, so a no-device report
    // here means the verification will never come.
    B4->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B6->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B7->addTransition(this, &SM_B::sig_DoDownload, B3);
    B7->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B8->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B9->addTransition(this, &SM_B::sig_DoDownload, B3);
    B9->addTransition(worker, &SM_A::sig_NoDevConn, B1);
}

void SM_B::connectActions()
{
    connect(B1, &QState::entered, this, [this] {
        emit sig_UpgradeImpossible();
        connectedDevice = DeviceInfo();
    });
    connect(B1, &QState::exited, this, &SM_B::acceptConnectedDevice);
    connect(B2, &QState::entered, this, [this] {
        emit sig_UpgradePossible();
        emit sig_DifferingRevision();
    });
    connect(B3, &QState::entered, this, [this] {
        emit sig_DownloadStarted();
        requestFromWorker(SM_A::DownloadRequest);
    });
    connect(B3, &QState::exited, this, &SM_B::sig_DownloadEnded);
    if (worker) {
        connect(worker, &SM_A::sig_FwDownloadFailed, this, [this] {
            if (B3->active())
                emit sig_UpgradeInterrupted();
        });
        connect(worker, &SM_A::sig_FwProgress, this, &SM_B::passProgress);
    }
    connect(B4, &QState::entered, this, [this] {
        emit sig_UploadingVerifying();
        requestFromWorker(SM_A::VerifyRequest);
    });
    connect(B4, &QState::exited, this, &SM_B::sig_VerificationEnded);
    connect(B6, &QState::entered, this, &SM_B::sig_FwMatches);
    connect(B7, &QState::entered, this, [this] {
        emit sig_UpgradePossible();
        emit sig_FwDiffers();
    });
    connect(B8, &QState::entered, this, &SM_B::sig_InvalidProduct);
    connect(B9, &QState::entered, this, [this] {
        if (empty_otp_upgrade_allowed())
            emit sig_UpgradePossible();
        else
            emit sig_UpgradeImpossible();
        emit sig_DifferingRevision();
    });
}

void SM_B::passProgress(int phase, int percent)
{
    if (B3->active() && (phase == DfuProgress::Erase || phase == DfuProgress::Download))
        emit sig_DownloadProgress(phase, percent);
    else if (B4->active() && phase == DfuProgress::Upload)
        emit sig_VerifyProgress(percent);
}

// Such a device is never accepted, so the flow stays in B1; only the window is told. The
// worker's next no-device report means the situation is over. Those reports come with every
// scan, so they are listened to only while such a device is shown: an idle tool's scans then
// do not wake this thread.
void SM_B::connectUnusableDeviceReports()
{
    if (!worker)
        return;
    connect(worker, &SM_A::sig_DeviceUnusable, this, &SM_B::reportUnusableDevice);
    connect(B1, &QState::exited, this, [this] { disconnect(unusableDeviceGone); });
}

void SM_B::reportUnusableDevice(DeviceProblem problem)
{
    if (!B1->active())
        return;
    if (!unusableDeviceGone) {
        unusableDeviceGone = connect(worker, &SM_A::sig_NoDevConn, this, [this] {
            // A report queued before the disconnection still arrives.
            if (disconnect(unusableDeviceGone) && B1->active())
                emit sig_UpgradeImpossible();
        });
    }
    emit sig_DeviceUnusable(problem);
}

void SM_B::requestFromWorker(int request)
{
    if (worker)
        worker->setRequest(request, acceptedRecord);
}

// The transitions before the one taken were tested on the same report and did not hold,
// so the first whose last decision holds is the one that left B1.
GuardDecision SM_B::decisionThatLeftB1() const
{
    for (const GuardedTransition *transition : leaveB1) {
        if (transition->lastDecision().holds)
            return transition->lastDecision();
    }
    return GuardDecision();
}

void SM_B::acceptConnectedDevice()
{
    const GuardDecision decision = decisionThatLeftB1();
    connectedDevice = decision.device;
    acceptedRecord = decision.recordNumber;
    qInfo().noquote() << QStringLiteral("Device connected with:\n") + deviceInfoText(connectedDevice);
    emit sig_DeviceConnected();
}

void SM_B::do_download()
{
    emit sig_DoDownload();
}

void SM_B::addDebugConnections()
{
    qInfo() << "SM_B: Add connections to show emitted signals";
    const struct
    {
        void (SM_B::*signal)();
        const char *name;
    } emitted[] = {
        {&SM_B::sig_UpgradeImpossible, "UpgradeImpossible"},
        {&SM_B::sig_UpgradePossible, "UpgradePossible"},
        {&SM_B::sig_DifferingRevision, "DifferingRevision"},
        {&SM_B::sig_DoDownload, "DoDownload"},
        {&SM_B::sig_UploadingVerifying, "UploadingVerifying"},
        {&SM_B::sig_FwMatches, "FwMatches"},
        {&SM_B::sig_FwDiffers, "FwDiffers"},
        {&SM_B::sig_DeviceConnected, "DeviceConnected"},
        {&SM_B::sig_InvalidProduct, "InvalidProduct"},
        {&SM_B::sig_DownloadStarted, "DownloadStarted"},
        {&SM_B::sig_DownloadEnded, "DownloadEnded"},
        {&SM_B::sig_UpgradeInterrupted, "UpgradeInterrupted"},
        {&SM_B::sig_VerificationEnded, "VerificationEnded"},
    };
    for (const auto &e : emitted) {
        const QString text = QStringLiteral("SM_B: /sig_%1").arg(QLatin1String(e.name));
        connect(this, e.signal, this, [text] { qDebug() << text; });
    }
    connect(this, &SM_B::sig_DeviceUnusable, this,
            [](DeviceProblem problem) { qDebug() << QStringLiteral("SM_B: /sig_%1").arg(deviceProblemName(problem)); });
    // B9's entry is deliberately not logged.
    for (QState *state : {B1, B2, B3, B4, B6, B7, B8}) {
        const QString text = QStringLiteral("SM_B: entered %1").arg(state->objectName());
        connect(state, &QState::entered, this, [text] { qDebug() << text; });
    }
}
