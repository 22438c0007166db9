#include "devicetiming.h"

#include "statedirectory.h"
#include "statefiles.h"

#include <chrono>
#include <thread>

namespace {

// STM32F405/407 datasheet (DS8626), table "Flash memory programming", typical values
// at x32 parallelism.
const long erase16KiBMs = 250;
const long erase64KiBMs = 550;
const long erase128KiBMs = 1000;
const long massEraseTypMs = 8000;
const long wordProgramUs = 16;

// Full speed: 1 ms frames; a control transfer needs at least one frame for its setup and
// status stages, and its data stage moves 64-byte packets, at most 19 of them per frame.
const long frameUs = 1000;
const long packetBytes = 64;
const long packetsPerFrame = 19;

} // namespace

DeviceTiming::DeviceTiming(const StateDirectory &state)
    : realistic(state.exists(statefiles::realisticTiming))
    , fixedEraseMs(state.readNumber(statefiles::eraseMs, -1))
{}

long DeviceTiming::sectorEraseMs(uint32_t sectorSize) const
{
    if (fixedEraseMs >= 0)
        return fixedEraseMs;
    if (!realistic)
        return 0;
    if (sectorSize <= 16 * 1024)
        return erase16KiBMs;
    return sectorSize <= 64 * 1024 ? erase64KiBMs : erase128KiBMs;
}

long DeviceTiming::massEraseMs() const
{
    if (fixedEraseMs >= 0)
        return fixedEraseMs * statefiles::flashSectorCount;
    return realistic ? massEraseTypMs : 0;
}

long DeviceTiming::programMs(uint32_t bytes) const
{
    if (!realistic)
        return 0;
    const long words = (long(bytes) + 3) / 4;
    return (words * wordProgramUs + 999) / 1000;
}

void DeviceTiming::paceTransfer(uint16_t length) const
{
    if (!realistic)
        return;
    const long packets = (long(length) + packetBytes - 1) / packetBytes;
    std::this_thread::sleep_for(std::chrono::microseconds(frameUs + packets * frameUs / packetsPerFrame));
}
