#pragma once

#include "bootloadermemory.h"
#include "statedirectory.h"

#include <cstdint>
#include <string>

// The DFU interface of the STM32 system bootloader with ST's DfuSe extensions: DNLOAD
// block 0 carries a command (set address, erase, mass erase), blocks from 2 on carry data
// at the address pointer. It refuses, stalls and records whatever a strict reading of
// the protocol does not allow, so that a wrong command line shows up as an error.
class DfuseBootloader
{
public:
    explicit DfuseBootloader(const StateDirectory &state);

    bool valid() const { return memory.valid(); }
    // True once the device has reset itself or lost its cable.
    bool leftBus() const { return gone; }

    int selectAlternate(int alternateSetting);
    // A class request to the DFU interface: the number of bytes moved or a libusb error.
    int request(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, unsigned char *data,
                uint16_t length);

private:
    int download(uint16_t block, const unsigned char *data, uint16_t length);
    int command(const unsigned char *data, uint16_t length);
    int write(uint16_t block, const unsigned char *data, uint16_t length);
    int upload(uint16_t block, unsigned char *data, uint16_t length);
    int getStatus(unsigned char *data, uint16_t length);
    int clearStatus();
    int abort();

    uint32_t blockAddress(uint16_t block) const;
    void unplugWhenCountedDown(const char *countName);
    bool inState(std::initializer_list<uint8_t> states) const;
    int refuse(const std::string &reason, uint8_t errorStatus);
    int stall(uint8_t errorStatus);
    void loadState();
    void saveState() const;

    const StateDirectory state;
    BootloaderMemory memory;
    int alternate = 0;
    uint8_t dfuState;
    uint8_t status;
    uint32_t addressPointer;
    long busyMs = 0;
    int64_t busyUntil = 0;
    bool gone = false;
};
