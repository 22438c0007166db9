#include "dfu/dfurunner.h"

#include "dfu/processlaunch.h"

#include <QByteArray>
#include <QDebug>
#include <QProcess>

int dfuFirstWaitMs = 30000;

namespace {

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

DfuRunResult finishRun(int exitCode, const QString &output, const QString &program,
                       const QStringList &arguments)
{
    if (exitCode != 0)
        qInfo() << "Exit with" << exitCode << "from" << program << arguments << "returned:" << output;
    return {exitCode, output};
}

} // namespace

DfuRunResult runDfuCommand(DfuCommand command, const QStringList &extraArguments)
{
    const DfuCommandLine &entry = dfuCommandTable[command];
    const QString program = programPath(entry);
    const QStringList arguments = entry.arguments + extraArguments;
    // The device worker lists once per poll cycle; a start line each time would flood the log.
    if (command != List)
        qInfo() << "Start " << program << arguments;

    QProcess process;
    const ProcessLaunch launch = processLaunch(program, arguments);
    process.start(launch.program, launch.arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        qInfo() << "Could not start" << program << "process error:" << process.error()
                << process.errorString();
        return finishRun(-1, QString(), program, arguments);
    }

    QByteArray output;
    if (!process.waitForFinished(dfuFirstWaitMs)) {
        output = process.readAllStandardOutput();
        qInfo() << "waitForFinished(): Process did not finish in time, exit status:"
                << process.exitStatus() << "and output:" << decodeOutput(output);
        qInfo() << "will wait again, forever";
        process.waitForFinished(-1);
    }
    output += process.readAllStandardOutput();

    const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return finishRun(exitCode, decodeOutput(output), program, arguments);
}
