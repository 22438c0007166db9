#include "flow/sm_b.h"
#include "worker/sm_a.h"

#include "flowstates.h"
#include "messagecapture.h"
#include "scriptedworker.h"
#include "stdoutcapture.h"

#include <QCoreApplication>
#include <QState>
#include <QtTest>

#include <memory>

namespace {

DeviceInfo deviceRecord(bool valid, int type, bool blank, const QString &revision)
{
    DeviceInfo info;
    info.valid = valid;
    info.device_type = quint8(type);
    info.otp.product.type = quint8(type);
    info.otp.valid = valid && !blank;
    info.otp.blank = blank;
    info.FW_revision = revision;
    return info;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString signalLine(const char *name)
{
    return quoted(QStringLiteral("SM_B: /sig_") + QLatin1String(name));
}

QString enteredLine(const QString &state)
{
    return quoted(QStringLiteral("SM_B: entered ") + state);
}

// What the machine logs, with its diagnostic connections, when it enters a state.
QStringList entryLines(const QString &state)
{
    if (state == stateB1)
        return {signalLine("UpgradeImpossible"), enteredLine(stateB1)};
    if (state == stateB2)
        return {signalLine("UpgradePossible"), signalLine("DifferingRevision"), enteredLine(stateB2)};
    if (state == stateB3)
        return {signalLine("DownloadStarted"), enteredLine(stateB3)};
    if (state == stateB4)
        return {signalLine("UploadingVerifying"), enteredLine(stateB4)};
    if (state == stateB6)
        return {signalLine("FwMatches"), enteredLine(stateB6)};
    if (state == stateB7)
        return {signalLine("UpgradePossible"), signalLine("FwDiffers"), enteredLine(stateB7)};
    if (state == stateB8)
        return {signalLine("InvalidProduct"), enteredLine(stateB8)};
    if (state == stateB9)
        return {signalLine("UpgradeImpossible"), signalLine("DifferingRevision")};
    return {enteredLine(state)};
}

QString guardLine(int desiredType, bool valid, int deviceType)
{
    return QStringLiteral("device_has_valid_type(%1): valid %2, device_type: %3")
        .arg(desiredType)
        .arg(valid ? 1 : 0)
        .arg(deviceType);
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

enum class Event { DoDownload, NoDevConn, FwUploadedMatches, FwUploadedDiffers };

// A started machine over a scripted worker, carrying firmware of type 140 revision D3
// unless told otherwise.
struct Flow
{
    explicit Flow(int desiredType = 140, const QString &desiredRevision = QStringLiteral("D3"))
        : machine(&worker, quint8(desiredType), desiredRevision)
    {}

    bool start()
    {
        QSignalSpy started(&machine, &QStateMachine::started);
        machine.start();
        return started.wait() || started.count() == 1;
    }

    void connectDevice(const DeviceInfo &info)
    {
        worker.storeDeviceInfo(info);
        emit worker.sig_DevConn();
        settle();
    }

    void send(Event event)
    {
        switch (event) {
        case Event::DoDownload:
            machine.do_download();
            break;
        case Event::NoDevConn:
            emit worker.sig_NoDevConn();
            break;
        case Event::FwUploadedMatches:
            emit worker.sig_FwUploadedMatches();
            break;
        case Event::FwUploadedDiffers:
            emit worker.sig_FwUploadedDiffers();
            break;
        }
        settle();
    }

    // Brings a started machine from B1 to the given state the way the worker would.
    void driveTo(const QString &state)
    {
        capturedStdoutLines([&] {
            if (state == stateB2 || state == stateB3)
                connectDevice(deviceRecord(true, 140, false, QStringLiteral("D2")));
            if (state == stateB3)
                send(Event::DoDownload);
            if (state == stateB4 || state == stateB6 || state == stateB7)
                connectDevice(deviceRecord(true, 140, false, QStringLiteral("D3")));
            if (state == stateB6)
                send(Event::FwUploadedMatches);
            if (state == stateB7)
                send(Event::FwUploadedDiffers);
            if (state == stateB8)
                connectDevice(deviceRecord(true, 4, false, QStringLiteral("A1")));
            if (state == stateB9)
                connectDevice(deviceRecord(false, 0, true, QString()));
        });
    }

    ScriptedWorker worker;
    SM_B machine;
};

// What the worker says about a device it cannot use.
void emitReport(ScriptedWorker &worker, DeviceProblem problem)
{
    const QMap<DeviceProblem, QString> detail{
        {DeviceProblem::DeviceNotAccessible, QStringLiteral("dfu-util: Cannot open DFU device 0483:df11")},
        {DeviceProblem::ManyDevices, QStringLiteral("2")},
        {DeviceProblem::DeviceUnidentified, QStringLiteral("Found DFU: [0483:df11] ver=2200, serial=\"STM32FxSTM32\"")},
        {DeviceProblem::DeviceNotAnswering, QStringLiteral("dfu-util: Error during upload")}};
    if (problem == DeviceProblem::DeviceNotAnswering)
        emit worker.sig_DeviceError(detail.value(problem));
    emit worker.sig_DeviceUnusable(problem, detail.value(problem));
}

} // namespace

Q_DECLARE_METATYPE(Event)

class TestFlow : public QObject
{
    Q_OBJECT

private slots:
    void startEntersB1();
    void deviceConnection_data();
    void deviceConnection();
    void transitions_data();
    void transitions();
    void requestForAChangedDeviceIsDropped_data();
    void requestForAChangedDeviceIsDropped();
    void unusableDeviceIsShownInB1Only_data();
    void unusableDeviceIsShownInB1Only();
    void downloadFailureIsShownInB3Only_data();
    void downloadFailureIsShownInB3Only();
};

void TestFlow::startEntersB1()
{
    Flow flow;
    flow.machine.addDebugConnections();
    QSignalSpy impossible(&flow.machine, &SM_B::sig_UpgradeImpossible);
    QSignalSpy possible(&flow.machine, &SM_B::sig_UpgradePossible);
    MessageCapture log;
    QVERIFY(flow.start());
    settle();

    QCOMPARE(impossible.count(), 1);
    QCOMPARE(possible.count(), 0);
    QCOMPARE(activeStates(flow.machine), stateB1);
    QCOMPARE(log.texts(), entryLines(stateB1));
    QCOMPARE(deviceInfoText(flow.machine.connectedDevice), deviceInfoText(DeviceInfo()));
}

void TestFlow::deviceConnection_data()
{
    QTest::addColumn<int>("desiredType");
    QTest::addColumn<QString>("desiredRevision");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<QString>("revision");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("guardLines");
    QTest::addColumn<int>("request");

    const QString d3 = QStringLiteral("D3");
    QTest::addRow("blank OTP, unread record") << 140 << d3 << false << 0 << true << QString() << stateB9 << 0 << 0;
    QTest::addRow("blank OTP, wrong type") << 140 << d3 << true << 4 << true << QString() << stateB9 << 0 << 0;
    QTest::addRow("blank OTP, carried firmware") << 140 << d3 << true << 140 << true << d3 << stateB9 << 0 << 0;
    QTest::addRow("other product") << 140 << d3 << true << 4 << false << QStringLiteral("A1") << stateB8 << 1 << 0;
    QTest::addRow("unknown product") << 140 << d3 << true << 0 << false << QString() << stateB8 << 1 << 0;
    QTest::addRow("older revision") << 140 << d3 << true << 140 << false << QStringLiteral("D2") << stateB2 << 2 << 0;
    QTest::addRow("revision in other case")
        << 140 << d3 << true << 140 << false << QStringLiteral("d3") << stateB2 << 2 << 0;
    QTest::addRow("firmware not trusted") << 140 << d3 << true << 140 << false << QString() << stateB2 << 2 << 0;
    QTest::addRow("carried revision") << 140 << d3 << true << 140 << false << d3 << stateB4 << 3 << 2;
    QTest::addRow("record reset before handled") << 140 << d3 << false << 0 << false << QString() << stateB1 << 2 << 0;
    QTest::addRow("unread record of the right type") << 140 << d3 << false << 140 << false << d3 << stateB1 << 2 << 0;
    QTest::addRow("other carried firmware")
        << 4 << QStringLiteral("B1") << true << 4 << false << QStringLiteral("B1") << stateB4 << 3 << 2;
    QTest::addRow("other carried firmware, type 140 device")
        << 4 << QStringLiteral("B1") << true << 140 << false << QStringLiteral("B1") << stateB8 << 1 << 0;
}

void TestFlow::deviceConnection()
{
    QFETCH(int, desiredType);
    QFETCH(QString, desiredRevision);
    QFETCH(bool, valid);
    QFETCH(int, type);
    QFETCH(bool, blank);
    QFETCH(QString, revision);
    QFETCH(QString, target);
    QFETCH(int, guardLines);
    QFETCH(int, request);

    Flow flow(desiredType, desiredRevision);
    flow.machine.addDebugConnections();
    QSignalSpy connected(&flow.machine, &SM_B::sig_DeviceConnected);
    QVERIFY(flow.start());
    settle();
    MessageCapture log;
    const DeviceInfo record = deviceRecord(valid, type, blank, revision);

    const QStringList printed = capturedStdoutLines([&] { flow.connectDevice(record); });

    QStringList expectedPrinted;
    for (int i = 0; i < guardLines; ++i)
        expectedPrinted << guardLine(desiredType, valid, type);
    QCOMPARE(printed, expectedPrinted);
    QCOMPARE(activeStates(flow.machine), target);
    QCOMPARE(flow.worker.currentRequest(), request);
    if (target == stateB1) {
        QCOMPARE(connected.count(), 0);
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(deviceInfoText(flow.machine.connectedDevice), deviceInfoText(DeviceInfo()));
        return;
    }
    const QString deviceText = deviceInfoText(record);
    QCOMPARE(connected.count(), 1);
    QCOMPARE(log.texts(),
             QStringList({QStringLiteral("Device connected with:\n") + deviceText, signalLine("DeviceConnected")})
                 + entryLines(target));
    QCOMPARE(deviceInfoText(flow.machine.connectedDevice), deviceText);
    QCOMPARE(flow.machine.connectedDevice.otp.blank, blank);
}

void TestFlow::transitions_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<Event>("event");
    QTest::addColumn<QString>("target");

    const struct
    {
        const char *name;
        Event event;
    } events[] = {
        {"do_download", Event::DoDownload},
        {"NoDevConn", Event::NoDevConn},
        {"FwUploadedMatches", Event::FwUploadedMatches},
        {"FwUploadedDiffers", Event::FwUploadedDiffers},
    };
    const QMap<QPair<QString, Event>, QString> moves = {
        {{stateB2, Event::DoDownload}, stateB3},        {{stateB2, Event::NoDevConn}, stateB1},
        {{stateB3, Event::NoDevConn}, stateB1},         {{stateB4, Event::FwUploadedMatches}, stateB6},
        {{stateB4, Event::FwUploadedDiffers}, stateB7}, {{stateB4, Event::NoDevConn}, stateB1},
        {{stateB6, Event::NoDevConn}, stateB1},         {{stateB7, Event::DoDownload}, stateB3},
        {{stateB7, Event::NoDevConn}, stateB1},         {{stateB8, Event::NoDevConn}, stateB1},
        {{stateB9, Event::DoDownload}, stateB3},        {{stateB9, Event::NoDevConn}, stateB1},
    };
    for (const QString &from : {stateB1, stateB2, stateB3, stateB4, stateB6, stateB7, stateB8, stateB9}) {
        for (const auto &e : events) {
            QTest::addRow("%s in %s", e.name, qPrintable(from.left(2)))
                << from << e.event << moves.value({from, e.event}, from);
        }
    }
}

// Every state against every event that can reach it later than the device connection:
// the listed moves happen, anything else leaves the state and the worker's request alone.
void TestFlow::transitions()
{
    QFETCH(QString, from);
    QFETCH(Event, event);
    QFETCH(QString, target);

    Flow flow;
    flow.machine.addDebugConnections();
    QVERIFY(flow.start());
    flow.driveTo(from);
    QCOMPARE(activeStates(flow.machine), from);
    flow.worker.setRequest(SM_A::NoRequest);
    QSignalSpy doDownload(&flow.machine, &SM_B::sig_DoDownload);
    MessageCapture log;

    flow.send(event);

    QCOMPARE(activeStates(flow.machine), target);
    QCOMPARE(doDownload.count(), event == Event::DoDownload ? 1 : 0);
    const bool moved = target != from;
    QCOMPARE(flow.worker.currentRequest(),
             moved && target == stateB3 ? int(SM_A::DownloadRequest) : int(SM_A::NoRequest));
    QStringList expected;
    if (event == Event::DoDownload)
        expected << signalLine("DoDownload");
    if (moved && from == stateB3)
        expected << signalLine("DownloadEnded");
    if (moved && from == stateB4)
        expected << signalLine("VerificationEnded");
    if (moved)
        expected << entryLines(target);
    QCOMPARE(log.texts(), expected);
    if (target == stateB1)
        QCOMPARE(deviceInfoText(flow.machine.connectedDevice), deviceInfoText(DeviceInfo()));
}

void TestFlow::requestForAChangedDeviceIsDropped_data()
{
    QTest::addColumn<bool>("deviceChanged");
    QTest::addColumn<int>("request");

    QTest::addRow("same device") << false << int(SM_A::DownloadRequest);
    QTest::addRow("worker read another device meanwhile") << true << int(SM_A::NoRequest);
}

// The user clicks install while the worker has already stored the record of another
// device, whose no-device report the machine has not handled yet: the download must not
// go to a device the machine never accepted.
void TestFlow::requestForAChangedDeviceIsDropped()
{
    QFETCH(bool, deviceChanged);
    QFETCH(int, request);

    Flow flow;
    QVERIFY(flow.start());
    flow.driveTo(stateB2);
    QCOMPARE(activeStates(flow.machine), stateB2);
    if (deviceChanged)
        flow.worker.storeDeviceInfo(deviceRecord(true, 4, false, QStringLiteral("A1")));
    MessageCapture log;

    flow.send(Event::DoDownload);

    QCOMPARE(activeStates(flow.machine), stateB3);
    QCOMPARE(flow.worker.currentRequest(), request);
    QCOMPARE(log.texts(QtInfoMsg).contains(
                 QStringLiteral("SM_A: request 1 dropped: the device changed before the request was made")),
             deviceChanged);
}

void TestFlow::unusableDeviceIsShownInB1Only_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<DeviceProblem>("problem");
    QTest::addColumn<QByteArray>("logged");

