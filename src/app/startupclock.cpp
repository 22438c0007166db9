#include "app/startupclock.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>

void markStartupStep(const char *step)
{
    static const bool wanted = qEnvironmentVariableIsSet("UPGRADE_STARTUP_CLOCK");
    if (!wanted)
        return;
    // steady_clock is CLOCK_MONOTONIC on Linux, the clock Python's time.monotonic reads.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "startup-clock %s %.6f\n", step, seconds);
    std::fflush(stderr);
}
