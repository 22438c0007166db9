// The least a listing can cost the thread that starts it: vfork and execve of dfu-util
// with its output on two pipes, made once and used by every child as the tool does, a
// wait on the child's process descriptor, the reap, the reads and a pause, on the one
// thread of a small program. The benchmark sets the worker thread's time per listing
// beside this one's.
//   bare-lister DFU-UTIL PAUSE-MS
#define _GNU_SOURCE
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

// The pipe's other end stays open here, so the read ends at an empty pipe, not at its end.
static void readAll(int fd)
{
    char buffer[65536];
    while (read(fd, buffer, sizeof buffer) > 0) {}
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s DFU-UTIL PAUSE-MS\n", argv[0]);
        return 2;
    }
    char *const arguments[] = {argv[1], "-d", "0483", "-l", NULL};
    const long pauseMs = atol(argv[2]);
    const struct timespec pause = {pauseMs / 1000, pauseMs % 1000 * 1000000L};
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || fcntl(out[0], F_SETFL, O_NONBLOCK) != 0
        || fcntl(err[0], F_SETFL, O_NONBLOCK) != 0)
        return 1;
    for (int listing = 0;; ++listing) {
        const pid_t pid = vfork();
        if (pid == 0) {
            dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, 0);
            execve(arguments[0], arguments, environ);
            _exit(127);
        }
        if (pid < 0)
            return 1;
        // Without a process descriptor (a kernel before 5.3) the reap alone waits.
        const int end = (int)syscall(SYS_pidfd_open, pid, 0);
        if (end >= 0) {
            struct pollfd ended = {end, POLLIN, 0};
            poll(&ended, 1, -1);
            close(end);
        }
        waitpid(pid, NULL, 0);
        readAll(out[0]);
        readAll(err[0]);
        // One line only, to place this run in the cadence: one for each listing would add
        // a write that the measured thread does not make.
        if (listing == 0) {
            puts("listed");
            fflush(stdout);
        }
        nanosleep(&pause, NULL);
    }
}
