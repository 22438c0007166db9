#include "dfu/childprocess.h"

#include "childwatch.h"
#include "dfufixture.h"
#include "dfutestsupport.h"
#include "messagecapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#ifdef Q_OS_LINUX
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#endif

namespace {

struct Collected
{
    QByteArray output;
    QByteArray errorOutput;
};

enum class Waiting { ForActivity, ForEnd };

// How a child before the one under test leaves its output channels.
enum class Previous { ReadToEnd, EndedUnread, StoppedUnread, DroppedWhileRunning, NeverStarted };

// Reads both channels the way the runner does until the child has ended: as the output
// comes, or, as for a listing, once it has ended or at each pass.
Collected runToEnd(ChildProcess &child, Waiting waiting = Waiting::ForActivity)
{
    Collected collected;
    while (child.isRunning()) {
        if (waiting == Waiting::ForEnd)
            child.waitForEnd(40);
        else
            child.waitForActivity(40);
        collected.output += child.takeStandardOutput();
        collected.errorOutput += child.takeStandardError();
    }
    collected.output += child.takeStandardOutput();
    collected.errorOutput += child.takeStandardError();
    return collected;
}

} // namespace

Q_DECLARE_METATYPE(Waiting)
Q_DECLARE_METATYPE(Previous)

class TestDfuChildProcess : public QObject
{
    Q_OBJECT

private slots:
    void init() { guard.emplace(); }
    void cleanup() { guard.reset(); }

    void outputAndExit_data();
    void outputAndExit();
    void programPathWithSpacesAndLetters();
    void programThatDoesNotExist();
    void childIgnoringTerminateIsKilled();
    void childStillRunningEndsWithTheObject();
    void childInheritsOnlyItsChannels();
    void childStartsWithDefaultSignals();
    void endlessOutputIsCapped();
    void nextChildGetsOnlyItsOwnOutput_data();
    void nextChildGetsOnlyItsOwnOutput();
    void nextChildGetsNothingFromWhatAStoppedOneLeft();

private:
    std::optional<DfuSettingsGuard> guard;
    QTemporaryDir dir;
};

void TestDfuChildProcess::outputAndExit_data()
{
    QTest::addColumn<Waiting>("waiting");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("errorOutput");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<int>("exitCode");

    for (const Waiting waiting : {Waiting::ForActivity, Waiting::ForEnd}) {
        const char *way = waiting == Waiting::ForEnd ? "waiting for the end" : "waiting for output";
        QTest::addRow("both channels, exit 0, %s", way)
            << waiting << QStringList{"print", "out\n", "0", "err\n"} << QByteArray("out\n") << QByteArray("err\n")
            << int(QProcess::NormalExit) << 0;
        QTest::addRow("exit code, %s", way) << waiting << QStringList{"print", "", "74"} << QByteArray() << QByteArray()
                                            << int(QProcess::NormalExit) << 74;
        QTest::addRow("crash, %s", way) << waiting << QStringList{"crash"} << QByteArray("before the crash\n")
                                        << QByteArray() << int(QProcess::CrashExit) << 0;
        // More than a pipe holds, on each channel: read while the child still writes.
        QTest::addRow("3 MiB on standard output, %s", way)
            << waiting << QStringList{"flood", "3145728", "0"} << QByteArray(3 * 1024 * 1024, 'x') << QByteArray()
            << int(QProcess::NormalExit) << 0;
        QTest::addRow("3 MiB on standard error, %s", way)
            << waiting << QStringList{"flood-stderr", "3145728", "5"} << QByteArray()
            << QByteArray(3 * 1024 * 1024, 'x') << int(QProcess::NormalExit) << 5;
    }
}

