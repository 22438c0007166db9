#include "dfu/dfurunner.h"

#include "base/rawbytes.h"
#include "dfu/cappedoutput.h"
#include "dfu/childprocess.h"
#include "dfu/processlaunch.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>

#include <optional>

namespace {

// A quiet child costs two such waits per pass, so a stop is noticed within 100 ms.
constexpr int stopCheckMs = 40;
constexpr int terminateGraceMs = 300;
constexpr int killWaitMs = 5000;

QString programPath(const DfuCommandLine &entry)
{
    if (dfuToolDirectory.isEmpty())
        return entry.program;
    return dfuToolDirectory + QLatin1Char('/') + entry.program;
}

// Both channels are read as they come, so that a child printing without end on either one
// is held to the cap.
struct ChildOutput
{
    CappedOutput standardOutput;
    CappedOutput standardError;
    DfuProgressReader progress;

    void readFrom(ChildProcess &process)
    {
        const QByteArray more = process.takeStandardOutput();
        progress.feed(more);
        standardOutput.append(more);
        standardError.append(process.takeStandardError());
    }
};

bool stopRequested(const DfuRunOptions &options)
{
    return options.stopRequested && options.stopRequested();
}

void reportCut(QDebug &line, const CappedOutput &channel)
{
    if (channel.droppedBytes() > 0)
        line << "cut after" << channel.kept().size() << "bytes," << channel.droppedBytes() << "more bytes dropped";
}

// dfu-util says why it failed on standard error only ("Could not write ... No space left
// on device"), so a failed run shows it after the exit line; a run that succeeded keeps its
// warnings to itself.
DfuRunResult finishRun(int exitCode, const ChildOutput &captured, const QString &program, const QStringList &arguments)
{
    const QString output = textUpToFirstNul(captured.standardOutput.kept());
    const QString errorOutput = textUpToFirstNul(captured.standardError.kept());
    if (exitCode != 0 || captured.standardOutput.droppedBytes() > 0) {
        QDebug line = qInfo();
        line << "Exit with" << exitCode << "from" << program << arguments << "returned:" << output;
        reportCut(line, captured.standardOutput);
    }
    if (exitCode != 0 && !errorOutput.isEmpty()) {
        QDebug line = qInfo();
        line << "Standard error:" << errorOutput;
        reportCut(line, captured.standardError);
    }
    return {exitCode, output, errorOutput, {}};
}

// Waiting reaps the child, so that neither a zombie nor a running dfu-util stays behind.
void endChild(ChildProcess &process, ChildOutput &output)
{
    process.terminate();
    if (!process.waitForFinished(terminateGraceMs)) {
        process.kill();
        process.waitForFinished(killWaitMs);
    }
    output.readFrom(process);
}

// Reads what arrives within `ms`; data is taken as it comes so that the cap, not the
// child, decides how much is held. A listing is short and read once it has ended (or at
// each pass): dfu-util prints its banner before it reads the bus, and waking for that alone
// would cost every listing of an idle tool a second wake of the worker.
void waitForChild(ChildProcess &process, ChildOutput &output, int ms, DfuCommand command)
{
    if (command == List)
        process.waitForEnd(ms);
    else
        process.waitForActivity(ms);
    output.readFrom(process);
}

} // namespace

struct DfuRun::Impl
{
    Impl(DfuCommand command, const DfuCommandLine &entry, const QStringList &extraArguments,
         const DfuRunOptions &options)
        : command(command)
        , program(programPath(entry))
        , arguments(entry.arguments + extraArguments)
        , options(options)
        , output{CappedOutput(), CappedOutput(), DfuProgressReader(options.progress)}
    {}

    DfuCommand command;
    QString program;
    QStringList arguments;
    DfuRunOptions options;
    ChildOutput output;
    ChildProcess process;
    QElapsedTimer clock;
    // Set when the child never started: there is nothing to wait for.
    std::optional<DfuRunResult> unstarted;

    void start();
    DfuRunResult waitForEnd();
};

void DfuRun::Impl::start()
{
    if (!QDir::isAbsolutePath(program)) {
        qInfo() << "Could not start" << program << "as it is not named by an absolute path";
        unstarted = finishRun(-1, output, program, arguments);
        return;
    }
    if (stopRequested(options)) {
        qInfo() << "Not started, a stop was requested:" << program;
        unstarted = finishRun(-1, output, program, arguments);
        return;
    }
    // The device worker lists once per poll cycle; a start line each time would flood the log.
    if (command != List)
        qInfo() << "Start " << program << arguments;

    const ProcessLaunch launch = processLaunch(program, arguments);
    if (!process.start(launch.program, launch.arguments)) {
        qInfo() << "Could not start" << program << "process error:" << QProcess::FailedToStart << process.errorString();
        unstarted = finishRun(-1, output, program, arguments);
        unstarted->startError = process.errorString();
        return;
    }
    clock.start();
}

DfuRunResult DfuRun::Impl::waitForEnd()
{
    bool reported = false;
    while (process.isRunning()) {
        if (stopRequested(options)) {
            endChild(process, output);
            qInfo() << "Run stopped on request:" << program;
            return finishRun(-1, output, program, arguments);
        }
        if (!reported && clock.hasExpired(options.firstWaitMs)) {
            qInfo() << "waitForFinished(): Process did not finish in time, exit status:" << process.exitStatus()
                    << "and output:" << textUpToFirstNul(output.standardOutput.kept());
            if (command == List) {
                qInfo() << "will end the listing";
                endChild(process, output);
                return finishRun(-1, output, program, arguments);
            }
            qInfo() << "will wait again, forever";
            reported = true;
        }
        const qint64 untilReport = reported ? stopCheckMs : options.firstWaitMs - clock.elapsed();
        waitForChild(process, output, int(qBound<qint64>(1, untilReport, stopCheckMs)), command);
    }
    output.readFrom(process);

    const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return finishRun(exitCode, output, program, arguments);
}

DfuRun::DfuRun(DfuCommand command, const QStringList &extraArguments, const DfuRunOptions &options)
    : impl(std::make_unique<Impl>(command, dfuCommandLine(command), extraArguments, options))
{
    impl->start();
}

DfuRun::~DfuRun() = default;

DfuRunResult DfuRun::finish()
{
    return impl->unstarted ? *impl->unstarted : impl->waitForEnd();
}

DfuRunResult runDfuCommand(DfuCommand command, const QStringList &extraArguments, const DfuRunOptions &options)
{
    return DfuRun(command, extraArguments, options).finish();
}
