#include "dfu/childprocess.h"

#include "dfu/childpipes.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QVector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int chunkBytes = 64 * 1024;
// Once the child has ended, what is left in a pipe is read up to this much; a grandchild
// that kept the pipe open and prints on cannot hold the run.
constexpr int drainChunks = 16;
// Without a process descriptor (a kernel before 5.3) the end of the child is looked for this often.
constexpr int reapCheckMs = 10;

void closeDescriptor(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

struct ChildSetup
{
    const char *path;
    char *const *argv;
    int output;
    int error;
    int highestDescriptor;
};

int highestDescriptor()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 65536)
        return 65535;
    return int(limit.rlim_cur) - 1;
}

// Runs in the child of vfork, on the parent's stack and memory: only async-signal-safe calls.
[[noreturn]] void execChild(const ChildSetup &setup, volatile int *failure)
{
    // Nothing is written to the child; one that reads anyway finds the end at once.
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing > STDIN_FILENO) {
        ::dup2(nothing, STDIN_FILENO);
        ::close(nothing);
    }
    ::dup2(setup.output, STDOUT_FILENO);
    ::dup2(setup.error, STDERR_FILENO);
    // Whatever the tool holds without close-on-exec (a lock file, a socket) stays with it.
    if (::close_range(STDERR_FILENO + 1, ~0U, 0) != 0) {
        for (int fd = STDERR_FILENO + 1; fd <= setup.highestDescriptor; ++fd)
            ::close(fd);
    }
    // The tool's handlers must not run here once signals are let through again; as QProcess
    // does, the child also gets the default action of SIGPIPE, which Qt ignores.
    struct sigaction action
    {
    };
    for (int signal = 1; signal < NSIG; ++signal) {
        if (::sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_DFL)
            continue;
        if (action.sa_handler != SIG_IGN || signal == SIGPIPE) {
            action.sa_handler = SIG_DFL;
            ::sigaction(signal, &action, nullptr);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(setup.path, setup.argv, environ);
    *failure = errno;
    ::_exit(127);
}

// vfork rather than posix_spawn: glibc maps and unmaps a stack for every spawned child,
// and in a process with several threads each unmapping interrupts the other cores. The
// child shares the parent's memory until execve, so a failed execve leaves its errno in
// `failure` and the child is reaped here. Returns -1 with `failure` set when no program runs.
pid_t startChild(const ChildSetup &setup, int *failure)
{
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    volatile int execFailure = 0;
    const pid_t pid = ::vfork();
    if (pid == 0)
        execChild(setup, &execFailure);
    const int vforkFailure = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0) {
        *failure = vforkFailure;
        return -1;
    }
    if (execFailure != 0) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        *failure = execFailure;
        return -1;
    }
    return pid;
}

struct Channel
{
    ChildPipe pipe;
    // The last read found the pipe empty.
    bool emptied = false;
    QByteArray arrived;

    // False once the pipe can no longer be read.
    bool readChunk()
    {
        char buffer[chunkBytes];
        const ssize_t got = ::read(pipe.readEnd, buffer, sizeof buffer);
        const int failure = got < 0 ? errno : 0;
        emptied = failure == EAGAIN;
        if (got > 0)
            arrived.append(buffer, int(got));
        if (got > 0 || failure == EAGAIN || failure == EINTR)
            return true;
        closeDescriptor(pipe.readEnd);
        return false;
    }

    void drain()
    {
        for (int i = 0; i < drainChunks && pipe.readEnd >= 0; ++i) {
            const int before = arrived.size();
            if (!readChunk() || arrived.size() == before)
                return;
        }
    }

    QByteArray take()
    {
        QByteArray bytes;
        bytes.swap(arrived);
        return bytes;
    }
};

} // namespace

struct ChildProcess::Impl
{
    pid_t pid = -1;
    int pidFd = -1;
    Channel standardOutput;
    Channel standardError;
    bool ended = false;
    bool signalled = false;
    int status = 0;
    QString error;

