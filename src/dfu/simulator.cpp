#include "dfu/simulator.h"

#include "dfu/dfurunner.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

// An installed program finds the script in its installation, wherever that was unpacked;
// a program run from its build tree has no such folder beside it and uses the configured one.
QString simulatorDirectory()
{
    if (QCoreApplication::instance()) {
        const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                                  + QStringLiteral(UPGRADE_INSTALLED_SIMULATOR_DIR));
        if (QFileInfo(installed).isDir())
            return installed;
    }
    // A relative folder is one shipped beside the program, as in the Windows zip.
    const QString configured = QStringLiteral(UPGRADE_SIMULATOR_DIR);
    if (QDir::isAbsolutePath(configured))
        return configured;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + configured;
}

} // namespace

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
    static const QString directory = simulatorDirectory();
    return directory + QLatin1Char('/') + name;
}

int setupSimulationConfig(const QString &configName)
{
    const int exitCode = runDfuCommand(SetupPreparedConfig, {configName}).exitCode;
    if (exitCode != 0)
        qInfo() << "Failed to setup simulation config " << configName << "with code" << exitCode;
    return exitCode;
}