void TestDfuChildProcess::outputAndExit()
{
    QFETCH(Waiting, waiting);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, errorOutput);
    QFETCH(int, exitStatus);
    QFETCH(int, exitCode);

    ChildProcess child;
    QVERIFY2(child.start(fixtureProgram(), arguments), qPrintable(child.errorString()));
    const Collected collected = runToEnd(child, waiting);
    QCOMPARE(collected.output, output);
    QCOMPARE(collected.errorOutput, errorOutput);
    QCOMPARE(int(child.exitStatus()), exitStatus);
    if (exitStatus == QProcess::NormalExit)
        QCOMPARE(child.exitCode(), exitCode);
}

// The program and its arguments reach the child as they are, with no shell between.
void TestDfuChildProcess::programPathWithSpacesAndLetters()
{
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Werkstatt Prüfplatz/Überprüfung ä")));
    const QString suffix = QFileInfo(fixtureProgram()).suffix();
    const QString copy = dir.filePath(QStringLiteral("Werkstatt Prüfplatz/Überprüfung ä/dfu util Größe"))
                         + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    QVERIFY(QFile::copy(fixtureProgram(), copy));
    QVERIFY(QFile::setPermissions(copy, QFile::permissions(fixtureProgram())));

    ChildProcess child;
    QVERIFY2(child.start(copy, {"args", "a b", "Größe ü", "\"quoted\"", "$HOME"}), qPrintable(child.errorString()));
    // The fixture prints its arguments in the system's 8-bit encoding: UTF-8 on Linux, the
    // ANSI code page on Windows.
    QCOMPARE(QString::fromLocal8Bit(runToEnd(child).output), QStringLiteral("a b\nGröße ü\n\"quoted\"\n$HOME\n"));
}

void TestDfuChildProcess::programThatDoesNotExist()
{
    ChildProcess child;
    QVERIFY(!child.start(dir.filePath(QStringLiteral("missing/dfu-util")), {"-V"}));
    QVERIFY(!child.isRunning());
#ifdef Q_OS_LINUX
    QCOMPARE(child.errorString(), QStringLiteral("execvp: No such file or directory"));
#else
    QVERIFY(!child.errorString().isEmpty());
#endif
    QVERIFY(!child.waitForFinished(0));
}

// What the runner does when a stop is asked: terminate, a grace time, then kill.
void TestDfuChildProcess::childIgnoringTerminateIsKilled()
{
    const QString pidFile = dir.filePath(QStringLiteral("stubborn.pid"));
    ChildProcess child;
    QVERIFY(child.start(fixtureProgram(), {"stubborn", pidFile}));
    QTRY_VERIFY_WITH_TIMEOUT(recordedPid(pidFile) > 0, 20000);
    child.terminate();
    QVERIFY(!child.waitForFinished(300));
    QVERIFY(child.isRunning());
    child.kill();
    QVERIFY(child.waitForFinished(5000));
    QVERIFY(!child.isRunning());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(processIsGone(recordedPid(pidFile)));
}

// No child is left behind when the tool goes, not even a zombie.
void TestDfuChildProcess::childStillRunningEndsWithTheObject()
{
    const QString pidFile = dir.filePath(QStringLiteral("left.pid"));
    {
        ChildProcess child;
        QVERIFY(child.start(fixtureProgram(), {"hang", pidFile}));
        QTRY_VERIFY_WITH_TIMEOUT(recordedPid(pidFile) > 0, 20000);
    }
    QVERIFY(processIsGone(recordedPid(pidFile)));
}

// Only standard input, output and error reach the child, even of what the tool opened
// without close-on-exec.
void TestDfuChildProcess::childInheritsOnlyItsChannels()
{
#ifdef Q_OS_LINUX
    const int open = ::open("/dev/null", O_RDONLY);
    QVERIFY(open > 2);
    const QString pidFile = dir.filePath(QStringLiteral("fds.pid"));
    ChildProcess child;
    QVERIFY(child.start(fixtureProgram(), {"hang", pidFile}));
    QTRY_VERIFY_WITH_TIMEOUT(recordedPid(pidFile) > 0, 20000);
    const QDir descriptorDir(QStringLiteral("/proc/%1/fd").arg(recordedPid(pidFile)));
    const QStringList descriptors =
        descriptorDir.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System, QDir::Name);
    ::close(open);
    QCOMPARE(descriptors, (QStringList{"0", "1", "2"}));
