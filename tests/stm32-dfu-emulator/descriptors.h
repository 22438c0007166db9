#pragma once

#include <libusb.h>

#include <cstdint>
#include <string>
#include <vector>

// The USB descriptors of the STM32F4 system bootloader (release 0x2200), as raw bytes
// the way the device sends them, and decoded into libusb's structures.
namespace descriptors {

constexpr uint16_t vendorId = 0x0483;
constexpr uint16_t productId = 0xdf11;
constexpr int alternateSettingCount = 4;
constexpr int transferSize = 2048;

std::vector<uint8_t> deviceDescriptor();
std::vector<uint8_t> configDescriptor();
// Empty for an index the device has no string for.
std::vector<uint8_t> stringDescriptor(int index, const std::string &serial);

void decodeDeviceDescriptor(const std::vector<uint8_t> &bytes, libusb_device_descriptor *descriptor);
// Splits a whole configuration into interfaces and alternate settings; a descriptor of
// another type goes to the extra bytes of the alternate setting before it.
libusb_config_descriptor *decodeConfigDescriptor(const std::vector<uint8_t> &bytes);
void freeConfigDescriptor(libusb_config_descriptor *config);

} // namespace descriptors
