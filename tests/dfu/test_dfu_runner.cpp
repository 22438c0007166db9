#include "dfu/processlaunch.h"

#include "childwatch.h"
#include "dfufixture.h"
#include "dfutestsupport.h"
#include "messagecapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <optional>

namespace {

enum class StopAt { Never, Start, Running, Report };

} // namespace

Q_DECLARE_METATYPE(StopAt)

class TestDfuRunner : public QObject
{
    Q_OBJECT

private slots:
    void init() { guard.emplace(); }
    void cleanup() { guard.reset(); }

    void results_data();
    void results();
    void logLines_data();
    void logLines();
    void toolDirectoryPrefixesTheProgram();
    void programThatCannotStart_data();
    void programThatCannotStart();
    void childOutlivingTheFirstWait();
    void launchedProgram_data();
    void launchedProgram();
    void runEndsEarly_data();
    void runEndsEarly();
    void bareNameIsNeverStarted_data();
    void bareNameIsNeverStarted();
    void outputIsCapped_data();
    void outputIsCapped();
    void progressIsHandedOn_data();
    void progressIsHandedOn();
    void runWaitedForLater_data();
    void runWaitedForLater();
    void runNeverWaitedForLeavesNoChild();

private:
    std::optional<DfuSettingsGuard> guard;
};

void TestDfuRunner::progressIsHandedOn_data()
{
    QTest::addColumn<QString>("early");
    QTest::addColumn<QString>("late");
    QTest::addColumn<QStringList>("steps");

    const QString opening = QStringLiteral("Opening DFU capable USB device...\\nDownloading element to address = "
                                           "0x08000000, size = 262144\\n");
    QTest::addRow("a bar, handed on while the child runs")
        << opening + QStringLiteral("\\rDownload\\t[=========                ]  37%        98304 bytes")
        << QStringLiteral("\\rDownload\\t[=========================] 100%       262144 bytes\\nDownload done.\\n")
        << QStringList{"37", "100"};
    // An older or another dfu-util that draws no bar: the window's animation runs instead.
    QTest::addRow("no bar") << opening << QStringLiteral("File downloaded successfully\\n") << QStringList{};
}

// The child goes on only once the first step has been handed on, or after a second without
// one; a bar read only at the end would leave its first step late.
void TestDfuRunner::progressIsHandedOn()
{
    QFETCH(QString, early);
    QFETCH(QString, late);

    QTemporaryDir dir;
    const QString goOn = dir.filePath(QStringLiteral("go-on"));
    useFixture(DownloadFw, {QStringLiteral("hold"), goOn, early, late});
    QStringList steps;
    QElapsedTimer clock;
    clock.start();
    qint64 firstStepMs = -1;
    DfuRunOptions options;
    options.progress = [&](const DfuProgress &step) {
        steps << QString::number(step.percent);
        if (firstStepMs < 0)
            firstStepMs = clock.elapsed();
        QFile(goOn).open(QIODevice::WriteOnly);
    };
    options.stopRequested = [&] {
        if (clock.hasExpired(1000))
            QFile(goOn).open(QIODevice::WriteOnly);
        return false;
    };
    MessageCapture capture;
    const DfuRunResult result = runDfuCommand(DownloadFw, {}, options);
    QCOMPARE(result.exitCode, 0);
    QTEST(steps, "steps");
    QVERIFY(firstStepMs < 1000);
}

