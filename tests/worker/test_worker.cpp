#include "base/workfiles.h"
#include "device/deviceinfo.h"
#include "device/otpinfo.h"
#include "device/producttypes.h"
#include "dfu/dfucommand.h"
#include "dfu/dfuoperations.h"
#include "dfu/dfurunner.h"
#include "worker/sm_a.h"

#include "messagecapture.h"
#include "signalrecorder.h"
#include "simulatorsession.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <memory>

namespace {

// Generous bound for a few simulator runs on a busy machine; reached only on failure.
constexpr int patienceMs = 30000;

const QString cycleStart[] = {QStringLiteral("A0_entered"), QStringLiteral("A1_entered"), QStringLiteral("NoDevConn")};

QString debugQuoted(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The lines a device reading writes, without the runner's start, exit and standard-error lines.
QStringList readingLines(const MessageCapture &log)
{
    QStringList lines;
    for (const QString &text : log.texts(QtInfoMsg)) {
        if (!text.startsWith(QLatin1String("Start ")) && !text.startsWith(QLatin1String("Exit with"))
            && !text.startsWith(QLatin1String("Standard error: ")))
            lines << text;
    }
    return lines;
}

QStringList workerDebugLines(const MessageCapture &log)
{
    return log.texts(QtDebugMsg).filter(QStringLiteral("\"SM_A: /sig_"));
}

// What the simulated device prints for an OTP read, taken from a run of our own.
QString otpReadOutput()
{
    QTemporaryDir dir;
    return runDfuCommand(UploadOtp, {dir.filePath(QStringLiteral("otp.bin"))}).output;
}

// A command (by default the listing) goes through a tiny wrapper that notes each run in a
// file and, while a hold file exists, waits before it hands over to the simulator. So the
// test can count runs and keep the worker inside a dfu-util run.
class CommandWrapper
{
public:
    explicit CommandWrapper(DfuCommand command = List)
        : command(command)
        , saved(dfuCommandTable[command])
    {
        const QString wrapper = dir.filePath(QStringLiteral("list.sh"));
        QFile script(wrapper);
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\necho >>\"" + countFile().toLocal8Bit()
                         + "\"\n"
                           "if [ -e \""
                         + hangFile().toLocal8Bit() + "\" ]; then rm \"" + hangFile().toLocal8Bit()
                         + "\"; exec sleep infinity; fi\n"
                           "while [ -e \""
                         + holdFile().toLocal8Bit()
                         + "\" ]; do sleep 0.01; done\n"
                           "exec \""
                         + saved.program.toLocal8Bit() + "\" \"$@\"\n");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        dfuCommandTable[command].program = wrapper;
    }

    ~CommandWrapper()
    {
        release();
        dfuCommandTable[command] = saved;
    }

    int count() const
    {
        QFile file(countFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    }

    bool hold() { return QFile(holdFile()).open(QIODevice::WriteOnly); }
    // The next listing never ends by itself.
    bool hangOnce() { return QFile(hangFile()).open(QIODevice::WriteOnly); }
    void release() { QFile::remove(holdFile()); }

private:
    QString countFile() const { return dir.filePath(QStringLiteral("listings")); }
    QString holdFile() const { return dir.filePath(QStringLiteral("hold")); }
    QString hangFile() const { return dir.filePath(QStringLiteral("hang")); }

    QTemporaryDir dir;
    DfuCommand command;
    DfuCommandLine saved;
};

// A worker over the simulated device with short pauses, and a record of its signals.
struct Worker
{
    explicit Worker(int scanPauseMs = 20, int pollPauseMs = 20, int firstWaitMs = defaultFirstWaitMs)
        : sm(new SM_A(workFilePath(FirmwareDfu), workFilePath(FirmwareBin), workFilePath(UploadedFw), scanPauseMs,
                      pollPauseMs, firstWaitMs))
        , recorder(sm.get())
    {}

    // A worker that ignores the stop request fails the test instead of hanging it.
    ~Worker()
    {
        if (sm) {
            sm->requestStop();
            if (!sm->wait(patienceMs)) {
                sm->terminate();
                sm->wait();
            }
        }
    }

    int count(const char *name) const { return recorder.count(QLatin1String(name)); }

    // The signals emitted after the first occurrence of the given one.
    QStringList after(const char *name) const
    {
        const QStringList names = recorder.names();
        const int at = names.indexOf(QLatin1String(name));
        return at < 0 ? QStringList() : names.mid(at + 1);
    }

    std::unique_ptr<SM_A> sm;
    SignalRecorder recorder;
};

// Makes the simulator's runs of one command hang while it exists. Made before the worker
// and gone after it, since the environment must not change while a child is started.
class HangingCommand
{
public:
    explicit HangingCommand(const QString &command)
    {
        if (!command.isEmpty())
            qputenv(name, command.toLocal8Bit());
    }
    ~HangingCommand() { qunsetenv(name); }

    HangingCommand(const HangingCommand &) = delete;
    HangingCommand &operator=(const HangingCommand &) = delete;

private:
    static constexpr const char *name = "DFU_UTIL_SIMULATOR_HANG";
};

bool isRepetitionOf(const QStringList &names, const QStringList &pattern)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i) != pattern.at(i % pattern.size()))
            return false;
    }
    return true;
}

} // namespace

class TestWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readDeviceInfo_data();
    void readDeviceInfo();
    void noDeviceToRead_data();
    void noDeviceToRead();
    void unusableDevicesAreReportedOnce_data();
    void unusableDevicesAreReportedOnce();
    void deviceThatBecomesUsableIsReadAtOnce_data();
    void deviceThatBecomesUsableIsReadAtOnce();
    void connectedDeviceIsReadOnce();
    void replugReadsAgain();
    void faultyDeviceIsNotReadAgain();
    void hangingListingIsEnded();
    void lockIsFreeDuringRuns();
    void stopping_data();
    void stopping();
    void download_data();
    void download();
    void downloadIsCutOnlyWhenAgreed_data();
    void downloadIsCutOnlyWhenAgreed();
    void verify_data();
    void verify();
    void requestEndsPollPause_data();
    void requestEndsPollPause();
    void staleRequestIsDropped_data();
    void staleRequestIsDropped();
};

void TestWorker::initTestCase()
{
    if (!SimulatorSession::setUpProcess())
        QSKIP("The simulator script or the carried firmware is missing");
}

void TestWorker::readDeviceInfo_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<bool>("fwValid");
    QTest::addColumn<QString>("revision");
    // What the OTP decoder itself reports, before the worker's lines.
    QTest::addColumn<QStringList>("decoderLines");
    // The OTP record as the worker's lines name it: its marker, its product.
    QTest::addColumn<QString>("otpMarker");
    QTest::addColumn<QString>("otpProduct");

    const QStringList none;
    const QString rexa = QStringLiteral("ProductInfo: QUIL (140)");
    QTest::addRow("old firmware") << "old_firmware" << true << 140 << false << true << "D2" << none << "valid" << rexa;
    QTest::addRow("carried firmware") << "current_firmware" << true << 140 << false << true << "D3" << none << "valid"
                                      << rexa;
    QTest::addRow("other product") << "other_product" << true << 30 << false << true << "F4" << none << "valid"
                                   << "ProductInfo: TORV (30)";
    QTest::addRow("unlisted OTP type")
        << "unknown_type" << true << 0 << false << false << ""
        << QStringList{"Unknown device type according to OTP info,  \"ProductInfo: unknown (254) [07 ff ff ff]\""}
        << "invalid"
        << "ProductInfo: invalid (0)";
    QTest::addRow("firmware of another type")
        << "type_mismatch" << true << 140 << false << false << "" << none << "valid" << rexa;
    QTest::addRow("erased flash") << "erased_flash" << true << 140 << false << false << "" << none << "valid" << rexa;
    QTest::addRow("blank OTP") << "blank_otp" << true << 0 << true << false << "" << none << "invalid"
                               << "ProductInfo: invalid (0)";
    QTest::addRow("OTP read fails") << "otp_read_fails" << false << 0 << false << false << "" << none << ""
                                    << "";
}

// The worker's own lines are spelled out here; the firmware block's text is the decoder's.
void TestWorker::readDeviceInfo()
{
    QFETCH(QString, config);
    QFETCH(bool, valid);
    QFETCH(int, deviceType);
    QFETCH(bool, blank);
    QFETCH(bool, fwValid);
    QFETCH(QString, revision);
    QFETCH(QStringList, decoderLines);
    QFETCH(QString, otpMarker);
    QFETCH(QString, otpProduct);

    SimulatorSession simulator;
    QVERIFY(simulator.prepare(config));
    const QString otpOutput = otpReadOutput();
    const FW_Info deviceFw = readFirmwareInfoFromDevice();
    SM_A worker(workFilePath(FirmwareDfu), workFilePath(FirmwareBin), workFilePath(UploadedFw), 20, 20);
    MessageCapture log;

    DeviceInfo r;
    const DfuRunResult res = worker.readDeviceInfo(r);

    QCOMPARE(res.exitCode == 0, valid);
    QCOMPARE(r.valid, valid);
    QCOMPARE(int(r.device_type), deviceType);
    QCOMPARE(r.otp.blank, blank);
    QCOMPARE(r.fw.valid, fwValid);
    QCOMPARE(r.FW_revision, revision);
    if (!valid) {
        QCOMPARE(res.output, otpOutput);
        QCOMPARE(readingLines(log), QStringList());
        return;
    }
    QStringList expected = decoderLines;
    if (blank)
        expected << otpOutput + QStringLiteral(" OTP is blank.\n");
    expected << QStringLiteral("\"OTP info:\\nMarker %1\\nProduct: %2\\n\"").arg(otpMarker, otpProduct);
    if (fwValid) {
        QCOMPARE(res.output, otpOutput);
        expected
            << QStringLiteral("DeviceInfo:\n\tDevice type:\t%1\n\tFW_revision:\t%2\n").arg(deviceType).arg(revision)
            << fwInfoText(deviceFw);
    } else {
        const QString mismatch = otpOutput + "FW assumed invalid because of product type mismatch.\nOTP contains"
                                 + otpProduct + "\nwhereas FW contains\n" + fwInfoText(deviceFw);
        QCOMPARE(res.output, mismatch);
        expected << mismatch;
    }
    QCOMPARE(readingLines(log), expected);
}

