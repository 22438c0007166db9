#pragma once

#include <cstdint>
#include <string>

// The emulated device's state directory, read afresh at every question so that a test
// can plug, unplug or flip a fault switch while dfu-util runs.
class StateDirectory
{
public:
    // The directory named by the environment; not valid when the variable is unset.
    static StateDirectory fromEnvironment();

    bool valid() const { return !root.empty(); }
    std::string path(const char *name) const;

    bool exists(const char *name) const;
    std::string readText(const char *name) const;
    // Writes through a temporary file and a rename, so a reader never sees half a file.
    void writeText(const char *name, const std::string &text) const;
    void remove(const char *name) const;
    long readNumber(const char *name, long fallback) const;

    // The plugged file's content, or empty while the device is off the bus.
    std::string presentToken() const;
    std::string serial() const;
    void leaveBus(long returnAfterMs) const;

    // Counts a block against a switch holding a number of blocks; true when this block
    // used up the last one (the switch is then removed).
    bool countDown(const char *name) const;

    void recordError(const std::string &text) const;

    static int64_t nowMs();

private:
    explicit StateDirectory(std::string root);

    std::string root;
};