void TestDfuRunner::results_data()
{
    QTest::addColumn<QStringList>("fixed");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errorOutput");

    QTest::addRow("exit 0 keeps the whole output")
        << QStringList{"print", "one\ntwo\n", "0"} << QStringList{} << 0 << "one\ntwo\n"
        << "";
    QTest::addRow("non-zero exit code") << QStringList{"print", "partial\n", "74"} << QStringList{} << 74 << "partial\n"
                                        << "";
    QTest::addRow("crash gives -1") << QStringList{"crash"} << QStringList{} << -1 << "before the crash\n"
                                    << "";
    QTest::addRow("standard error is kept apart") << QStringList{"stderr"} << QStringList{} << 0 << ""
                                                  << "only on standard error\n";
    QTest::addRow("both channels, each on its own")
        << QStringList{"print", "out 1\nout 2\n", "0", "err 1\nerr 2\n"} << QStringList{} << 0 << "out 1\nout 2\n"
        << "err 1\nerr 2\n";
    QTest::addRow("standard error of a failed run")
        << QStringList{"print", "", "74", "dfu-util: No DFU capable USB device available\n"} << QStringList{} << 74
        << ""
        << "dfu-util: No DFU capable USB device available\n";
    QTest::addRow("output after NUL is dropped")
        << QStringList{"print", "kept\\0000dropped\n", "0", "also\\0000dropped\n"} << QStringList{} << 0 << "kept"
        << "also";
    QTest::addRow("invalid UTF-8 becomes replacement characters")
        << QStringList{"print", "a\\0377b\\0303\n", "0"} << QStringList{} << 0
        << QString::fromUtf8("a\xEF\xBF\xBD"
                             "b\xEF\xBF\xBD\n")
        << "";
    QTest::addRow("extra arguments follow the fixed ones")
        << QStringList{"args", "fixed one", "-U"} << QStringList{"path with spaces/x.bin", "last"} << 0
        << "fixed one\n-U\npath with spaces/x.bin\nlast\n"
        << "";
}

void TestDfuRunner::results()
{
    QFETCH(QStringList, fixed);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errorOutput);

    useFixture(UploadFw, fixed);
    MessageCapture capture;
    const DfuRunResult result = runDfuCommand(UploadFw, extra);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.output, output);
    QCOMPARE(result.errorOutput, errorOutput);
}

void TestDfuRunner::logLines_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("fixed");
    QTest::addColumn<QStringList>("lines");

    const QString fixture = fixtureProgram();
    QTest::addRow("success: the start line alone")
        << int(Version) << QStringList{"print", "done\n", "0"}
        << QStringList{QStringLiteral("Start  \"%1\" (\"print\", \"done\\n\", \"0\")").arg(fixture)};
    QTest::addRow("failure: start and exit lines")
        << int(UploadOtp) << QStringList{"print", "oops \"x\"\n", "3"}
        << QStringList{QStringLiteral("Start  \"%1\" (\"print\", \"oops \\\"x\\\"\\n\", \"3\")").arg(fixture),
                       QStringLiteral("Exit with 3 from \"%1\" (\"print\", \"oops \\\"x\\\"\\n\", \"3\") "
                                      "returned: \"oops \\\"x\\\"\\n\"")
                           .arg(fixture)};
    QTest::addRow("crash: exit line with -1")
        << int(DownloadFw) << QStringList{"crash"}
        << QStringList{
               QStringLiteral("Start  \"%1\" (\"crash\")").arg(fixture),
               QStringLiteral("Exit with -1 from \"%1\" (\"crash\") returned: \"before the crash\\n\"").arg(fixture)};
    QTest::addRow("list success: no line") << int(List) << QStringList{"print", "listed\n", "0"} << QStringList{};
    QTest::addRow("list failure: the exit line alone")
        << int(List) << QStringList{"print", "", "74"}
        << QStringList{
               QStringLiteral("Exit with 74 from \"%1\" (\"print\", \"\", \"74\") returned: \"\"").arg(fixture)};
    QTest::addRow("failure: standard error follows the exit line")
        << int(List) << QStringList{"print", "", "74", "dfu-util: gone\n"}
        << QStringList{QStringLiteral("Exit with 74 from \"%1\" (\"print\", \"\", \"74\", \"dfu-util: gone\\n\") "
                                      "returned: \"\"")
                           .arg(fixture),
                       QStringLiteral("Standard error: \"dfu-util: gone\\n\"")};
    QTest::addRow("success: standard error stays out of the log")
        << int(UploadFw) << QStringList{"print", "done\n", "0", "dfu-util: Invalid DFU suffix signature\n"}
        << QStringList{QStringLiteral("Start  \"%1\" (\"print\", \"done\\n\", \"0\", "
                                      "\"dfu-util: Invalid DFU suffix signature\\n\")")
                           .arg(fixture)};
}