void TestWorker::noDeviceToRead_data()
{
    QTest::addColumn<QString>("config");
    QTest::addRow("no device") << "none";
    QTest::addRow("incomplete device") << "incomplete_device";
}

// Every pass starts a new cycle that is announced once in the log, and nothing is read.
void TestWorker::noDeviceToRead()
{
    QFETCH(QString, config);
    SimulatorSession simulator;
    QVERIFY(simulator.prepare(config));
    MessageCapture log;
    Worker w;
    w.sm->addDebugConnections();

    w.sm->start();
    QTRY_VERIFY_WITH_TIMEOUT(w.count("A0_entered") >= 4, patienceMs);
    w.sm->requestStop();
    QTRY_VERIFY_WITH_TIMEOUT(w.sm->isFinished(), patienceMs);

    const QStringList names = w.recorder.names();
    QVERIFY2(isRepetitionOf(names, {cycleStart[0], cycleStart[1], cycleStart[2], QStringLiteral("A2_entered"),
                                    QStringLiteral("scanning")}),
             qPrintable(names.join(QLatin1Char(' '))));
    QVERIFY(names.last() == cycleStart[1] || names.last() == cycleStart[2]);
    QCOMPARE(workerDebugLines(log), QStringList{QStringLiteral("\"SM_A: /sig_NoDevConn\"")});
}

void TestWorker::unusableDevicesAreReportedOnce_data()
{
    QTest::addColumn<QString>("before"); // a device in use first, or none
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("carried");
    QTest::addColumn<QString>("line");

    const QString noAccess =
        QStringLiteral("dfu-util: Cannot open DFU device 0483:df11 found on devnum 7 (LIBUSB_ERROR_ACCESS)");
    const QString noAccessLine = QStringLiteral("DFU device found but not accessible: ") + debugQuoted(noAccess);
    const QString twoLine = QStringLiteral("More than one DFU device connected: 2");
    QTest::addRow("no access") << ""
                               << "no_access"
                               << "DeviceNotAccessible" << noAccess << noAccessLine;
    QTest::addRow("two devices") << ""
                                 << "two_devices"
                                 << "ManyDevices"
                                 << "2" << twoLine;
    QTest::addRow("second device beside the one in use") << "old_firmware"
                                                         << "two_devices"
                                                         << "ManyDevices"
                                                         << "2" << twoLine;
    QTest::addRow("access lost while in use") << "old_firmware"
                                              << "no_access"
                                              << "DeviceNotAccessible" << noAccess << noAccessLine;
    const QString textSerial =
        QStringLiteral("Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path=\"1-2\", alt=3, "
                       "name=\"@Device Feature/0xFFFF0000/01*004 e\", serial=\"STM32FxSTM32\"");
    const QString textSerialLine =
        QStringLiteral("DFU device found but its serial number is not usable: ") + debugQuoted(textSerial);
    QTest::addRow("serial that is not hexadecimal") << ""
                                                    << "text_serial"
                                                    << "DeviceUnidentified" << textSerial << textSerialLine;
    QTest::addRow("serial no longer usable while in use") << "old_firmware"
                                                          << "text_serial"
                                                          << "DeviceUnidentified" << textSerial << textSerialLine;
}

