#pragma once

#include "mappedfile.h"

#include <cstdint>
#include <string>

class StateDirectory;

// The memory behind one alternate setting.
struct MemoryRegion
{
    std::string name;
    uint32_t base = 0;
    uint32_t size = 0;
    bool erasable = false;
    bool writable = false;
    unsigned char *bytes = nullptr;

    bool contains(uint32_t address, uint32_t length) const;
};

// Internal flash (alternate setting 0) and OTP area (2) live in the state directory;
// the option bytes (1) and the device feature word (3) are fixed and read-only.
class BootloaderMemory
{
public:
    explicit BootloaderMemory(const StateDirectory &state);

    // False when flash.bin or otp.bin is missing or has the wrong size.
    bool valid() const { return mapped; }
    const MemoryRegion *region(int alternateSetting) const;

    // The STM32F4 sector (4 x 16 KiB, 64 KiB, 7 x 128 KiB) holding a flash address.
    bool flashSector(uint32_t address, uint32_t &start, uint32_t &size) const;

private:
    MappedFile flashFile;
    MappedFile otpFile;
    unsigned char optionBytes[16];
    unsigned char featureBytes[4];
    MemoryRegion regions[4];
    bool mapped = false;
};
