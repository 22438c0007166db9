#include "app/terminationsignals.h"

#include <QCoreApplication>

#include <atomic>

namespace {

// Lock-free, so that the signal handler may set it.
std::atomic<bool> terminationSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace

bool terminationRequested()
{
    return terminationSignalled.load();
}

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only do async-signal-safe work: it notes the request, writes one byte
// into a socket whose other end the event loop watches, and hands both signals back to
// their default action.
int signalSocket[2] = {-1, -1};

void restoreDefaultAction(int signal)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void onTerminationSignal(int)
{
    terminationSignalled.store(true);
    restoreDefaultAction(SIGINT);
    restoreDefaultAction(SIGTERM);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &byte, 1);
}

} // namespace

void quitEventLoopOnTerminationSignals(QCoreApplication &app)
{
    if (signalSocket[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSocket) != 0)
        return;

    auto *notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app]() {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(signalSocket[1], &byte, 1);
        app.quit();
    });

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

#else

void quitEventLoopOnTerminationSignals(QCoreApplication &) {}

#endif
