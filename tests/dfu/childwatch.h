#pragma once

#include "dfutestsupport.h"

#include <QString>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

// The id a hanging fixture child wrote, or 0 while it has not written it yet.
inline qint64 recordedPid(const QString &pidFile)
{
    return fileBytes(pidFile).trimmed().toLongLong();
}

#ifdef Q_OS_WIN
// True only once the process has ended: no process has the id, or the one that has it
// (kept while a handle to it is open) has ended.
inline bool processIsGone(qint64 pid)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}
#else
// True only once the process is gone and reaped: a zombie still answers kill(0).
inline bool processIsGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}
#endif