void TestDfuRunner::logLines()
{
    QFETCH(int, command);
    QFETCH(QStringList, fixed);
    QFETCH(QStringList, lines);

    useFixture(DfuCommand(command), fixed);
    MessageCapture capture;
    runDfuCommand(DfuCommand(command));
    QCOMPARE(capture.texts(QtInfoMsg), lines);
    QCOMPARE(capture.texts().size(), lines.size());
}

void TestDfuRunner::toolDirectoryPrefixesTheProgram()
{
    const QFileInfo fixture(fixtureProgram());
    dfuToolDirectory = fixture.absolutePath();
    dfuCommandTable[Version] = {fixture.fileName(), {"print", "found\n", "0"}};

    MessageCapture capture;
    const DfuRunResult result = runDfuCommand(Version);
    QCOMPARE(result.output, QStringLiteral("found\n"));
    QCOMPARE(capture.texts(), QStringList{QStringLiteral("Start  \"%1/%2\" (\"print\", \"found\\n\", \"0\")")
                                              .arg(fixture.absolutePath(), fixture.fileName())});
}

void TestDfuRunner::programThatCannotStart_data()
{
    QTest::addColumn<bool>("existsWithoutPermission");

    QTest::addRow("missing file") << false;
    QTest::addRow("file without execute permission") << true;
}

// Such a run is a failure, not an empty success: the caller must not mistake it for one.
void TestDfuRunner::programThatCannotStart()
{
    QFETCH(bool, existsWithoutPermission);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("dfu-util"));
    if (existsWithoutPermission)
        QVERIFY(writeFile(program, "#!/bin/sh\necho should not run\n"));
    dfuCommandTable[Version] = {program, {"-V"}};

    MessageCapture capture;
    const DfuRunResult result = runDfuCommand(Version);
    QCOMPARE(result.exitCode, -1);
    QCOMPARE(result.output, QString());

    const QStringList lines = capture.texts();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("Start  \"%1\" (\"-V\")").arg(program));
    QVERIFY2(lines.at(1).startsWith(
                 QStringLiteral("Could not start \"%1\" process error: QProcess::FailedToStart ").arg(program)),
             qPrintable(lines.at(1)));
    QCOMPARE(lines.at(2), QStringLiteral("Exit with -1 from \"%1\" (\"-V\") returned: \"\"").arg(program));
}

void TestDfuRunner::childOutlivingTheFirstWait()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString release = dir.filePath(QStringLiteral("release"));
    useFixture(UploadFw, {"hold", release});
    DfuRunOptions options;
    // Long enough for the child to have written its first line, short for the test.
    options.firstWaitMs = 1500;

    MessageCapture capture;
    DfuRunResult result;
    std::unique_ptr<QThread> run(
        QThread::create([&result, options] { result = runDfuCommand(UploadFw, {}, options); }));
    run->start();
    QTRY_VERIFY_WITH_TIMEOUT(capture.texts().contains(QStringLiteral("will wait again, forever")), 20000);
    QVERIFY(!run->isFinished());
    QVERIFY(writeFile(release, QByteArray()));
    QTRY_VERIFY_WITH_TIMEOUT(run->isFinished(), 20000);

    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.output, QStringLiteral("early\nlate\n"));
    const QString fixture = fixtureProgram();
    QCOMPARE(capture.texts(),
             (QStringList{QStringLiteral("Start  \"%1\" (\"hold\", \"%2\")").arg(fixture, release),
                          QStringLiteral("waitForFinished(): Process did not finish in time, exit status: "
                                         "QProcess::NormalExit and output: \"early\\n\""),
                          QStringLiteral("will wait again, forever")}));
}