    for (const QString &from : {stateB1, stateB2, stateB3, stateB4, stateB6, stateB7, stateB8, stateB9}) {
        const QByteArray state = from.left(2).toLatin1();
        QTest::addRow("not accessible in %s", state.constData())
            << from << DeviceProblem::DeviceNotAccessible << QByteArray("DeviceNotAccessible");
        QTest::addRow("many devices in %s", state.constData())
            << from << DeviceProblem::ManyDevices << QByteArray("ManyDevices");
        QTest::addRow("unidentified in %s", state.constData())
            << from << DeviceProblem::DeviceUnidentified << QByteArray("DeviceUnidentified");
        QTest::addRow("not answering in %s", state.constData())
            << from << DeviceProblem::DeviceNotAnswering << QByteArray("DeviceNotAnswering");
    }
}

// The worker reports such devices only after its no-device report, so elsewhere than in
// B1 the report is stale and ignored. In B1 it is passed on once, and the next no-device
// report brings back the usual look, once.
void TestFlow::unusableDeviceIsShownInB1Only()
{
    QFETCH(QString, from);
    QFETCH(DeviceProblem, problem);
    QFETCH(QByteArray, logged);

    Flow flow;
    flow.machine.addDebugConnections();
    QVERIFY(flow.start());
    flow.driveTo(from);
    QSignalSpy impossible(&flow.machine, &SM_B::sig_UpgradeImpossible);
    QSignalSpy shown(&flow.machine, &SM_B::sig_DeviceUnusable);
    MessageCapture log;

    emitReport(flow.worker, problem);
    settle();

    const bool inB1 = from == stateB1;
    QCOMPARE(activeStates(flow.machine), from);
    QCOMPARE(shown.count(), inB1 ? 1 : 0);
    if (inB1)
        QCOMPARE(shown.first().first().value<DeviceProblem>(), problem);
    QCOMPARE(impossible.count(), 0);
    QCOMPARE(log.texts(), inB1 ? QStringList{signalLine(logged.constData())} : QStringList());

    flow.send(Event::NoDevConn);
    flow.send(Event::NoDevConn);
    QCOMPARE(activeStates(flow.machine), stateB1);
    QCOMPARE(impossible.count(), 1);
    QCOMPARE(shown.count(), inB1 ? 1 : 0);
}

void TestFlow::downloadFailureIsShownInB3Only_data()
{
    QTest::addColumn<QString>("from");

    for (const QString &from : {stateB1, stateB2, stateB3, stateB4, stateB6, stateB7, stateB8, stateB9})
        QTest::addRow("%s", qPrintable(from.left(2))) << from;
}

// Only a download the machine asked for can be reported as interrupted; the state stays,
// as the worker's new cycle follows.
void TestFlow::downloadFailureIsShownInB3Only()
{
    QFETCH(QString, from);

    Flow flow;
    QVERIFY(flow.start());
    flow.driveTo(from);
    QSignalSpy interrupted(&flow.machine, &SM_B::sig_UpgradeInterrupted);

    emit flow.worker.sig_FwDownloadFailed();
    emit flow.worker.sig_FwDownloaded();
    settle();

    QCOMPARE(interrupted.count(), from == stateB3 ? 1 : 0);
    QCOMPARE(activeStates(flow.machine), from);
}

QTEST_MAIN(TestFlow)
#include "test_flow.moc"
