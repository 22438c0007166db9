#include "flow/writespan.h"

#include "flow/sm_b.h"

WriteSpan::WriteSpan(SM_B *flow, int deviceReturnMs, QObject *parent)
    : QObject(parent)
    , deviceReturnMs(deviceReturnMs)
{
    deviceReturn.setSingleShot(true);
    connect(&deviceReturn, &QTimer::timeout, this, &WriteSpan::end);
    connect(flow, &SM_B::sig_DownloadStarted, this, &WriteSpan::begin);
    connect(flow, &SM_B::sig_UpgradeInterrupted, this, &WriteSpan::end);
    connect(flow, &SM_B::sig_DownloadEnded, this, &WriteSpan::awaitDevice);
    connect(flow, &SM_B::sig_DeviceConnected, this, &WriteSpan::deviceBack);
    connect(flow, &SM_B::sig_UploadingVerifying, &deviceReturn, &QTimer::stop);
    connect(flow, &SM_B::sig_VerificationEnded, this, &WriteSpan::end);
    connect(flow, &QStateMachine::stopped, this, &WriteSpan::end);
}

bool WriteSpan::isOpen() const
{
    return open;
}

void WriteSpan::begin()
{
    deviceReturn.stop();
    if (open)
        return;
    open = true;
    emit begun();
}

// The device leaves the bus to restart with its new firmware; the verification follows
// once it has been read again.
void WriteSpan::awaitDevice()
{
    if (open)
        deviceReturn.start(deviceReturnMs);
}

// A device that is back is verified at once, in the same step of the flow, or not at all:
// ending the wait here leaves the span to the verification if it starts, and ends it otherwise.
void WriteSpan::deviceBack()
{
    if (deviceReturn.isActive())
        deviceReturn.start(0);
}

void WriteSpan::end()
{
    deviceReturn.stop();
    if (!open)
        return;
    open = false;
    emit ended();
}
