#include "dfu/processlaunch.h"

#include <QStandardPaths>

namespace {

bool isShellScript(const QString &program)
{
    return program.endsWith(QLatin1String(".sh"), Qt::CaseInsensitive);
}

} // namespace

ProcessLaunch processLaunch(const QString &program, const QStringList &arguments)
{
    const bool needsShell = compiledPlatform() == Platform::Windows && isShellScript(program);
    const QString bash = needsShell ? QStandardPaths::findExecutable(QStringLiteral("bash")) : QString();
    return processLaunchOn(compiledPlatform(), bash, program, arguments);
}

ProcessLaunch processLaunchOn(Platform platform, const QString &bash, const QString &program,
                              const QStringList &arguments)
{
    if (platform != Platform::Windows || bash.isEmpty() || !isShellScript(program))
        return {program, arguments};
    return {bash, QStringList{program} + arguments};
}