// Such devices are reported once, after the cycle's no-device report, then only listed
// while they stay: no reading, no new cycle, no repeated line. A single usable device
// plugged in afterwards is read as usual.
void TestWorker::unusableDevicesAreReportedOnce()
{
    QFETCH(QString, before);
    QFETCH(QString, config);
    QFETCH(QString, outcome);
    QFETCH(QString, carried);
    QFETCH(QString, line);

    SimulatorSession simulator;
    QVERIFY(simulator.prepare(before.isEmpty() ? config : before));
    CommandWrapper listings;
    MessageCapture log;
    Worker w;
    w.sm->start();
    if (!before.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(w.count("DevConn"), 1, patienceMs);
        QVERIFY(simulator.prepare(config));
    }
    QTRY_COMPARE_WITH_TIMEOUT(w.recorder.count(outcome), 1, patienceMs);
    const QStringList names = w.recorder.names();
    QCOMPARE(names.mid(names.lastIndexOf(cycleStart[0])),
             QStringList({cycleStart[0], cycleStart[1], cycleStart[2], QStringLiteral("A2_entered"),
                          QStringLiteral("scanning"), outcome}));
    const int listingsAtReport = listings.count();
    QTRY_VERIFY_WITH_TIMEOUT(listings.count() >= listingsAtReport + 3, patienceMs);
    QCOMPARE(w.after(outcome.toLatin1().constData()), QStringList());
    QCOMPARE(w.recorder.arguments(outcome), QStringList{carried});
    QCOMPARE(log.texts(QtInfoMsg).filter(line), QStringList{line});
    const int readings = before.isEmpty() ? 0 : 1;
    QCOMPARE(w.count("readingInfo"), readings);
    // A reading uploads the OTP area and the firmware info block; nothing else touches memory.
    QCOMPARE(log.texts(QtInfoMsg).filter(QRegularExpression(QStringLiteral("^Start .*\"-[UD]\""))).size(),
             2 * readings);

    QVERIFY(simulator.prepare(QStringLiteral("current_firmware")));
    QTRY_COMPARE_WITH_TIMEOUT(w.count("DevConn"), readings + 1, patienceMs);
    QCOMPARE(w.after(outcome.toLatin1().constData()).mid(0, 3),
             QStringList(std::begin(cycleStart), std::end(cycleStart)));
    QCOMPARE(w.recorder.count(outcome), 1);
    QCOMPARE(w.sm->deviceInfoSnapshot().FW_revision, QStringLiteral("D3"));
    QCOMPARE(log.texts(QtInfoMsg).filter(line), QStringList{line});
}

void TestWorker::deviceThatBecomesUsableIsReadAtOnce_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("waitStart");
    QTest::addColumn<int>("scanPauseMs");
    QTest::addColumn<int>("pollPauseMs");

    // The wait's own cadence is short; a pause at the other one, far beyond the test's
    // patience, fails the test if the wait or the new cycle still used it.
    QTest::addRow("access granted") << "no_access"
                                    << "DeviceNotAccessible" << QStringList() << 20 << 10 * patienceMs;
    QTest::addRow("second device unplugged") << "two_devices"
                                             << "ManyDevices" << QStringList() << 20 << 10 * patienceMs;
    QTest::addRow("unreadable device replaced")
        << "otp_read_fails"
        << "A7_entered" << QStringList{QStringLiteral("scanning")} << 10 * patienceMs << 20;
}

// The unusable-device wait lists at the scan cadence, the wait for an unreadable device to
// go at the poll one, and the listing that shows the change is the one the new cycle reads
// the device from: no further pause and listing. A listing held in the wrapper while the
// device changes is that listing.
void TestWorker::deviceThatBecomesUsableIsReadAtOnce()
{
    QFETCH(QString, config);
    QFETCH(QString, outcome);
    QFETCH(QStringList, waitStart);
    QFETCH(int, scanPauseMs);
    QFETCH(int, pollPauseMs);

    SimulatorSession simulator;
    QVERIFY(simulator.prepare(config));
    CommandWrapper listings;
    Worker w(scanPauseMs, pollPauseMs);
    std::atomic<int> listingsAtRead{-1};
    connect(
        w.sm.get(), &SM_A::sig_readingInfo, w.sm.get(), [&] { listingsAtRead = listings.count(); },
        Qt::DirectConnection);
    w.sm->start();
    QTRY_COMPARE_WITH_TIMEOUT(w.recorder.count(outcome), 1, patienceMs);

    const int listingsAtReport = listings.count();
    QVERIFY(listings.hold());
    QTRY_VERIFY_WITH_TIMEOUT(listings.count() > listingsAtReport, patienceMs);
    QVERIFY(simulator.prepare(QStringLiteral("current_firmware")));
    const int listingsOfChange = listings.count();
    listings.release();

    QTRY_VERIFY_WITH_TIMEOUT(w.count("A4_entered") >= 1, patienceMs);
    const QStringList readAfterChange =
        waitStart
        + QStringList({cycleStart[0], cycleStart[1], cycleStart[2], QStringLiteral("A2_entered"),
                       QStringLiteral("scanning"), QStringLiteral("readingInfo"), cycleStart[2],
                       QStringLiteral("DevConn"), QStringLiteral("A4_entered")});
    QCOMPARE(w.after(outcome.toLatin1().constData()).mid(0, readAfterChange.size()), readAfterChange);
    QCOMPARE(listingsAtRead.load(), listingsOfChange);
    QCOMPARE(w.sm->deviceInfoSnapshot().FW_revision, QStringLiteral("D3"));
}

