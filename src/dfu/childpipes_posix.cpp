#include "dfu/childpipes.h"

#include <QMutexLocker>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The worker's listings need one set; a run on another thread at the same time a second.
constexpr int sparesKept = 2;

QBasicMutex sparesLock;
ChildPipes spares[sparesKept];
int spareCount = 0;

void closeEnd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void closePipe(ChildPipe &pipe)
{
    closeEnd(pipe.readEnd);
    closeEnd(pipe.writeEnd);
}

// A descriptor the child must not get under 0, 1 or 2, or a later dup2 onto that number
// would overwrite it; this happens only when the tool itself was started without them.
int aboveStandardChannels(int fd)
{
    if (fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// The read end is read only after poll found data or once the child has ended; a
// grandchild that still holds the pipe must not make that read wait.
bool makePipe(ChildPipe &pipe)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    pipe.readEnd = aboveStandardChannels(ends[0]);
    pipe.writeEnd = aboveStandardChannels(ends[1]);
    if (pipe.readEnd >= 0 && pipe.writeEnd >= 0 && ::fcntl(pipe.readEnd, F_SETFL, O_NONBLOCK) == 0)
        return true;
    const int failure = errno;
    closePipe(pipe);
    errno = failure;
    return false;
}

} // namespace

bool takeChildPipes(ChildPipes &pipes)
{
    {
        QMutexLocker locker(&sparesLock);
        if (spareCount > 0) {
            pipes = spares[--spareCount];
            return true;
        }
    }
    if (makePipe(pipes.output) && makePipe(pipes.error))
        return true;
    const int failure = errno;
    closeChildPipes(pipes);
    errno = failure;
    return false;
}

void keepChildPipes(ChildPipes &pipes)
{
    {
        QMutexLocker locker(&sparesLock);
        if (spareCount < sparesKept) {
            spares[spareCount++] = pipes;
            pipes = ChildPipes();
            return;
        }
    }
    closeChildPipes(pipes);
}

void closeChildPipes(ChildPipes &pipes)
{
    closePipe(pipes.output);
    closePipe(pipes.error);
}