void TestDfuRunner::launchedProgram_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("bash");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("startedProgram");
    QTest::addColumn<QStringList>("startedArguments");

    const QString script = QStringLiteral("C:/tool/simulator/dfu-util_simulator.sh");
    const QString bash = QStringLiteral("C:/Program Files/Git/bin/bash.exe");
    const QStringList arguments{"--dfu-util-command", "list", "-l"};
    QTest::addRow("Windows: a script goes to bash")
        << int(Platform::Windows) << bash << script << bash << QStringList{script} + arguments;
    QTest::addRow("Windows: upper-case extension")
        << int(Platform::Windows) << bash << "C:/x/RUN.SH" << bash << QStringList{"C:/x/RUN.SH"} + arguments;
    QTest::addRow("Windows without bash: the script as it is")
        << int(Platform::Windows) << QString() << script << script << arguments;
    QTest::addRow("Windows: dfu-util is started directly") << int(Platform::Windows) << bash << "C:/work/dfu-util"
                                                           << "C:/work/dfu-util" << arguments;
    QTest::addRow("Linux starts scripts itself") << int(Platform::Linux) << "/bin/bash"
                                                 << "/sim/x.sh"
                                                 << "/sim/x.sh" << arguments;
}

// Which program the operating system is asked to start; the log keeps naming the script.
void TestDfuRunner::launchedProgram()
{
    QFETCH(int, platform);
    QFETCH(QString, bash);
    QFETCH(QString, program);
    QFETCH(QString, startedProgram);
    QFETCH(QStringList, startedArguments);

    const ProcessLaunch launch =
        processLaunchOn(Platform(platform), bash, program, {"--dfu-util-command", "list", "-l"});
    QCOMPARE(launch.program, startedProgram);
    QCOMPARE(launch.arguments, startedArguments);
}

void TestDfuRunner::runEndsEarly_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("firstWaitMs");
    QTest::addColumn<StopAt>("stopAt");
    QTest::addColumn<QString>("reason");

    const int longWait = 600000;
    QTest::addRow("stop asked before the start")
        << int(DownloadFw) << "hang" << longWait << StopAt::Start << "Not started, a stop was requested:";
    QTest::addRow("stop in the first wait")
        << int(DownloadFw) << "hang" << longWait << StopAt::Running << "Run stopped on request:";
    QTest::addRow("stop in the wait without limit")
        << int(UploadFw) << "hang" << 50 << StopAt::Report << "Run stopped on request:";
    QTest::addRow("child that ignores the terminate request")
        << int(UploadOtp) << "stubborn" << longWait << StopAt::Running << "Run stopped on request:";
    // A listing waits for its child's end rather than for its output; a stop still ends it.
    QTest::addRow("stop during a listing")
        << int(List) << "hang" << longWait << StopAt::Running << "Run stopped on request:";
    QTest::addRow("listing outliving the first wait")
        << int(List) << "hang" << 50 << StopAt::Never << "will end the listing";
}

// However a run ends early, it returns -1 with a line saying why, and its child is gone.
void TestDfuRunner::runEndsEarly()
{
    QFETCH(int, command);
    QFETCH(QString, mode);
    QFETCH(int, firstWaitMs);
    QFETCH(StopAt, stopAt);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    useFixture(DfuCommand(command), {mode, pidFile});
    std::atomic<bool> stop{stopAt == StopAt::Start};
    DfuRunOptions options;
    options.firstWaitMs = firstWaitMs;
    options.stopRequested = [&stop] { return stop.load(); };

    MessageCapture capture;
    DfuRunResult result{0, QStringLiteral("unset"), {}, {}};
    std::unique_ptr<QThread> run(
        QThread::create([&result, command, options] { result = runDfuCommand(DfuCommand(command), {}, options); }));
    run->start();
    if (stopAt == StopAt::Start) {
        QTRY_VERIFY_WITH_TIMEOUT(run->isFinished(), 20000);
        QVERIFY(!QFileInfo::exists(pidFile));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(recordedPid(pidFile) > 0, 20000);
        if (stopAt == StopAt::Report)
            QTRY_VERIFY_WITH_TIMEOUT(capture.texts().contains(QStringLiteral("will wait again, forever")), 20000);
        QVERIFY(!run->isFinished());
        stop = stopAt != StopAt::Never;
        QTRY_VERIFY_WITH_TIMEOUT(run->isFinished(), 20000);
        QVERIFY(processIsGone(recordedPid(pidFile)));
    }

    QCOMPARE(result.exitCode, -1);
    QCOMPARE(result.output, QString());
    const QString fixture = fixtureProgram();
    const QStringList lines = capture.texts();
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join('\n')));
    QVERIFY2(lines.at(lines.size() - 2).startsWith(reason), qPrintable(lines.join('\n')));
    QCOMPARE(lines.last(),
             QStringLiteral("Exit with -1 from \"%1\" (\"%2\", \"%3\") returned: \"\"").arg(fixture, mode, pidFile));
}

