#pragma once

#include <QStringList>

class QCoreApplication;

// Declares and parses the three switches and applies them to simulator::use and
// useLogWindow. A parse error ends the process with exit code 1.
void processCommandLine(const QCoreApplication &app);
void processCommandLine(const QStringList &arguments);

// The start-up lines that report what the switches and the build chose.
void logRunModeLine();
void logPlatformLine();
