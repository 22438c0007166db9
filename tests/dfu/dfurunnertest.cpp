#include "dfu/processlaunch.h"

#include "dfutestsupport.h"
#include "messagecapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <optional>

class DfuRunnerTest : public QObject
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

private:
    std::optional<DfuSettingsGuard> guard;
};

void DfuRunnerTest::results_data()
{
    QTest::addColumn<QStringList>("fixed");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    QTest::addRow("exit 0 keeps the whole output")
        << QStringList{"print", "one\ntwo\n", "0"} << QStringList{} << 0 << "one\ntwo\n";
    QTest::addRow("non-zero exit code") << QStringList{"print", "partial\n", "74"} << QStringList{} << 74
                                        << "partial\n";
    QTest::addRow("crash gives -1") << QStringList{"crash"} << QStringList{} << -1 << "before the crash\n";
    QTest::addRow("standard error is not captured") << QStringList{"stderr"} << QStringList{} << 0 << "";
    QTest::addRow("output after NUL is dropped")
        << QStringList{"print", "kept\\0000dropped\n", "0"} << QStringList{} << 0 << "kept";
    QTest::addRow("invalid UTF-8 becomes replacement characters")
        << QStringList{"print", "a\\0377b\\0303\n", "0"} << QStringList{} << 0
        << QString::fromUtf8("a\xEF\xBF\xBD" "b\xEF\xBF\xBD\n");
    QTest::addRow("extra arguments follow the fixed ones")
        << QStringList{"args", "fixed one", "-U"} << QStringList{"path with spaces/x.bin", "last"} << 0
        << "fixed one\n-U\npath with spaces/x.bin\nlast\n";
}

void DfuRunnerTest::results()
{
    QFETCH(QStringList, fixed);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    useFixture(UploadFw, fixed);
    MessageCapture capture;
    const DfuRunResult result = runDfuCommand(UploadFw, extra);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.output, output);
}

void DfuRunnerTest::logLines_data()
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
        << QStringList{
               QStringLiteral("Start  \"%1\" (\"print\", \"oops \\\"x\\\"\\n\", \"3\")").arg(fixture),
               QStringLiteral("Exit with 3 from \"%1\" (\"print\", \"oops \\\"x\\\"\\n\", \"3\") "
                              "returned: \"oops \\\"x\\\"\\n\"")
                   .arg(fixture)};
    QTest::addRow("crash: exit line with -1")
        << int(DownloadFw) << QStringList{"crash"}
        << QStringList{QStringLiteral("Start  \"%1\" (\"crash\")").arg(fixture),
                       QStringLiteral("Exit with -1 from \"%1\" (\"crash\") returned: \"before the crash\\n\"")
                           .arg(fixture)};
    QTest::addRow("list success: no line") << int(List) << QStringList{"print", "listed\n", "0"}
                                           << QStringList{};
    QTest::addRow("list failure: the exit line alone")
        << int(List) << QStringList{"print", "", "74"}
        << QStringList{QStringLiteral("Exit with 74 from \"%1\" (\"print\", \"\", \"74\") returned: \"\"")
                           .arg(fixture)};
}

void DfuRunnerTest::logLines()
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

void DfuRunnerTest::toolDirectoryPrefixesTheProgram()
{
    const QFileInfo fixture(fixtureProgram());
    dfuToolDirectory = fixture.absolutePath();
    dfuCommandTable[Version] = {fixture.fileName(), {"print", "found\n", "0"}};

    MessageCapture capture;
    const DfuRunResult result = runDfuCommand(Version);
    QCOMPARE(result.output, QStringLiteral("found\n"));
    QCOMPARE(capture.texts(),
             QStringList{QStringLiteral("Start  \"%1/%2\" (\"print\", \"found\\n\", \"0\")")
                             .arg(fixture.absolutePath(), fixture.fileName())});
}

void DfuRunnerTest::programThatCannotStart_data()
{
    QTest::addColumn<bool>("existsWithoutPermission");

    QTest::addRow("missing file") << false;
    QTest::addRow("file without execute permission") << true;
}

// Such a run is a failure, not an empty success: the caller must not mistake it for one.
void DfuRunnerTest::programThatCannotStart()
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

void DfuRunnerTest::childOutlivingTheFirstWait()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString release = dir.filePath(QStringLiteral("release"));
    useFixture(UploadFw, {"hold", release});
    // Long enough for the child to have written its first line, short for the test.
    dfuFirstWaitMs = 1500;

    MessageCapture capture;
    DfuRunResult result;
    std::unique_ptr<QThread> run(QThread::create([&result] { result = runDfuCommand(UploadFw); }));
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

void DfuRunnerTest::launchedProgram_data()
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
    QTest::addRow("Windows: upper-case extension") << int(Platform::Windows) << bash << "C:/x/RUN.SH" << bash
                                                   << QStringList{"C:/x/RUN.SH"} + arguments;
    QTest::addRow("Windows without bash: the script as it is")
        << int(Platform::Windows) << QString() << script << script << arguments;
    QTest::addRow("Windows: dfu-util is started directly")
        << int(Platform::Windows) << bash << "C:/work/dfu-util" << "C:/work/dfu-util" << arguments;
    QTest::addRow("Linux starts scripts itself") << int(Platform::Linux) << "/bin/bash" << "/sim/x.sh"
                                                 << "/sim/x.sh" << arguments;
}

// Which program the operating system is asked to start; the log keeps naming the script.
void DfuRunnerTest::launchedProgram()
{
    QFETCH(int, platform);
    QFETCH(QString, bash);
    QFETCH(QString, program);
    QFETCH(QString, startedProgram);
    QFETCH(QStringList, startedArguments);

    const ProcessLaunch launch = processLaunchOn(Platform(platform), bash, program,
                                                 {"--dfu-util-command", "list", "-l"});
    QCOMPARE(launch.program, startedProgram);
    QCOMPARE(launch.arguments, startedArguments);
}

int runDfuRunnerTests(int argc, char *argv[])
{
    DfuRunnerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dfurunnertest.moc"
