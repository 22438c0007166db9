#pragma once

#include <QStringList>

class QCoreApplication;

// Declares and parses the three switches and the language option and applies them to
// simulator::use, useLogWindow and requestedLanguage. A parse error ends the process with exit code 1.
void processCommandLine(const QCoreApplication &app);
void processCommandLine(const QStringList &arguments);

// The start-up lines that report what the switches and the build chose.
void logRunModeLine();
void logPlatformLine();
