#include "flowandwindow.h"

#include "device/deviceinfo.h"
#include "gui/flowwindowconnections.h"
#include "gui/guisettings.h"
#include "gui/installbutton.h"

#include <QtTest>

namespace {

DeviceInfo readDevice(quint8 type, const QString& revision)
{
    DeviceInfo info;
    info.valid = true;
    info.device_type = type;
    info.otp.product.type = type;
    info.otp.valid = true;
    info.FW_revision = revision;
    return info;
}

} // namespace

const QString flowLayout = QStringLiteral(R"({"labels": [
    {"id": "status_noDev", "text": "no device", "position": {"x": 32, "y": 473}},
    {"id": "status_devConn", "text": "Connected to %1.", "create": false},
    {"id": "status_devRev", "text": "%1 runs %2", "create": false},
    {"id": "status_noAccess", "text": "not allowed", "create": false},
    {"id": "status_noAccessWindows", "text": "no WinUSB driver", "create": false},
    {"id": "status_manyDevices", "text": "connect one", "create": false},
    {"id": "status_upgradeInterrupted", "text": "interrupted", "create": false},
    {"id": "status_verifyFailed", "text": "not verified", "create": false},
    {"id": "status_deviceNotAnswering", "text": "not answering", "create": false},
    {"id": "status_unidentified", "text": "unidentified", "create": false}]})");

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

FlowAndWindow::FlowAndWindow(const QString &layout)
    : flow(&worker, 140, QStringLiteral("D3"))
{
    config.gui = parseGuiSettings(layout);
    config.desiredType = 140;
    config.desiredRevision = QStringLiteral("D3");
    window.reset(createMainWindow(&config, nullptr, false, 1.0));
    connectFlowToWindow(&flow, window.get());
}

bool FlowAndWindow::start()
{
    QSignalSpy started(&flow, &QStateMachine::started);
    flow.start();
    const bool ok = started.wait() || started.count() == 1;
    settle();
    return ok;
}

void FlowAndWindow::perform(const QString &step)
{
    const QStringList words = step.split(QLatin1Char(' '));
    if (words.first() == QLatin1String("device")) {
        worker.storeDeviceInfo(readDevice(quint8(words.at(1).toUInt()), words.at(2)));
        emit worker.sig_DevConn();
    } else if (step == QLatin1String("blank device")) {
        DeviceInfo blank = readDevice(255, QString());
        blank.otp.valid = false;
        blank.otp.blank = true;
        worker.storeDeviceInfo(blank);
        emit worker.sig_DevConn();
    } else if (step == QLatin1String("click")) {
        window->installButton()->click();
    } else if (step == QLatin1String("no device")) {
        emit worker.sig_NoDevConn();
    } else if (step == QLatin1String("matches")) {
        emit worker.sig_FwUploadedMatches();
    } else if (step == QLatin1String("differs")) {
        emit worker.sig_FwUploadedDiffers();
    } else if (step == QLatin1String("not accessible")) {
        emit worker.sig_DevNotAccessible(QStringLiteral("Cannot open DFU device 0483:df11"));
    } else if (step == QLatin1String("many devices")) {
        emit worker.sig_ManyDevConn(2);
    } else if (step == QLatin1String("unidentified")) {
        emit worker.sig_DevUnidentified(QStringLiteral("Found DFU: [0483:df11] ver=2200, serial=\"STM32FxSTM32\""));
    } else if (step == QLatin1String("not answering")) {
        emit worker.sig_DeviceError(QStringLiteral("dfu-util: Error during upload"));
    } else if (step == QLatin1String("download failed")) {
        emit worker.sig_FwDownloadFailed();
        emit worker.sig_FwDownloaded();
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
    settle();
}
