#include "base/workfiles.h"
#include "device/fwinfo.h"
#include "dfu/filecompare.h"
#include "flow/sm_b.h"
#include "worker/sm_a.h"

#include "flowstates.h"
#include "simulatorsession.h"
#include "stdoutcapture.h"

#include <QState>
#include <QtTest>

// The worker thread and the flow together against the simulated device.
class TestFlowSimulator : public QObject
{
    Q_OBJECT

private slots:
    void wholeUpgrade_data();
    void wholeUpgrade();
    void unusableDeviceThenUsableOne_data();
    void unusableDeviceThenUsableOne();
};

void TestFlowSimulator::wholeUpgrade_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("flashHoldsImage");
    QTest::addColumn<int>("interruptions");

    QTest::addRow("upgrade") << "old_firmware" << QStringList{stateB1, stateB2, stateB3, stateB1, stateB4, stateB6}
                             << true << 0;
    QTest::addRow("read-back differs") << "verify_differs"
                                       << QStringList{stateB1, stateB2, stateB3, stateB1, stateB4, stateB7} << false
                                       << 0;
    // The device keeps its old firmware and is offered the upgrade again.
    QTest::addRow("download fails") << "download_fails" << QStringList{stateB1, stateB2, stateB3, stateB1, stateB2}
                                    << false << 1;
}

// The worker and the machine together against the simulated device, wired the way the
// program starts them, with the user's click as the only outside input.
void TestFlowSimulator::wholeUpgrade()
{
    QFETCH(QString, config);
    QFETCH(QStringList, path);
    QFETCH(bool, flashHoldsImage);
    QFETCH(int, interruptions);

    if (!SimulatorSession::setUpProcess())
        QSKIP("The simulator script or the carried firmware is missing");
    SimulatorSession simulator;
    QVERIFY(simulator.prepare(config));
    const FW_Info &carried = desiredFwInfo();
    QVERIFY(carried.valid);
    SM_A worker(workFilePath(FirmwareDfu), workFilePath(FirmwareBin), workFilePath(UploadedFw), 20, 20);
    SM_B machine(&worker, carried.product.type, carried.revision);
    QStringList entered;
    for (QState *state : machine.findChildren<QState *>())
        connect(state, &QState::entered, state, [&entered, state] { entered << state->objectName(); });
    QSignalSpy possible(&machine, &SM_B::sig_UpgradePossible);
    QSignalSpy interrupted(&machine, &SM_B::sig_UpgradeInterrupted);
    connect(&machine, &QStateMachine::started, &worker, [&worker] { worker.start(); });

    // The guard lines are tested elsewhere; here they would only mix with the report.
    bool offered = false;
    bool ended = false;
    capturedStdoutLines([&] {
        machine.start();
        offered = QTest::qWaitFor([&] { return activeStates(machine) == stateB2; }, 30000);
        if (offered)
            machine.do_download();
        ended = offered && QTest::qWaitFor([&] { return entered.size() == path.size(); }, 30000);
    });
    QVERIFY(offered);
    QVERIFY2(ended, qPrintable(entered.join(QLatin1String(" -> "))));
    machine.stop();
    worker.requestStop();
    QVERIFY(worker.wait(30000));

    QCOMPARE(entered, path);
    QCOMPARE(machine.connectedDevice.FW_revision == carried.revision, interruptions == 0);
    QCOMPARE(simulator.flashStartsWith(workFilePath(FirmwareBin)), flashHoldsImage);
    QCOMPARE(filesHaveSameContent(workFilePath(FirmwareBin), workFilePath(UploadedFw)), flashHoldsImage);
    QCOMPARE(possible.count(), flashHoldsImage ? 1 : 2);
    QCOMPARE(interrupted.count(), interruptions);
}

void TestFlowSimulator::unusableDeviceThenUsableOne_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<DeviceProblem>("problem");

    QTest::addRow("not accessible") << "no_access" << DeviceProblem::DeviceNotAccessible;
    QTest::addRow("two devices") << "two_devices" << DeviceProblem::ManyDevices;
    QTest::addRow("serial that is not hexadecimal") << "text_serial" << DeviceProblem::DeviceUnidentified;
    QTest::addRow("OTP read fails") << "otp_read_fails" << DeviceProblem::DeviceNotAnswering;
}

// The worker thread and the machine together: the report reaches the machine in B1, the
// usual look comes back once the device is gone, and once a single usable device is
// connected the upgrade is offered as usual.
void TestFlowSimulator::unusableDeviceThenUsableOne()
{
    QFETCH(QString, config);
    QFETCH(DeviceProblem, problem);

    if (!SimulatorSession::setUpProcess())
        QSKIP("The simulator script or the carried firmware is missing");
    SimulatorSession simulator;
    QVERIFY(simulator.prepare(config));
    const FW_Info &carried = desiredFwInfo();
    SM_A worker(workFilePath(FirmwareDfu), workFilePath(FirmwareBin), workFilePath(UploadedFw), 20, 20);
    SM_B machine(&worker, carried.product.type, carried.revision);
    QSignalSpy reported(&machine, &SM_B::sig_DeviceUnusable);
    QSignalSpy impossible(&machine, &SM_B::sig_UpgradeImpossible);
    QSignalSpy possible(&machine, &SM_B::sig_UpgradePossible);
    QSignalSpy downloads(&machine, &SM_B::sig_DownloadStarted);
    connect(&machine, &QStateMachine::started, &worker, [&worker] { worker.start(); });

    bool offered = false;
    bool usualLookBack = false;
    capturedStdoutLines([&] {
        machine.start();
        if (!QTest::qWaitFor([&] { return reported.count() == 1; }, 30000))
            return;
        simulator.prepare(QStringLiteral("none"));
        usualLookBack = QTest::qWaitFor([&] { return impossible.count() == 2; }, 30000);
        simulator.prepare(QStringLiteral("old_firmware"));
        offered = QTest::qWaitFor([&] { return activeStates(machine) == stateB2; }, 30000);
    });
    machine.stop();
    worker.requestStop();
    QVERIFY(worker.wait(30000));

    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.first().first().value<DeviceProblem>(), problem);
    QVERIFY(usualLookBack);
    QVERIFY(offered);
    // On start, then when the unusable device went.
    QCOMPARE(impossible.count(), 2);
    QCOMPARE(possible.count(), 1);
    QCOMPARE(downloads.count(), 0);
}

QTEST_MAIN(TestFlowSimulator)
#include "test_flow_simulator.moc"
