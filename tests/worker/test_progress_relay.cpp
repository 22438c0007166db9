#include "worker/progressrelay.h"

#include "messagecapture.h"

#include <QRegularExpression>
#include <QtTest>

Q_DECLARE_METATYPE(DfuProgress)

namespace {

DfuProgress step(DfuProgress::Phase phase, int percent, qint64 bytes)
{
    DfuProgress s;
    s.phase = phase;
    s.percent = percent;
    s.bytes = bytes;
    return s;
}

// The duration in a phase's end line varies from run to run.
QStringList withoutDurations(const QStringList &lines)
{
    QStringList result;
    for (QString line : lines)
        result << line.replace(QRegularExpression(QStringLiteral("after \\d+ ms")), QStringLiteral("after _ ms"));
    return result;
}

} // namespace

class ProgressRelayTest : public QObject
{
    Q_OBJECT

private slots:
    void relay_data();
    void relay();
};

void ProgressRelayTest::relay_data()
{
    QTest::addColumn<QList<DfuProgress>>("steps");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<int>("minIntervalMs");
    QTest::addColumn<QStringList>("passed");
    QTest::addColumn<QStringList>("log");

    const QList<DfuProgress> write{step(DfuProgress::Erase, 0, 0),          step(DfuProgress::Erase, 50, 131072),
                                   step(DfuProgress::Erase, 100, 262144),   step(DfuProgress::Download, 0, 0),
                                   step(DfuProgress::Download, 4, 12288),   step(DfuProgress::Download, 4, 14336),
                                   step(DfuProgress::Download, 100, 262144)};
    const QStringList writeLog{"Erase started", "Erase ended after _ ms with 262144 bytes at 100 %", "Download started",
                               "Download ended after _ ms with 262144 bytes at 100 %"};
    QTest::addRow("every change passes") << write << true << 0
                                         << QStringList{"0 0", "0 50", "0 100", "1 0", "1 4", "1 100"} << writeLog;
    QTest::addRow("thinned: a phase's first step and its end pass")
        << write << true << 3600000 << QStringList{"0 0", "0 100", "1 0", "1 100"} << writeLog;
    QTest::addRow("read-back cut short") << QList<DfuProgress>{step(DfuProgress::Upload, 0, 0),
                                                               step(DfuProgress::Upload, 37, 98304)}
                                         << true << 0 << QStringList{"2 0", "2 37"}
                                         << QStringList{"Upload started",
                                                        "Upload ended after _ ms with 98304 bytes at 37 %"};
    QTest::addRow("a phase ends when the next one starts")
        << QList<DfuProgress>{step(DfuProgress::Erase, 60, 16384), step(DfuProgress::Download, 0, 0)} << false << 0
        << QStringList{"0 60", "1 0"}
        << QStringList{"Erase started", "Erase ended after _ ms with 16384 bytes at 60 %", "Download started"};
    QTest::addRow("no step, no line") << QList<DfuProgress>{} << true << 0 << QStringList{} << QStringList{};
}

void ProgressRelayTest::relay()
{
    QFETCH(QList<DfuProgress>, steps);
    QFETCH(bool, finished);
    QFETCH(int, minIntervalMs);

    MessageCapture capture;
    QStringList passed;
    ProgressRelay relay(
        [&passed](DfuProgress::Phase phase, int percent) { passed << QStringLiteral("%1 %2").arg(phase).arg(percent); },
        minIntervalMs);
    for (const DfuProgress &s : steps)
        relay.take(s);
    if (finished)
        relay.finish();

    QTEST(passed, "passed");
    QTEST(withoutDurations(capture.texts(QtInfoMsg)), "log");
}

QTEST_GUILESS_MAIN(ProgressRelayTest)
#include "test_progress_relay.moc"