// The first cycle lists at once although the scan pause is long; the device is read once
// and then only polled, and a stop request ends the thread within that poll pass: at the
// poll's stop check, or by ending the listing under way, which starts a cycle that stops.
void TestWorker::connectedDeviceIsReadOnce()
{
    SimulatorSession simulator;
    QVERIFY(simulator.prepare(QStringLiteral("old_firmware")));
    MessageCapture log;
    Worker w(2 * patienceMs, 20);
    w.sm->addDebugConnections();

    w.sm->start();
    QTRY_VERIFY_WITH_TIMEOUT(w.count("A4_entered") >= 4, patienceMs);
    const int listingsAtStop = w.count("A2_entered");
    w.sm->requestStop();
    QTRY_VERIFY_WITH_TIMEOUT(w.sm->isFinished(), patienceMs);

    const QStringList names = w.recorder.names();
    const QStringList reading = {cycleStart[0],
                                 cycleStart[1],
                                 cycleStart[2],
                                 QStringLiteral("A2_entered"),
                                 QStringLiteral("scanning"),
                                 QStringLiteral("readingInfo"),
                                 QStringLiteral("NoDevConn"),
                                 QStringLiteral("DevConn"),
                                 QStringLiteral("A4_entered")};
    QCOMPARE(names.mid(0, reading.size()), reading);
    QStringList polling = names.mid(reading.size());
    const QStringList endedListing = {QStringLiteral("A2_entered"), QStringLiteral("scanning"), cycleStart[0],
                                      cycleStart[1]};
    if (polling.mid(polling.size() - endedListing.size()) == endedListing)
        polling = polling.mid(0, polling.size() - 2);
    else
        QCOMPARE(names.last(), QStringLiteral("A4_entered"));
    QVERIFY2(isRepetitionOf(polling,
                            {QStringLiteral("A2_entered"), QStringLiteral("scanning"), QStringLiteral("A4_entered")}),
             qPrintable(polling.join(QLatin1Char(' '))));
    QVERIFY(w.count("A2_entered") <= listingsAtStop + 1);
    QCOMPARE(w.sm->deviceInfoSnapshot().FW_revision, QStringLiteral("D2"));
    QCOMPARE(workerDebugLines(log),
             QStringList({QStringLiteral("\"SM_A: /sig_NoDevConn\""), QStringLiteral("\"SM_A: /sig_readingInfo\""),
                          QStringLiteral("\"SM_A: /sig_NoDevConn\""), QStringLiteral("\"SM_A: /sig_DevConn\""),
                          QStringLiteral("\"SM_A: /sig_scanning\"")}));
}

void TestWorker::replugReadsAgain()
{
    SimulatorSession simulator;
    QVERIFY(simulator.prepare(QStringLiteral("old_firmware")));
    Worker w;
    w.sm->start();
    QTRY_COMPARE_WITH_TIMEOUT(w.count("DevConn"), 1, patienceMs);

    QVERIFY(simulator.prepare(QStringLiteral("none")));
    QTRY_VERIFY_WITH_TIMEOUT(w.after("DevConn").contains(cycleStart[2]), patienceMs);
    QCOMPARE(w.sm->deviceInfoSnapshot().valid, false);
    QVERIFY(simulator.prepare(QStringLiteral("old_firmware")));

    QTRY_COMPARE_WITH_TIMEOUT(w.count("DevConn"), 2, patienceMs);
    QCOMPARE(w.count("readingInfo"), 2);
    QCOMPARE(w.sm->deviceInfoSnapshot().FW_revision, QStringLiteral("D2"));
}

// While the device that could not be read stays, the worker keeps listing without a
// report; once it is gone a new cycle begins, and it is read again when it comes back.
void TestWorker::faultyDeviceIsNotReadAgain()
{
    SimulatorSession simulator;
    QVERIFY(simulator.prepare(QStringLiteral("otp_read_fails")));
    const QString failedOutput = otpReadOutput();
    CommandWrapper listings;
    Worker w;
    w.sm->start();
    QTRY_COMPARE_WITH_TIMEOUT(w.after("A7_entered"), QStringList{QStringLiteral("scanning")}, patienceMs);
    QCOMPARE(w.recorder.deviceErrors(), QStringList{failedOutput});
    QCOMPARE(w.recorder.arguments(QStringLiteral("DeviceNotAnswering")), QStringList{failedOutput});
    QVERIFY(!failedOutput.isEmpty());
    QCOMPARE(w.sm->deviceInfoSnapshot().valid, false);

    const int listingsInWait = listings.count();
    QTRY_VERIFY_WITH_TIMEOUT(listings.count() >= listingsInWait + 3, patienceMs);
    QCOMPARE(w.after("A7_entered"), QStringList{QStringLiteral("scanning")});

    QVERIFY(simulator.prepare(QStringLiteral("none")));
    QTRY_VERIFY_WITH_TIMEOUT(w.count("A0_entered") >= 2, patienceMs);
    QCOMPARE(w.after("A7_entered").mid(0, 2), QStringList({QStringLiteral("scanning"), cycleStart[0]}));
    QVERIFY(simulator.prepare(QStringLiteral("otp_read_fails")));
    QTRY_COMPARE_WITH_TIMEOUT(w.recorder.deviceErrors().size(), 2, patienceMs);
    QCOMPARE(w.count("DevConn"), 0);
}