    ~Impl()
    {
        if (pid > 0 && !ended) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        }
        closeDescriptor(pidFd);
        ChildPipes pipes{standardOutput.pipe, standardError.pipe};
        if (pipesReusable())
            keepChildPipes(pipes);
        else
            closeChildPipes(pipes);
    }

    bool running() const { return pid > 0 && !ended; }

    // Once a child has ended, only a process it left behind could still write into its
    // pipes. Neither dfu-util nor the simulator script leaves one when they end by
    // themselves; a child stopped by a signal may have (a script cut off while its own
    // child runs), and a pipe that did not run dry shows one still writing.
    bool pipesReusable() const
    {
        return ended && !signalled && WIFEXITED(status) && standardOutput.emptied && standardError.emptied;
    }

    void reapIfEnded()
    {
        if (!running())
            return;
        const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
        if (reaped == 0 || (reaped < 0 && errno == EINTR))
            return;
        if (reaped < 0)
            status = SIGKILL; // reaped elsewhere: an abnormal end as far as this run knows
        ended = true;
        standardOutput.drain();
        standardError.drain();
    }

    // Waits for the end of the child only, at most `ms` (forever when negative).
    void pollEnd(int ms)
    {
        if (pidFd < 0) {
            ::usleep(useconds_t(qBound(0, ms < 0 ? reapCheckMs : ms, reapCheckMs)) * 1000);
            return;
        }
        pollfd end{pidFd, POLLIN, 0};
        ::poll(&end, 1, ms);
    }
};

ChildProcess::ChildProcess()
    : impl(std::make_unique<Impl>())
{}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::start(const QString &program, const QStringList &arguments)
{
    ChildPipes pipes;
    if (!takeChildPipes(pipes)) {
        impl->error = QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    impl->standardOutput.pipe = pipes.output;
    impl->standardError.pipe = pipes.error;

    const QByteArray path = QFile::encodeName(program);
    QVector<QByteArray> words{path};
    for (const QString &argument : arguments)
        words.append(argument.toLocal8Bit());
    QVector<char *> argv;
    for (QByteArray &word : words)
        argv.append(word.data());
    argv.append(nullptr);

    // Only a kernel without close_range needs it; the tool never changes its own limit.
    static const int highest = highestDescriptor();
    const ChildSetup setup{path.constData(), argv.data(), pipes.output.writeEnd, pipes.error.writeEnd, highest};
    int failure = 0;
    const pid_t pid = startChild(setup, &failure);
    if (pid < 0) {
        impl->error = QStringLiteral("execvp: ") + QString::fromLocal8Bit(std::strerror(failure));
        return false;
    }
    impl->pid = pid;
    // glibc 2.36 declares pidfd_open without C linkage, so the call is made directly.
    impl->pidFd = int(::syscall(SYS_pidfd_open, pid, 0));
    return true;
}

QString ChildProcess::errorString() const
{
    return impl->error;
}

bool ChildProcess::isRunning() const
{
    return impl->running();
}

void ChildProcess::waitForActivity(int ms)
{
    if (!impl->running())
        return;
    Channel *channels[2] = {&impl->standardOutput, &impl->standardError};
    pollfd watched[3];
    Channel *watchedChannel[3] = {};
    nfds_t count = 0;
    for (Channel *channel : channels) {
        if (channel->pipe.readEnd >= 0) {
            watchedChannel[count] = channel;
            watched[count++] = {channel->pipe.readEnd, POLLIN, 0};
        }
    }
    if (impl->pidFd >= 0)
        watched[count++] = {impl->pidFd, POLLIN, 0};
    const int timeout = impl->pidFd >= 0 ? ms : qMin(ms, reapCheckMs);
    if (::poll(watched, count, timeout) > 0) {
        for (nfds_t i = 0; i < count; ++i) {
            if (watchedChannel[i] && watched[i].revents != 0)
                watchedChannel[i]->readChunk();
        }
    }
    impl->reapIfEnded();
}

void ChildProcess::waitForEnd(int ms)
{
    if (!impl->running())
        return;
    impl->pollEnd(ms);
    impl->reapIfEnded();
    if (impl->running()) {
        impl->standardOutput.drain();
        impl->standardError.drain();
    }
}

bool ChildProcess::waitForFinished(int ms)
{
    const QDeadlineTimer deadline = ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms);
    for (;;) {
        impl->reapIfEnded();
        if (!impl->running())
            return impl->pid > 0;
        if (deadline.hasExpired())
            return false;
        impl->pollEnd(deadline.isForever() ? -1 : int(deadline.remainingTime()));
    }
}

void ChildProcess::terminate()
{
    if (!impl->running())
        return;
    impl->signalled = true;
    ::kill(impl->pid, SIGTERM);
}

void ChildProcess::kill()
{
    if (!impl->running())
        return;
    impl->signalled = true;
    ::kill(impl->pid, SIGKILL);
}

QByteArray ChildProcess::takeStandardOutput()
{
    return impl->standardOutput.take();
}

QByteArray ChildProcess::takeStandardError()
{
    return impl->standardError.take();
}

QProcess::ExitStatus ChildProcess::exitStatus() const
{
    return impl->ended && !WIFEXITED(impl->status) ? QProcess::CrashExit : QProcess::NormalExit;
}

int ChildProcess::exitCode() const
{
    return impl->ended && WIFEXITED(impl->status) ? WEXITSTATUS(impl->status) : 0;
}
