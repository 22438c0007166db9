#pragma once

#include "dfu/dfucommand.h"

#include <QString>

// Sends every dfu-util command to the simulator script instead. Start-up only.
void setupSimulator(bool fastProgress);

// Makes one table entry start the script with the command word before its fixed arguments.
void setupSimulatorCommand(DfuCommand command, const QString &word, bool fastProgress);

// The file of that name in the simulator folder: the installed one beside an installed
// program, else the one chosen at build time.
QString simulatorScriptPath(const QString &name);

// Asks the simulator to hold one of its prepared devices; the script's exit code.
int setupSimulationConfig(const QString &configName);