// A listing never legitimately takes as long as the first wait: one that does is ended,
// counts as a failed listing, and the next cycle lists again.
void TestWorker::hangingListingIsEnded()
{
    SimulatorSession simulator;
    QVERIFY(simulator.prepare(QStringLiteral("old_firmware")));
    CommandWrapper listings;
    QVERIFY(listings.hangOnce());
    MessageCapture log;
    Worker w(20, 20, 3000);
    w.sm->start();

    QTRY_COMPARE_WITH_TIMEOUT(w.count("DevConn"), 1, patienceMs);
    QVERIFY(listings.count() >= 2);
    QVERIFY(w.count("A0_entered") >= 2);
    QCOMPARE(w.recorder.names().mid(0, 6),
             QStringList({cycleStart[0], cycleStart[1], cycleStart[2], QStringLiteral("A2_entered"),
                          QStringLiteral("scanning"), cycleStart[0]}));
    QVERIFY(log.texts(QtInfoMsg).contains(QStringLiteral("will end the listing")));
}

// The state machine's calls must never wait for a dfu-util run: they are answered while
// the worker is held inside a listing. A stop request given then ends that listing, which
// counts as a failed one: the new cycle sees the stop.
void TestWorker::lockIsFreeDuringRuns()
{
    SimulatorSession simulator;
    QVERIFY(simulator.prepare(QStringLiteral("old_firmware")));
    CommandWrapper listings;
    Worker w;
    w.sm->start();
    QTRY_COMPARE_WITH_TIMEOUT(w.count("DevConn"), 1, patienceMs);
    QVERIFY(listings.hold());
    const int listingsBeforeHold = listings.count();
    QTRY_VERIFY_WITH_TIMEOUT(listings.count() > listingsBeforeHold, patienceMs);

    SM_A *worker = w.sm.get();
    std::future<bool> calls = std::async(std::launch::async, [worker] {
        worker->setRequest(SM_A::NoRequest);
        return worker->deviceInfoSnapshot().valid && worker->currentRequest() == SM_A::NoRequest
               && !worker->isStopRequested();
    });
    const bool answeredInRun = QTest::qWaitFor(
        [&calls] { return calls.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, patienceMs);
    const bool stillInRun = !w.sm->isFinished();

    QVERIFY(answeredInRun);
    QVERIFY(stillInRun);
    QVERIFY(calls.get());
    MessageCapture log;
    w.sm->requestStop();
    QTRY_VERIFY_WITH_TIMEOUT(w.sm->isFinished(), patienceMs);
    QVERIFY(log.texts(QtInfoMsg).filter(QStringLiteral("Run stopped on request:")).size() == 1);
    QCOMPARE(w.recorder.names().mid(w.recorder.names().size() - 4),
             QStringList({QStringLiteral("A2_entered"), QStringLiteral("scanning"), cycleStart[0], cycleStart[1]}));
}

void TestWorker::stopping_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<QString>("waitFor");
    QTest::addColumn<int>("waitCount");
    QTest::addColumn<bool>("deleteWorker");
    QTest::addColumn<QString>("hang");

    // Pauses far longer than the test's patience show that a stop request cuts them short.
    const int longPause = 10 * patienceMs;
    QTest::addRow("stop while a faulty device stays")
        << "otp_read_fails" << 20 << "A7_entered" << 1 << false << QString();
    QTest::addRow("stop in a faulty device's long wait")
        << "otp_read_fails" << longPause << "A7_entered" << 1 << false << QString();
    QTest::addRow("stop in a long poll pause")
        << "old_firmware" << longPause << "A4_entered" << 1 << false << QString();
    QTest::addRow("stop in a long scan pause") << "none" << longPause << "NoDevConn" << 2 << false << QString();
    QTest::addRow("delete while a faulty device stays")
        << "otp_read_fails" << 20 << "A7_entered" << 1 << true << QString();
    QTest::addRow("delete while connected") << "old_firmware" << 20 << "A4_entered" << 1 << true << QString();
    QTest::addRow("delete in a long poll pause")
        << "old_firmware" << longPause << "A4_entered" << 1 << true << QString();
    QTest::addRow("delete while no device") << "none" << 20 << "scanning" << 1 << true << QString();
    // A dfu-util run that never ends must not keep the worker: the stop ends the run.
    QTest::addRow("stop in a hanging listing") << "old_firmware" << 20 << "scanning" << 1 << false << "list";
    QTest::addRow("delete in a hanging OTP read") << "old_firmware" << 20 << "readingInfo" << 1 << true << "upload_OTP";
    QTest::addRow("stop while unusable devices stay")
        << "two_devices" << longPause << "ManyDevices" << 1 << false << QString();
    QTest::addRow("delete while an unopenable device stays")
        << "no_access" << longPause << "DeviceNotAccessible" << 1 << true << QString();
}

