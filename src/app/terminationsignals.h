#pragma once

class QCoreApplication;

// Ctrl+C in a terminal (SIGINT) and SIGTERM from the desktop session end the event loop
// like closing the window does, so that the shutdown sequence runs and the work
// directory is removed. Only the first signal is caught: a second one ends the process
// at once, also while start-up or shutdown is blocked outside the event loop.
// Does nothing on platforms without POSIX signals.
void quitEventLoopOnTerminationSignals(QCoreApplication &app);

// Whether a termination signal has arrived. Safe to ask from any thread; a dfu-util run
// on the GUI thread asks it, since the event loop cannot react while that run blocks.
bool terminationRequested();
