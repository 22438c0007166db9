#pragma once

class QCoreApplication;

// Ctrl+C in a terminal (SIGINT) and SIGTERM from the desktop session end the event loop
// like closing the window does, so that the shutdown sequence runs and the work
// directory is removed. Does nothing on platforms without POSIX signals.
void quitEventLoopOnTerminationSignals(QCoreApplication &app);
