#pragma once

#include <thread>

// On Linux the font database's first use reads the system's font configuration: every
// configuration file and font cache, milliseconds before the brand fonts can be registered.
// Created before the application object, this reads it on a thread of its own meanwhile,
// while the application object waits for the display. Elsewhere it does nothing.
class FontConfigurationPreload
{
public:
    FontConfigurationPreload();
    ~FontConfigurationPreload();
    FontConfigurationPreload(const FontConfigurationPreload &) = delete;
    FontConfigurationPreload &operator=(const FontConfigurationPreload &) = delete;

    // Returns once the configuration has been read.
    void wait();

private:
    std::thread reader;
};
