#include "bootloadermemory.h"

#include "statedirectory.h"
#include "statefiles.h"

namespace {

const uint32_t flashBase = 0x08000000;

} // namespace

bool MemoryRegion::contains(uint32_t address, uint32_t length) const
{
    return address >= base && uint64_t(address) + length <= uint64_t(base) + size;
}

BootloaderMemory::BootloaderMemory(const StateDirectory &state)
    // Read protection level 0, no write protection, as a new part leaves the factory.
    : optionBytes{0xEC, 0xAA, 0xFF, 0xFF, 0x13, 0x55, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0x00, 0xF0, 0xFF, 0xFF}
    , featureBytes{0, 0, 0, 0}
{
    mapped = flashFile.map(state.path(statefiles::flash), statefiles::flashSize)
             && otpFile.map(state.path(statefiles::otp), statefiles::otpSize);
    regions[0] = {"Internal Flash", flashBase, statefiles::flashSize, true, true, flashFile.data()};
    regions[1] = {"Option Bytes", 0x1FFFC000, sizeof optionBytes, false, false, optionBytes};
    regions[2] = {"OTP Memory", 0x1FFF7800, statefiles::otpSize, false, true, otpFile.data()};
    regions[3] = {"Device Feature", 0xFFFF0000, sizeof featureBytes, false, false, featureBytes};
}

const MemoryRegion *BootloaderMemory::region(int alternateSetting) const
{
    if (alternateSetting < 0 || alternateSetting >= 4)
        return nullptr;
    return &regions[alternateSetting];
}

bool BootloaderMemory::flashSector(uint32_t address, uint32_t &start, uint32_t &size) const
{
    if (!regions[0].contains(address, 1))
        return false;
    const uint32_t offset = address - flashBase;
    if (offset < 64 * 1024) {
        size = 16 * 1024;
        start = flashBase + offset / size * size;
    } else if (offset < 128 * 1024) {
        size = 64 * 1024;
        start = flashBase + 64 * 1024;
    } else {
        size = 128 * 1024;
        start = flashBase + offset / size * size;
    }
    return true;
}