void TestWorker::stopping()
{
    QFETCH(QString, config);
    QFETCH(int, pauseMs);
    QFETCH(QString, waitFor);
    QFETCH(int, waitCount);
    QFETCH(bool, deleteWorker);
    QFETCH(QString, hang);

    SimulatorSession simulator;
    QVERIFY(simulator.prepare(config));
    const HangingCommand hanging(hang);
    Worker w(pauseMs, pauseMs);
    w.sm->start();
    QTRY_VERIFY_WITH_TIMEOUT(w.recorder.count(waitFor) >= waitCount, patienceMs);
    if (!hang.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(!simulator.hungPids().isEmpty(), patienceMs);

    MessageCapture log;
    if (deleteWorker) {
        w.sm.reset();
        QVERIFY(log.texts(QtDebugMsg).contains(QStringLiteral("SM_A: Waiting in dtor")));
    } else {
        w.sm->requestStop();
        QTRY_VERIFY_WITH_TIMEOUT(w.sm->isFinished(), patienceMs);
    }
    const QStringList names = w.recorder.names();
    QVERIFY2(names.last() == cycleStart[1] || names.last() == cycleStart[2]
                 || names.last() == QLatin1String("A4_entered"),
             qPrintable(names.last()));
    for (const qint64 pid : simulator.hungPids())
        QVERIFY2(::kill(pid_t(pid), 0) == -1 && errno == ESRCH, "a hanging dfu-util outlived the worker");
}

void TestWorker::download_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("revisionAfter");
    QTest::addColumn<QStringList>("reports");

    const QString downloaded = QStringLiteral("FwDownloaded");
    QTest::addRow("written") << "old_firmware"
                             << "D3" << QStringList{downloaded};
    QTest::addRow("download fails") << "download_fails"
                                    << "D2" << QStringList{QStringLiteral("FwDownloadFailed"), downloaded};
}

// A download is always followed by a new cycle that reads the device afresh.
void TestWorker::download()
{
    QFETCH(QString, config);
    QFETCH(QString, revisionAfter);
    QFETCH(QStringList, reports);

    SimulatorSession simulator;
    QVERIFY(simulator.prepare(config));
    Worker w;
    w.sm->start();
    QTRY_COMPARE_WITH_TIMEOUT(w.count("DevConn"), 1, patienceMs);
    w.sm->setRequest(SM_A::DownloadRequest);

    QTRY_COMPARE_WITH_TIMEOUT(w.count("DevConn"), 2, patienceMs);
    const QStringList afterRequest = w.after("A5_entered");
    QCOMPARE(afterRequest.mid(0, reports.size() + 4), QStringList{QStringLiteral("FwDownloading")} + reports
                                                          + QStringList(std::begin(cycleStart), std::end(cycleStart)));
    QCOMPARE(w.count("FwDownloading"), 1);
    QCOMPARE(w.sm->currentRequest(), int(SM_A::NoRequest));
    QCOMPARE(w.sm->deviceInfoSnapshot().FW_revision, revisionAfter);
}

void TestWorker::downloadIsCutOnlyWhenAgreed_data()
{
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("revisionAfter");

    QTest::addRow("stop: the write is finished, then the thread ends") << true << false << "D3";
    QTest::addRow("cut and stop: the write ends at once") << true << true << "D2";
    QTest::addRow("cut alone: reported, and the device is read again") << false << true << "D2";
}

// Cutting a write leaves the product without working firmware, so a stop request waits
// for the download; only an agreed cut ends it. The download is held inside its run until
// the test lets it go on.
void TestWorker::downloadIsCutOnlyWhenAgreed()
{
    QFETCH(bool, stop);
    QFETCH(bool, cut);
    QFETCH(QString, revisionAfter);

    SimulatorSession simulator;
    QVERIFY(simulator.prepare(QStringLiteral("old_firmware")));
    CommandWrapper downloads(DownloadFw);
    QVERIFY(downloads.hold());
    MessageCapture log;
    Worker w;
    w.sm->start();
    QTRY_COMPARE_WITH_TIMEOUT(w.count("DevConn"), 1, patienceMs);
    w.sm->setRequest(SM_A::DownloadRequest);
    QTRY_COMPARE_WITH_TIMEOUT(downloads.count(), 1, patienceMs);
    QVERIFY(w.sm->isDownloading());

    if (stop)
        w.sm->requestStop();
    if (cut) {
        w.sm->stopDownloadNow();
        QVERIFY(!w.sm->isDownloading());
    } else {
        // The runner asks for a stop every few tens of milliseconds: give it several
        // chances to (wrongly) end the held download.
        QTest::qWait(300);
        QVERIFY(!w.sm->isFinished());
        QVERIFY(w.sm->isDownloading());
        downloads.release();
    }
    if (stop)
        QTRY_VERIFY_WITH_TIMEOUT(w.sm->isFinished(), patienceMs);
    else
        QTRY_COMPARE_WITH_TIMEOUT(w.count("DevConn"), 2, patienceMs);

    QCOMPARE(w.count("FwDownloadFailed"), int(cut));
    QCOMPARE(w.count("FwDownloaded"), 1);
    QCOMPARE(log.texts(QtInfoMsg).filter(QStringLiteral("Run stopped on request:")).size(), int(cut));
    QVERIFY(!w.sm->isDownloading());
    downloads.release();
    // A written device restarts and is away for a moment.
    QTRY_COMPARE_WITH_TIMEOUT(readFirmwareInfoFromDevice().revision, revisionAfter, patienceMs);
}