#else
    QSKIP("The descriptors of a child are read from /proc, which only Linux has");
#endif
}

#ifdef Q_OS_LINUX
namespace {

// The mask of a "SigBlk:" or "SigIgn:" line of /proc/PID/status; empty without that line.
std::optional<quint64> statusSignalMask(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        bool read = false;
        const quint64 mask = line.mid(field.size()).trimmed().toULongLong(&read, 16);
        if (line.startsWith(field) && read)
            return mask;
    }
    return std::nullopt;
}

} // namespace
#endif

// As QProcess does: no blocked signals and SIGPIPE at its default, whatever the starting
// thread blocks or Qt ignores; other ignored signals stay ignored.
void TestDfuChildProcess::childStartsWithDefaultSignals()
{
#ifdef Q_OS_LINUX
    const auto bit = [](int signal) { return quint64(1) << (signal - 1); };
    sigset_t blockedHere;
    sigset_t previousMask;
    sigemptyset(&blockedHere);
    sigaddset(&blockedHere, SIGUSR2);
    ::pthread_sigmask(SIG_BLOCK, &blockedHere, &previousMask);
    const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);
    const auto previousUsr1 = std::signal(SIGUSR1, SIG_IGN);
    const QString pidFile = dir.filePath(QStringLiteral("signals.pid"));
    ChildProcess child;
    const bool started = child.start(fixtureProgram(), {"hang", pidFile});
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    std::signal(SIGPIPE, previousPipe);
    std::signal(SIGUSR1, previousUsr1);
    QVERIFY(started);
    QTRY_VERIFY_WITH_TIMEOUT(recordedPid(pidFile) > 0, 20000);
    const qint64 pid = recordedPid(pidFile);
    const std::optional<quint64> blocked = statusSignalMask(pid, "SigBlk:");
    const std::optional<quint64> ignored = statusSignalMask(pid, "SigIgn:");
    QVERIFY(blocked && ignored);
    QCOMPARE(*blocked, quint64(0));
    QCOMPARE(*ignored & bit(SIGPIPE), quint64(0));
    QCOMPARE(*ignored & bit(SIGUSR1), bit(SIGUSR1));
#else
    QSKIP("The signal state of a child is read from /proc, which only Linux has");
#endif
}

// A child that prints without end is held to the cap and ended as a listing that outlived
// its first wait.
void TestDfuChildProcess::endlessOutputIsCapped()
{
#ifdef Q_OS_WIN
    QSKIP("Known fault: under Wine the QProcess path ends this test program while it ends the child");
#endif
    useFixture(List, {"endless"});
    DfuRunOptions options;
    options.firstWaitMs = 1000;
    MessageCapture capture;
    const DfuRunResult result = runDfuCommand(List, {}, options);
    QCOMPARE(result.exitCode, -1);
    QCOMPARE(result.output, QString(1024 * 1024, QLatin1Char('x')));
    const QStringList lines = capture.texts();
    QVERIFY2(lines.contains(QStringLiteral("will end the listing")), qPrintable(lines.join('\n').left(400)));
    QVERIFY2(lines.last().contains(QRegularExpression("x\" cut after 1048576 bytes, [1-9][0-9]* more bytes dropped$")),
             qPrintable(lines.last().right(200)));
}

void TestDfuChildProcess::nextChildGetsOnlyItsOwnOutput_data()
{
    QTest::addColumn<Previous>("previous");
    QTest::addRow("after a child whose output was read to the end") << Previous::ReadToEnd;
    QTest::addRow("after a child whose output was never taken") << Previous::EndedUnread;
    QTest::addRow("after a child stopped with its output unread") << Previous::StoppedUnread;
    QTest::addRow("after a child dropped while it ran") << Previous::DroppedWhileRunning;
    QTest::addRow("after a program that did not start") << Previous::NeverStarted;
}

