#pragma once

#include <QProcessEnvironment>
#include <QString>

// Prepares the simulator's device `config` in a folder below `stateRoot` (named `folder`,
// else after the config) and returns the environment that points the program at it.
QProcessEnvironment prepareSimulatorDevice(const QString &stateRoot, const QString &config,
                                           const QString &folder = QString());
