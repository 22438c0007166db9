#include "windowfixtures.h"

#include "gui/flowwindowconnections.h"
#include "gui/guisettings.h"
#include "gui/installbutton.h"

#include "workerreports.h"

#include <QtTest>

const QString statusLayout = QStringLiteral(R"({"labels": [
    {"id": "status_noDev", "text": "no device", "position": {"x": 32, "y": 473}},
    {"id": "status_devConn", "text": "Connected to %1.", "create": false},
    {"id": "status_devRev", "text": "%1 runs %2", "create": false},
    {"id": "status_devRevUnknown", "text": "%1 runs something unknown", "create": false},
    {"id": "status_deviceNotAccessible", "text": "not allowed", "create": false},
    {"id": "status_deviceNotAccessibleWindows", "text": "no WinUSB driver", "create": false},
    {"id": "status_manyDevices", "text": "connect one", "create": false},
    {"id": "status_upgradeInterrupted", "text": "interrupted", "create": false},
    {"id": "status_verifyFailed", "text": "not verified", "create": false},
    {"id": "status_restarting", "text": "restarting", "create": false},
    {"id": "status_stalled", "text": "quiet for %1 s", "create": false},
    {"id": "status_deviceNotAnswering", "text": "not answering", "create": false},
    {"id": "status_deviceUnidentified", "text": "unidentified", "create": false}]})");

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

WindowFixture::WindowFixture(const QString &layout, double scale, bool simulatorMode)
{
    config.gui = parseGuiSettings(layout);
    config.desiredType = 140;
    config.desiredRevision = QStringLiteral("D3");
    window.reset(createMainWindow(&config, nullptr, simulatorMode, scale));
}

FlowAndWindow::FlowAndWindow(const QString &layout)
    : WindowFixture(layout)
    , flow(&worker, config.desiredType, config.desiredRevision)
{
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
    if (step == QLatin1String("click"))
        window->installButton()->click();
    else if (step == QLatin1String("A key"))
        QTest::keyClick(window.get(), Qt::Key_A);
    else if (!reportFromWorker(worker, step))
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    settle();
}