void TestDfuRunner::bareNameIsNeverStarted_data()
{
    QTest::addColumn<QString>("toolDirectory");
    QTest::addColumn<QString>("program");

    // What start-up leaves when the work directory could not be created.
    QTest::addRow("empty tool directory") << QString() << "dfu-util";
    QTest::addRow("relative tool directory") << "upgrade_x"
                                             << "dfu-util";
}

// A bare name would start whatever dfu-util the search path holds, and a relative one
// whatever the current folder holds.
void TestDfuRunner::bareNameIsNeverStarted()
{
    QFETCH(QString, toolDirectory);
    QFETCH(QString, program);

    dfuToolDirectory = toolDirectory;
    dfuCommandTable[Version] = {program, {"-V"}};
    const QString path = toolDirectory.isEmpty() ? program : toolDirectory + "/" + program;

    MessageCapture capture;
    const DfuRunResult result = runDfuCommand(Version);
    QCOMPARE(result.exitCode, -1);
    QCOMPARE(result.output, QString());
    QCOMPARE(capture.texts(),
             (QStringList{QStringLiteral("Could not start \"%1\" as it is not named by an absolute path").arg(path),
                          QStringLiteral("Exit with -1 from \"%1\" (\"-V\") returned: \"\"").arg(path)}));
}

void TestDfuRunner::outputIsCapped_data()
{
    QTest::addColumn<QString>("flood"); // the fixture word: standard output or standard error
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("cutReport");

    const int mib = 1024 * 1024;
    QTest::addRow("exactly the limit") << "flood" << mib << 0 << QString();
    QTest::addRow("one byte more") << "flood" << mib + 1 << 0 << "cut after 1048576 bytes, 1 more bytes dropped";
    QTest::addRow("10 MiB and a failure")
        << "flood" << 10 * mib << 1 << "cut after 1048576 bytes, 9437184 more bytes dropped";
    QTest::addRow("standard error, exactly the limit, a failure") << "flood-stderr" << mib << 1 << QString();
    QTest::addRow("standard error, 10 MiB and a failure")
        << "flood-stderr" << 10 * mib << 1 << "cut after 1048576 bytes, 9437184 more bytes dropped";
    // Kept in the result, but not logged: the run succeeded.
    QTest::addRow("standard error, 10 MiB, success") << "flood-stderr" << 10 * mib << 0 << QString();
}

