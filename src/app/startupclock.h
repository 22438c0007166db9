#pragma once

// Marks the steps of start-up on the monotonic clock, for bench/measure.py: with the
// environment variable UPGRADE_STARTUP_CLOCK set, each mark writes one line
// "startup-clock STEP SECONDS" to standard error, SECONDS read from CLOCK_MONOTONIC so
// that the line compares with the moment the benchmark started the program. Without the
// variable a mark does nothing, and nothing reaches the log.
void markStartupStep(const char *step);
