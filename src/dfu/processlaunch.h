#pragma once

#include "base/platform.h"

#include <QString>
#include <QStringList>

// What is handed to the operating system to start one program of the command table.
struct ProcessLaunch
{
    QString program;
    QStringList arguments;
};

// Windows cannot start a shell script by itself, so there a ".sh" program (the simulator)
// is handed to the first bash on PATH, as Git for Windows installs one. Without a bash
// the script is started as it is and fails to start like any missing program.
ProcessLaunch processLaunch(const QString &program, const QStringList &arguments);

// The same rule for a given platform and bash (empty when none was found).
ProcessLaunch processLaunchOn(Platform platform, const QString &bash, const QString &program,
                              const QStringList &arguments);
