#pragma once

#include <QString>

// Finds out before the application object exists whether Qt can open a window with these
// arguments and this environment; Qt itself would end with an abort and a generic advice
// to reinstall.
class PlatformCheck
{
public:
    PlatformCheck(int argc, char **argv);
    ~PlatformCheck();

    PlatformCheck(const PlatformCheck &) = delete;
    PlatformCheck &operator=(const PlatformCheck &) = delete;

    // The cause, empty when a window can be opened: the platform plugin that is missing or
    // cannot be loaded, or the X display that cannot be reached.
    QString problem() const { return cause; }

    // Closes the connection the check made to the X display. Call it once Qt has its own:
    // closing the last client's connection resets an X server without a session (Xvfb),
    // and Qt connecting meanwhile would be refused.
    void release();

private:
    QString cause;
    void *display = nullptr;
    void (*disconnect)(void *) = nullptr;
};
