#include "flow/sm_b.h"
#include "flow/writespan.h"

#include "scriptedworker.h"
#include "workerreports.h"

#include <QtTest>

namespace {

// A started flow over a scripted worker, carrying firmware of type 140 revision D3, with the
// span that follows it.
struct WatchedFlow
{
    explicit WatchedFlow(int deviceReturnMs)
        : flow(&worker, 140, QStringLiteral("D3"))
        , span(&flow, deviceReturnMs)
        , begun(&span, &WriteSpan::begun)
        , ended(&span, &WriteSpan::ended)
    {}

    bool start()
    {
        QSignalSpy started(&flow, &QStateMachine::started);
        flow.start();
        return started.wait() || started.count() == 1;
    }

    // Steps are what the worker reports (reportFromWorker) or what the user does: "click",
    // and "stop" for the flow's stop.
    void perform(const QString &step)
    {
        if (step == QLatin1String("click")) {
            flow.do_download();
        } else if (step == QLatin1String("stop")) {
            QSignalSpy stopped(&flow, &QStateMachine::stopped);
            flow.stop();
            QVERIFY(stopped.wait() || stopped.count() == 1);
        } else if (!reportFromWorker(worker, step)) {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
        // Lets the machine handle the queued report, and a timer due at once fire.
        QTest::qWait(20);
    }

    ScriptedWorker worker;
    SM_B flow;
    WriteSpan span;
    QSignalSpy begun;
    QSignalSpy ended;
};

} // namespace

class TestWriteSpan : public QObject
{
    Q_OBJECT

private slots:
    void followsTheFlow_data();
    void followsTheFlow();
    void deviceThatDoesNotReturn_data();
    void deviceThatDoesNotReturn();
};

void TestWriteSpan::followsTheFlow_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("begun");
    QTest::addColumn<int>("ended");

    const QStringList downloaded{"device 140 D2", "click", "no device"};
    const QStringList verifying = downloaded + QStringList{"device 140 D3"};
    const QStringList cut{"device 140 D2", "click", "download failed"};

    QTest::addRow("upgrade offered") << QStringList{"device 140 D2"} << 0 << 0;
    QTest::addRow("current firmware verified") << QStringList{"device 140 D3", "matches"} << 0 << 0;
    QTest::addRow("downloading") << QStringList{"device 140 D2", "click"} << 1 << 0;
    QTest::addRow("device restarting") << downloaded << 1 << 0;
    QTest::addRow("verifying") << verifying << 1 << 0;
    QTest::addRow("verified") << verifying + QStringList{"matches"} << 1 << 1;
    QTest::addRow("verification differs") << verifying + QStringList{"differs"} << 1 << 1;
    QTest::addRow("device gone while verified") << verifying + QStringList{"no device"} << 1 << 1;
    QTest::addRow("verified, then unplugged") << verifying + QStringList{"matches", "no device"} << 1 << 1;
    QTest::addRow("write cut") << cut << 1 << 1;
    QTest::addRow("write cut, device gone") << cut + QStringList{"no device"} << 1 << 1;
    QTest::addRow("write cut, device back and verified")
        << cut + QStringList{"no device", "device 140 D3", "differs"} << 1 << 1;
    // Nothing is verified then: the flow offers the upgrade again, or refuses the device.
    QTest::addRow("device back with its old revision") << downloaded + QStringList{"device 140 D2"} << 1 << 1;
    QTest::addRow("another product back") << downloaded + QStringList{"device 254 D2"} << 1 << 1;
    QTest::addRow("installed again after a failed verification")
        << verifying + QStringList{"differs", "click"} << 2 << 1;
    QTest::addRow("flow stopped during the download") << QStringList{"device 140 D2", "click", "stop"} << 1 << 1;
    QTest::addRow("flow stopped while the device restarts") << downloaded + QStringList{"stop"} << 1 << 1;
}

void TestWriteSpan::followsTheFlow()
{
    QFETCH(QStringList, steps);
    QFETCH(int, begun);
    QFETCH(int, ended);

    WatchedFlow watched(60000);
    QVERIFY(watched.start());
    for (const QString &step : steps)
        watched.perform(step);

    QCOMPARE(watched.begun.count(), begun);
    QCOMPARE(watched.ended.count(), ended);
    QCOMPARE(watched.span.isOpen(), begun > ended);
}

void TestWriteSpan::deviceThatDoesNotReturn_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("ends");

    const QStringList downloaded{"device 140 D2", "click", "no device"};
    QTest::addRow("never back") << downloaded << true;
    QTest::addRow("back and verified") << downloaded + QStringList{"device 140 D3"} << false;
}

// The wait for the restarted device is bounded; the verification, once it runs, is not.
void TestWriteSpan::deviceThatDoesNotReturn()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, ends);

    const int deviceReturnMs = 200;
    WatchedFlow watched(deviceReturnMs);
    QVERIFY(watched.start());
    for (const QString &step : steps)
        watched.perform(step);
    QVERIFY(watched.span.isOpen());

    QTest::qWait(3 * deviceReturnMs);
    QCOMPARE(watched.ended.count(), int(ends));
    QCOMPARE(watched.span.isOpen(), !ends);
}

QTEST_MAIN(TestWriteSpan)
#include "test_writespan.moc"