// Whatever the child before left in its pipes, or however it ended, none of it reaches
// the next child's output, and no descriptor of the tool is left behind.
void TestDfuChildProcess::nextChildGetsOnlyItsOwnOutput()
{
    QFETCH(Previous, previous);
    const auto printing = [](const char *text) { return QStringList{"print", text, "0", text}; };
    const auto openDescriptors = [] {
        return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    };
    {
        ChildProcess warmUp;
        QVERIFY(warmUp.start(fixtureProgram(), printing("warm\n")));
        runToEnd(warmUp);
    }
    const QStringList descriptorsBefore = openDescriptors();
    {
        const QString pidFile = dir.filePath(QStringLiteral("previous.pid"));
        QFile::remove(pidFile);
        ChildProcess child;
        switch (previous) {
        case Previous::ReadToEnd:
            QVERIFY(child.start(fixtureProgram(), printing("before\n")));
            runToEnd(child);
            break;
        case Previous::EndedUnread:
            QVERIFY(child.start(fixtureProgram(), printing("before\n")));
            QVERIFY(child.waitForFinished(20000));
            break;
        case Previous::StoppedUnread:
            QVERIFY(child.start(fixtureProgram(), {"hold", dir.filePath(QStringLiteral("never"))}));
            child.kill();
            QVERIFY(child.waitForFinished(5000));
            break;
        case Previous::DroppedWhileRunning:
            QVERIFY(child.start(fixtureProgram(), {"hang", pidFile}));
            QTRY_VERIFY_WITH_TIMEOUT(recordedPid(pidFile) > 0, 20000);
            break;
        case Previous::NeverStarted:
            QVERIFY(!child.start(dir.filePath(QStringLiteral("missing/dfu-util")), {"-V"}));
            break;
        }
    }
    {
        ChildProcess next;
        QVERIFY2(next.start(fixtureProgram(), printing("next\n")), qPrintable(next.errorString()));
        const Collected collected = runToEnd(next);
        QCOMPARE(collected.output, QByteArray("next\n"));
        QCOMPARE(collected.errorOutput, QByteArray("next\n"));
    }
#ifdef Q_OS_LINUX
    QCOMPARE(openDescriptors(), descriptorsBefore);
#endif
}

// A child that had to be stopped may leave a process behind that still holds its output
// channel; what that process prints later must not turn up in a later child's output.
void TestDfuChildProcess::nextChildGetsNothingFromWhatAStoppedOneLeft()
{
#ifdef Q_OS_LINUX
    const QString pidFile = dir.filePath(QStringLiteral("leaving.pid"));
    const QString go = dir.filePath(QStringLiteral("go"));
    const QString mark = dir.filePath(QStringLiteral("stray-written"));
    const QString hold = dir.filePath(QStringLiteral("hold"));
    {
        ChildProcess stopped;
        QVERIFY(stopped.start(fixtureProgram(), {"leave-writer", pidFile, go, mark}));
        QTRY_VERIFY_WITH_TIMEOUT(recordedPid(pidFile) > 0, 20000);
        stopped.kill();
        QVERIFY(stopped.waitForFinished(5000));
    }
    ChildProcess next;
    QVERIFY2(next.start(fixtureProgram(), {"hold", hold}), qPrintable(next.errorString()));
    QVERIFY(QFile(go).open(QIODevice::WriteOnly));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 20000);
    QVERIFY(QFile(hold).open(QIODevice::WriteOnly));
    QCOMPARE(runToEnd(next).output, QByteArray("early\nlate\n"));
#else
    QSKIP("Only the Linux launcher hands the pipes of one child on to the next");
#endif
}

QTEST_GUILESS_MAIN(TestDfuChildProcess)

#include "test_dfu_child_process.moc"
