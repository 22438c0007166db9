#include "dfu/dfurunner.h"

#include "dfu/cappedoutput.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

namespace {

// A quiet child costs two such waits per pass, so a stop is noticed within 100 ms.
constexpr int stopCheckMs = 40;
constexpr int terminateGraceMs = 300;
constexpr int killWaitMs = 5000;

// Cut explicitly: Qt 6's fromUtf8 would keep what follows a NUL.
QString decodeOutput(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

QString programPath(const DfuCommandLine &entry)
{
    if (dfuToolDirectory.isEmpty())
        return entry.program;
    return dfuToolDirectory + QLatin1Char('/') + entry.program;
}

bool stopRequested(const DfuRunOptions &options)
{
    return options.stopRequested && options.stopRequested();
}

DfuRunResult finishRun(int exitCode, const CappedOutput &captured, const QString &program,
                       const QStringList &arguments)
{
    const QString output = decodeOutput(captured.kept());
    if (exitCode != 0 || captured.droppedBytes() > 0) {
        QDebug line = qInfo();
        line << "Exit with" << exitCode << "from" << program << arguments << "returned:" << output;
        if (captured.droppedBytes() > 0)
            line << "cut after" << captured.kept().size() << "bytes," << captured.droppedBytes()
                 << "more bytes dropped";
    }
    return {exitCode, output};
}

// Waiting reaps the child, so that neither a zombie nor a running dfu-util stays behind.
void endChild(QProcess &process, CappedOutput &output)
{
    process.terminate();
    if (!process.waitForFinished(terminateGraceMs)) {
        process.kill();
        process.waitForFinished(killWaitMs);
    }
    output.append(process.readAllStandardOutput());
}

// Reads what arrives within `ms`; data is taken as it comes so that the cap, not the
// child, decides how much is held.
void waitForChild(QProcess &process, CappedOutput &output, int ms)
{
    // waitForReadyRead returns at once once the child has closed its standard output.
    if (!process.waitForReadyRead(ms) && process.state() != QProcess::NotRunning)
        process.waitForFinished(ms);
    output.append(process.readAllStandardOutput());
}

} // namespace

DfuRunResult runDfuCommand(DfuCommand command, const QStringList &extraArguments,
                           const DfuRunOptions &options)
{
    const DfuCommandLine &entry = dfuCommandTable[command];
    const QString program = programPath(entry);
    const QStringList arguments = entry.arguments + extraArguments;
    CappedOutput output;
    if (!QDir::isAbsolutePath(program)) {
        qInfo() << "Could not start" << program << "as it is not named by an absolute path";
        return finishRun(-1, output, program, arguments);
    }
    if (stopRequested(options)) {
        qInfo() << "Not started, a stop was requested:" << program;
        return finishRun(-1, output, program, arguments);
    }
    // The device worker lists once per poll cycle; a start line each time would flood the log.
    if (command != List)
        qInfo() << "Start " << program << arguments;

    QProcess process;
    process.start(program, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        qInfo() << "Could not start" << program << "process error:" << process.error()
                << process.errorString();
        return finishRun(-1, output, program, arguments);
    }

    QElapsedTimer clock;
    clock.start();
    bool reported = false;
    while (process.state() != QProcess::NotRunning) {
        if (stopRequested(options)) {
            endChild(process, output);
            qInfo() << "Run stopped on request:" << program;
            return finishRun(-1, output, program, arguments);
        }
        if (!reported && clock.hasExpired(options.firstWaitMs)) {
            qInfo() << "waitForFinished(): Process did not finish in time, exit status:"
                    << process.exitStatus() << "and output:" << decodeOutput(output.kept());
            if (command == List) {
                qInfo() << "will end the listing";
                endChild(process, output);
                return finishRun(-1, output, program, arguments);
            }
            qInfo() << "will wait again, forever";
            reported = true;
        }
        const qint64 untilReport = reported ? stopCheckMs : options.firstWaitMs - clock.elapsed();
        waitForChild(process, output, int(qBound<qint64>(1, untilReport, stopCheckMs)));
    }
    output.append(process.readAllStandardOutput());

    const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return finishRun(exitCode, output, program, arguments);
}