// A child that prints without end on either channel is read to its end, but only the
// first MiB of each is kept.
void TestDfuRunner::outputIsCapped()
{
    QFETCH(QString, flood);
    QFETCH(int, bytes);
    QFETCH(int, exitCode);
    QFETCH(QString, cutReport);

    useFixture(List, {flood, QString::number(bytes), QString::number(exitCode)});
    MessageCapture capture;
    const DfuRunResult result = runDfuCommand(List);
    QCOMPARE(result.exitCode, exitCode);
    const QString kept(qMin(bytes, 1024 * 1024), QLatin1Char('x'));
    const bool onStandardError = flood == QLatin1String("flood-stderr");
    QCOMPARE(result.output, onStandardError ? QString() : kept);
    QCOMPARE(result.errorOutput, onStandardError ? kept : QString());

    // The exit line on a failure or a cut, and standard error's line after a failure.
    const QStringList lines = capture.texts();
    const int expectedLines = (exitCode != 0 || (!onStandardError && bytes > 1024 * 1024) ? 1 : 0)
                              + (exitCode != 0 && onStandardError ? 1 : 0);
    QCOMPARE(lines.size(), expectedLines);
    if (expectedLines == 0)
        return;
    QVERIFY2(lines.first().startsWith(QStringLiteral("Exit with %1 from ").arg(exitCode)),
             qPrintable(lines.first().left(200)));
    const QString &reported = lines.last();
    if (onStandardError)
        QVERIFY2(reported.startsWith(QStringLiteral("Standard error: \"xxx")), qPrintable(reported.left(200)));
    const QString ending = cutReport.isEmpty() ? QStringLiteral("x\"") : QStringLiteral("x\" ") + cutReport;
    QVERIFY2(reported.endsWith(ending), qPrintable(reported.right(200)));
}

void TestDfuRunner::runWaitedForLater_data()
{
    QTest::addColumn<QStringList>("fixed");
    QTest::addColumn<bool>("stopBeforeTheWait");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("outputBytes");
    QTest::addColumn<QString>("ending"); // how the last line starts; empty for a quiet success

    QTest::addRow("a failing child") << QStringList{"print", "done\n", "3"} << false << 3 << 5 << "Exit with 3 from ";
    // More than a pipe holds: the child waits for the reader, however late it comes.
    QTest::addRow("more output than a pipe holds")
        << QStringList{"flood", "300000", "0"} << false << 0 << 300000 << QString();
    QTest::addRow("a stop asked before the wait") << QStringList{"hang"} << true << -1 << 0 << "Exit with -1 from ";
}

// Start-up goes on with other work while its dfu-util test runs: whatever it logs meanwhile
// lies between the run's start line and what the run logs at its end.
void TestDfuRunner::runWaitedForLater()
{
    QFETCH(QStringList, fixed);
    QFETCH(bool, stopBeforeTheWait);
    QFETCH(int, exitCode);
    QFETCH(int, outputBytes);
    QFETCH(QString, ending);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    if (stopBeforeTheWait)
        fixed << pidFile;
    useFixture(UploadFw, fixed);
    std::atomic<bool> stop{false};
    DfuRunOptions options;
    options.stopRequested = [&stop] { return stop.load(); };

    MessageCapture capture;
    DfuRun run(UploadFw, {}, options);
    qInfo() << "meanwhile";
    if (stopBeforeTheWait) {
        QTRY_VERIFY_WITH_TIMEOUT(recordedPid(pidFile) > 0, 20000);
        stop = true;
    }
    const DfuRunResult result = run.finish();

    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.output.size(), outputBytes);
    const QStringList lines = capture.texts();
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join('\n')));
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Start  \"%1\"").arg(fixtureProgram())), qPrintable(lines.at(0)));
    QCOMPARE(lines.at(1), QStringLiteral("meanwhile"));
    if (ending.isEmpty())
        QCOMPARE(lines.size(), 2);
    else
        QVERIFY2(lines.last().startsWith(ending), qPrintable(lines.join('\n')));
    if (stopBeforeTheWait)
        QVERIFY(processIsGone(recordedPid(pidFile)));
}

void TestDfuRunner::runNeverWaitedForLeavesNoChild()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    useFixture(UploadFw, {"hang", pidFile});
    {
        DfuRun run(UploadFw);
        QTRY_VERIFY_WITH_TIMEOUT(recordedPid(pidFile) > 0, 20000);
    }
    QVERIFY(processIsGone(recordedPid(pidFile)));
}

QTEST_GUILESS_MAIN(TestDfuRunner)

#include "test_dfu_runner.moc"
