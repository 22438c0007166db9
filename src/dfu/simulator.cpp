#include "dfu/simulator.h"

#include "dfu/dfurunner.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

void setupSimulator(bool fastProgress)
{
    setupSimulatorCommand(List, QStringLiteral("list"), fastProgress);
    setupSimulatorCommand(Version, QStringLiteral("version"), fastProgress);
    setupSimulatorCommand(UploadOtp, QStringLiteral("upload_OTP"), fastProgress);
    setupSimulatorCommand(UploadFwInfo, QStringLiteral("upload_FW"), fastProgress);
    setupSimulatorCommand(UploadFw, QStringLiteral("upload_FW"), fastProgress);
    setupSimulatorCommand(DownloadFw, QStringLiteral("download_FW"), fastProgress);
    setupSimulatorCommand(SetupPreparedConfig, QStringLiteral("setup_prepared_config"), fastProgress);
}

void setupSimulatorCommand(DfuCommand command, const QString &word, bool fastProgress)
{
    DfuCommandLine &entry = dfuCommandTable[command];
    entry.program = simulatorScriptPath(QStringLiteral("dfu-util_simulator.sh"));
    QStringList arguments = {QStringLiteral("--dfu-util-command"), word};
    if (fastProgress)
        arguments << QStringLiteral("--fast-progress");
    entry.arguments = arguments + entry.arguments;
}

QString simulatorScriptPath(const QString &name)
{
    // A relative folder is one shipped beside the program, as in the Windows zip.
    static const QString directory = [] {
        const QString configured = QStringLiteral(UPGRADE_SIMULATOR_DIR);
        if (QDir::isAbsolutePath(configured))
            return configured;
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + configured;
    }();
    return directory + QLatin1Char('/') + name;
}

int setupSimulationConfig(const QString &configName)
{
    const int exitCode = runDfuCommand(SetupPreparedConfig, {configName}).exitCode;
    if (exitCode != 0)
        qInfo() << "Failed to setup simulation config " << configName << "with code" << exitCode;
    return exitCode;
}