void TestWorker::verify_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("line");

    QTest::addRow("carried firmware") << "current_firmware"
                                      << "FwUploadedMatches"
                                      << "Uploaded FW matches";
    QTest::addRow("old firmware") << "old_firmware"
                                  << "FwUploadedDiffers"
                                  << "Uploaded FW does not match";
    QTest::addRow("erased flash") << "erased_flash"
                                  << "FwUploadedDiffers"
                                  << "Uploaded FW does not match";
}

// One outcome per request; the device stays connected and is not read again.
void TestWorker::verify()
{
    QFETCH(QString, config);
    QFETCH(QString, outcome);
    QFETCH(QString, line);

    SimulatorSession simulator;
    QVERIFY(simulator.prepare(config));
    MessageCapture log;
    Worker w;
    w.sm->start();
    QTRY_COMPARE_WITH_TIMEOUT(w.count("DevConn"), 1, patienceMs);
    w.sm->setRequest(SM_A::VerifyRequest);

    QTRY_VERIFY_WITH_TIMEOUT(w.after("FwUploading").count(QStringLiteral("A4_entered")) >= 3, patienceMs);
    const QStringList afterRequest = w.after("A6_entered");
    QCOMPARE(afterRequest.mid(0, 2), QStringList({QStringLiteral("FwUploading"), outcome}));
    QCOMPARE(w.count("FwUploadedMatches") + w.count("FwUploadedDiffers"), 1);
    QCOMPARE(w.count("readingInfo"), 1);
    QVERIFY(!afterRequest.contains(cycleStart[0]));
    QCOMPARE(w.sm->currentRequest(), int(SM_A::NoRequest));
    QCOMPARE(log.texts(QtDebugMsg).filter(QStringLiteral("Uploaded FW")), QStringList{line});
}

void TestWorker::requestEndsPollPause_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("taken");

    QTest::addRow("download") << int(SM_A::DownloadRequest) << "A5_entered";
    QTest::addRow("verify") << int(SM_A::VerifyRequest) << "A6_entered";
}

// The poll pause is ten times the test's patience, so the request can only have been taken
// because it ended the pause; the stop request then cuts the next long pause short too.
void TestWorker::requestEndsPollPause()
{
    QFETCH(int, request);
    QFETCH(QString, taken);

    SimulatorSession simulator;
    QVERIFY(simulator.prepare(QStringLiteral("old_firmware")));
    Worker w(20, 10 * patienceMs);
    w.sm->start();
    QTRY_COMPARE_WITH_TIMEOUT(w.count("A4_entered"), 1, patienceMs);
    w.sm->setRequest(request);

    QTRY_COMPARE_WITH_TIMEOUT(w.recorder.count(taken), 1, patienceMs);
    QTRY_COMPARE_WITH_TIMEOUT(w.count("A4_entered"), 2, patienceMs);
    QCOMPARE(w.sm->currentRequest(), int(SM_A::NoRequest));
    w.sm->requestStop();
    QTRY_VERIFY_WITH_TIMEOUT(w.sm->isFinished(), patienceMs);
    QCOMPARE(w.recorder.names().last(), QStringLiteral("A4_entered"));
}

void TestWorker::staleRequestIsDropped_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("waitFor");
    QTest::addColumn<int>("request");

    QTest::addRow("download asked while no device") << "none"
                                                    << "scanning" << int(SM_A::DownloadRequest);
    QTest::addRow("verify asked while no device") << "none"
                                                  << "scanning" << int(SM_A::VerifyRequest);
    QTest::addRow("download asked while a faulty device stays") << "otp_read_fails"
                                                                << "A7_entered" << int(SM_A::DownloadRequest);
}

// A request that reaches the worker while no device is accepted belongs to no device:
// the next device read must be neither written nor verified.
void TestWorker::staleRequestIsDropped()
{
    QFETCH(QString, config);
    QFETCH(QString, waitFor);
    QFETCH(int, request);

    SimulatorSession simulator;
    QVERIFY(simulator.prepare(config));
    Worker w;
    w.sm->start();
    QTRY_VERIFY_WITH_TIMEOUT(w.recorder.count(waitFor) >= 1, patienceMs);
    w.sm->setRequest(request);
    QVERIFY(simulator.prepare(QStringLiteral("current_firmware")));

    QTRY_COMPARE_WITH_TIMEOUT(w.count("DevConn"), 1, patienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(w.after("DevConn").count(QStringLiteral("A4_entered")) >= 3, patienceMs);
    QCOMPARE(w.count("FwDownloading") + w.count("FwUploading"), 0);
    QCOMPARE(w.sm->currentRequest(), int(SM_A::NoRequest));
}

QTEST_MAIN(TestWorker)
#include "test_worker.moc"
