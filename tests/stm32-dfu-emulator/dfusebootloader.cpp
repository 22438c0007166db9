#include "dfusebootloader.h"

#include "descriptors.h"
#include "devicetiming.h"
#include "statedirectory.h"
#include "statefiles.h"

#include <libusb.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

namespace {

enum Request : uint8_t { Detach = 0, Dnload = 1, Upload = 2, GetStatus = 3, ClrStatus = 4, GetState = 5, Abort = 6 };

enum State : uint8_t {
    AppIdle = 0,
    AppDetach = 1,
    DfuIdle = 2,
    DnloadSync = 3,
    DnBusy = 4,
    DnloadIdle = 5,
    ManifestSync = 6,
    Manifest = 7,
    ManifestWaitReset = 8,
    UploadIdle = 9,
    DfuError = 10,
};

enum Status : uint8_t {
    Ok = 0x00,
    ErrTarget = 0x01,
    ErrWrite = 0x03,
    ErrCheckErased = 0x05,
    ErrAddress = 0x08,
    ErrStalledPacket = 0x0F,
};

enum Command : uint8_t { GetCommands = 0x00, SetAddress = 0x21, Erase = 0x41, ReadUnprotect = 0x92 };

const char *const stateNames[] = {
    "appIDLE",        "appDETACH",        "dfuIDLE",     "dfuDNLOAD-SYNC",         "dfuDNBUSY",
    "dfuDNLOAD-IDLE", "dfuMANIFEST-SYNC", "dfuMANIFEST", "dfuMANIFEST-WAIT-RESET", "dfuUPLOAD-IDLE",
    "dfuERROR",
};
const char *const requestNames[] = {"DETACH", "DNLOAD", "UPLOAD", "GETSTATUS", "CLRSTATUS", "GETSTATE", "ABORT"};

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

uint32_t littleEndian32(const unsigned char *bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

DfuseBootloader::DfuseBootloader(const StateDirectory &state)
    : state(state)
    , memory(state)
{
    loadState();
    addressPointer = memory.region(0)->base;
}

int DfuseBootloader::selectAlternate(int alternateSetting)
{
    if (!memory.region(alternateSetting))
        return LIBUSB_ERROR_NOT_FOUND;
    alternate = alternateSetting;
    addressPointer = memory.region(alternate)->base;
    return LIBUSB_SUCCESS;
}

int DfuseBootloader::request(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, unsigned char *data,
                             uint16_t length)
{
    const bool in = requestType & LIBUSB_ENDPOINT_IN;
    const std::string name = request <= Abort ? requestNames[request] : "class request " + std::to_string(request);
    if (index != 0)
        return refuse(name + " to interface " + std::to_string(index), ErrStalledPacket);
    int result;
    if (!in && request == Dnload)
        result = download(value, data, length);
    else if (in && request == Upload)
        result = upload(value, data, length);
    else if (in && request == GetStatus)
        result = getStatus(data, length);
    else if (!in && request == ClrStatus)
        result = clearStatus();
    else if (in && request == GetState && length >= 1) {
        data[0] = dfuState;
        result = 1;
    } else if (!in && request == Abort)
        result = abort();
    else
        result = refuse(std::string(in ? "device-to-host " : "host-to-device ") + name
                            + ", which a bootloader in DFU mode does not take",
                        ErrStalledPacket);
    saveState();
    return result;
}

int DfuseBootloader::download(uint16_t block, const unsigned char *data, uint16_t length)
{
    if (!inState({DfuIdle, DnloadIdle}))
        return refuse("DNLOAD in state " + std::string(stateNames[dfuState]), ErrStalledPacket);
    if (block == 0)
        return command(data, length);
    if (block == 1)
        return refuse("DNLOAD with the reserved block number 1", ErrStalledPacket);
    if (length == 0) {
        // End of download: DfuSe leaves DFU mode and starts the code at the address pointer.
        if (dfuState != DnloadIdle)
            return refuse("zero-length DNLOAD without a download in progress", ErrStalledPacket);
        dfuState = ManifestSync;
        return 0;
    }
    return write(block, data, length);
}

int DfuseBootloader::command(const unsigned char *data, uint16_t length)
{
    const MemoryRegion &region = *memory.region(alternate);
    if (length == 5 && data[0] == SetAddress) {
        const uint32_t address = littleEndian32(data + 1);
        if (!region.contains(address, 1))
            return refuse("set address " + hex(address) + " outside " + region.name, ErrAddress);
        addressPointer = address;
        busyMs = 0;
    } else if (length == 5 && data[0] == Erase) {
        const uint32_t address = littleEndian32(data + 1);
        uint32_t start, size;
        if (!region.erasable || !region.contains(address, 1) || !memory.flashSector(address, start, size))
            return refuse("erase at " + hex(address) + " outside erasable " + region.name, ErrAddress);
        std::memset(region.bytes + (start - region.base), 0xFF, size);
        busyMs = DeviceTiming(state).sectorEraseMs(size);
    } else if (length == 1 && data[0] == Erase) {
        if (!region.erasable)
            return refuse("mass erase of " + region.name, ErrTarget);
        std::memset(region.bytes, 0xFF, region.size);
        busyMs = DeviceTiming(state).massEraseMs();
    } else if (length == 1 && data[0] == ReadUnprotect) {
        return refuse("read unprotect is not emulated", ErrTarget);
    } else {
        return refuse("unknown DfuSe command of " + std::to_string(length) + " bytes starting with "
                          + std::to_string(length ? data[0] : 0),
                      ErrStalledPacket);
    }
    dfuState = DnloadSync;
    return length;
}

int DfuseBootloader::write(uint16_t block, const unsigned char *data, uint16_t length)
{
    const MemoryRegion &region = *memory.region(alternate);
    const uint32_t address = blockAddress(block);
    if (length > descriptors::transferSize)
        return refuse("DNLOAD of " + std::to_string(length) + " bytes, more than the transfer size", ErrStalledPacket);
    if (!region.writable || !region.contains(address, length))
        return refuse("write of " + std::to_string(length) + " bytes at " + hex(address) + " outside writable "
                          + region.name,
                      ErrAddress);
    unsigned char *target = region.bytes + (address - region.base);
    for (uint16_t i = 0; i < length; ++i) {
        if (target[i] != 0xFF)
            return refuse("write to unerased byte at " + hex(address + i), ErrCheckErased);
    }
    std::memcpy(target, data, length);
    busyMs = DeviceTiming(state).programMs(length);
    dfuState = DnloadSync;
    unplugWhenCountedDown(statefiles::unplugAfterDownloadBlocks);
    return length;
}

int DfuseBootloader::upload(uint16_t block, unsigned char *data, uint16_t length)
{
    if (!inState({DfuIdle, UploadIdle}))
        return refuse("UPLOAD in state " + std::string(stateNames[dfuState]), ErrStalledPacket);
    if (block == 0) {
        const unsigned char commands[] = {GetCommands, SetAddress, Erase, ReadUnprotect};
        const uint16_t count = std::min<uint16_t>(length, sizeof commands);
        std::memcpy(data, commands, count);
        dfuState = UploadIdle;
        return count;
    }
    if (block == 1)
        return refuse("UPLOAD with the reserved block number 1", ErrStalledPacket);
    const MemoryRegion &region = *memory.region(alternate);
    const uint32_t address = blockAddress(block);
    if (length > descriptors::transferSize || !region.contains(address, length))
        return refuse("read of " + std::to_string(length) + " bytes at " + hex(address) + " outside " + region.name,
                      ErrAddress);
    if (alternate == 2 && state.exists(statefiles::otpStalls))
        return stall(ErrStalledPacket);
    std::memcpy(data, region.bytes + (address - region.base), length);
    dfuState = UploadIdle;
    unplugWhenCountedDown(statefiles::unplugAfterUploadBlocks);
    return length;
}

int DfuseBootloader::getStatus(unsigned char *data, uint16_t length)
{
    if (length < 6)
        return refuse("GETSTATUS of " + std::to_string(length) + " bytes", ErrStalledPacket);
    long pollMs = 0;
    if (dfuState == DnloadSync) {
        dfuState = DnBusy;
        pollMs = busyMs;
        busyUntil = StateDirectory::nowMs() + busyMs;
    } else if (dfuState == DnBusy) {
        // A busy device does not answer; the request waits as on the wire.
        const int64_t left = busyUntil - StateDirectory::nowMs();
        if (left > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(left));
        dfuState = DnloadIdle;
    } else if (dfuState == ManifestSync) {
        dfuState = Manifest;
    }
    data[0] = status;
    data[1] = uint8_t(pollMs & 0xFF);
    data[2] = uint8_t((pollMs >> 8) & 0xFF);
    data[3] = uint8_t((pollMs >> 16) & 0xFF);
    data[4] = dfuState;
    data[5] = 0;
    if (dfuState == Manifest) {
        state.leaveBus(state.readNumber(statefiles::replugDelayMs, statefiles::defaultReplugDelayMs));
        gone = true;
    }
    return 6;
}

int DfuseBootloader::clearStatus()
{
    if (dfuState != DfuError)
        return refuse("CLRSTATUS in state " + std::string(stateNames[dfuState]), ErrStalledPacket);
    dfuState = DfuIdle;
    status = Ok;
    return 0;
}

int DfuseBootloader::abort()
{
    if (!inState({DfuIdle, DnloadSync, DnloadIdle, ManifestSync, UploadIdle}))
        return refuse("ABORT in state " + std::string(stateNames[dfuState]), ErrStalledPacket);
    dfuState = DfuIdle;
    return 0;
}

// Data blocks are numbered from 2, each one transfer size on from the address pointer.
uint32_t DfuseBootloader::blockAddress(uint16_t block) const
{
    return addressPointer + uint32_t(block - 2) * descriptors::transferSize;
}

// The cable is pulled once the named count of blocks has been moved.
void DfuseBootloader::unplugWhenCountedDown(const char *countName)
{
    if (state.countDown(countName)) {
        state.leaveBus(-1);
        gone = true;
    }
}

bool DfuseBootloader::inState(std::initializer_list<uint8_t> states) const
{
    for (uint8_t s : states) {
        if (s == dfuState)
            return true;
    }
    return false;
}

int DfuseBootloader::refuse(const std::string &reason, uint8_t errorStatus)
{
    state.recordError(reason);
    return stall(errorStatus);
}

int DfuseBootloader::stall(uint8_t errorStatus)
{
    dfuState = DfuError;
    status = errorStatus;
    return LIBUSB_ERROR_PIPE;
}

void DfuseBootloader::loadState()
{
    dfuState = DfuIdle;
    status = Ok;
    std::istringstream saved(state.readText(statefiles::dfuState));
    unsigned savedState, savedStatus;
    if (saved >> savedState >> savedStatus && savedState <= DfuError) {
        dfuState = uint8_t(savedState);
        status = uint8_t(savedStatus);
    }
}

void DfuseBootloader::saveState() const
{
    if (!gone)
        state.writeText(statefiles::dfuState, std::to_string(dfuState) + " " + std::to_string(status) + "\n");
}
