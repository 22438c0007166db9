#pragma once

class QCoreApplication;

// Ends the program in order when the desktop session ends, as closing its window does.
// Windows ends the process as soon as its windows have answered the session's end
// (WM_ENDSESSION), so there the shutdown runs inside that answer and the program exits
// from it. Elsewhere the session's end arrives as a termination signal
// (terminationsignals.h) and this does nothing.
void shutDownWithSession(QCoreApplication &app, void (*shutDown)());
