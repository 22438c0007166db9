#pragma once

#include <QFile>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>
#include <unistd.h>

// Runs an action with the process's standard output sent to a file and returns the
// lines it printed. Qt Test reports on standard output as well, so nothing but the
// action may run while the output is captured.
inline QStringList capturedStdoutLines(const std::function<void()> &action)
{
    QTemporaryFile file;
    if (!file.open())
        return {QStringLiteral("<cannot capture standard output>")};
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(file.handle(), STDOUT_FILENO);
    action();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);

    QFile printed(file.fileName());
    if (!printed.open(QIODevice::ReadOnly))
        return {QStringLiteral("<cannot read captured output>")};
    QStringList lines = QString::fromUtf8(printed.readAll()).split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
