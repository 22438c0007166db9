#pragma once

#include <cstdint>

class StateDirectory;

// How long the emulated bootloader takes for its work. Off by default, so that tests run
// fast; the realistic-timing switch gives the typical figures of an STM32F4 at 2.7 to
// 3.6 V (x32 parallelism) behind a full-speed USB port. The erase-ms switch, when set,
// overrides the erase time of every sector.
class DeviceTiming
{
public:
    explicit DeviceTiming(const StateDirectory &state);

    long sectorEraseMs(uint32_t sectorSize) const;
    long massEraseMs() const;
    long programMs(uint32_t bytes) const;
    // Blocks the caller for as long as one control transfer with `length` data bytes
    // keeps the bus.
    void paceTransfer(uint16_t length) const;

private:
    bool realistic;
    long fixedEraseMs;
};
