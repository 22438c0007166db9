#include "descriptors.h"

#include <algorithm>

namespace descriptors {

namespace {

const char *const manufacturer = "STMicroelectronics";
const char *const product = "STM32  BOOTLOADER";
const char *const alternateNames[alternateSettingCount] = {
    "@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg",
    "@Option Bytes  /0x1FFFC000/01*016 e",
    "@OTP Memory /0x1FFF7800/01*512 e,01*016 e",
    "@Device Feature/0xFFFF0000/01*004 e",
};
const int firstAlternateNameIndex = 4;

uint8_t low(unsigned value)
{
    return uint8_t(value & 0xFF);
}
uint8_t high(unsigned value)
{
    return uint8_t((value >> 8) & 0xFF);
}
uint16_t word(const std::vector<uint8_t> &bytes, size_t offset)
{
    return uint16_t(bytes[offset] | (bytes[offset + 1] << 8));
}

std::vector<uint8_t> utf16String(const std::string &text)
{
    std::vector<uint8_t> bytes = {uint8_t(2 + 2 * text.size()), LIBUSB_DT_STRING};
    for (char c : text) {
        bytes.push_back(uint8_t(c));
        bytes.push_back(0);
    }
    return bytes;
}

libusb_interface_descriptor decodeInterface(const uint8_t *bytes)
{
    libusb_interface_descriptor alt = {};
    alt.bLength = bytes[0];
    alt.bDescriptorType = bytes[1];
    alt.bInterfaceNumber = bytes[2];
    alt.bAlternateSetting = bytes[3];
    alt.bNumEndpoints = bytes[4];
    alt.bInterfaceClass = bytes[5];
    alt.bInterfaceSubClass = bytes[6];
    alt.bInterfaceProtocol = bytes[7];
    alt.iInterface = bytes[8];
    return alt;
}

void appendExtra(const unsigned char *&extra, int &length, const uint8_t *bytes, int count)
{
    auto *joined = new unsigned char[size_t(length + count)];
    std::copy(extra, extra + length, joined);
    std::copy(bytes, bytes + count, joined + length);
    delete[] extra;
    extra = joined;
    length += count;
}

} // namespace

std::vector<uint8_t> deviceDescriptor()
{
    return {18,
            LIBUSB_DT_DEVICE,
            low(0x0100),
            high(0x0100),
            0,
            0,
            0,
            64,
            low(vendorId),
            high(vendorId),
            low(productId),
            high(productId),
            low(0x2200),
            high(0x2200),
            1,
            2,
            3,
            1};
}

std::vector<uint8_t> configDescriptor()
{
    // Detach time-out 255 ms, transfer size 2048, DFU version 1.1a; can download and
    // upload, will detach, not manifestation tolerant.
    const std::vector<uint8_t> functional = {9,    0x21, 0x0B, 0xFF, 0x00, low(transferSize), high(transferSize),
                                             0x1A, 0x01};
    std::vector<uint8_t> bytes = {9, LIBUSB_DT_CONFIG, 0, 0, 1, 1, 0, 0xC0, 50};
    for (int alt = 0; alt < alternateSettingCount; ++alt) {
        const std::vector<uint8_t> interface = {
            9, LIBUSB_DT_INTERFACE, 0, uint8_t(alt), 0, 0xFE, 1, 2, uint8_t(firstAlternateNameIndex + alt)};
        bytes.insert(bytes.end(), interface.begin(), interface.end());
    }
    bytes.insert(bytes.end(), functional.begin(), functional.end());
    bytes[2] = low(unsigned(bytes.size()));
    bytes[3] = high(unsigned(bytes.size()));
    return bytes;
}

std::vector<uint8_t> stringDescriptor(int index, const std::string &serial)
{
    switch (index) {
    case 0:
        return {4, LIBUSB_DT_STRING, low(0x0409), high(0x0409)};
    case 1:
        return utf16String(manufacturer);
    case 2:
        return utf16String(product);
    case 3:
        return utf16String(serial);
    default:
        if (index >= firstAlternateNameIndex && index < firstAlternateNameIndex + alternateSettingCount)
            return utf16String(alternateNames[index - firstAlternateNameIndex]);
        return {};
    }
}

void decodeDeviceDescriptor(const std::vector<uint8_t> &bytes, libusb_device_descriptor *d)
{
    d->bLength = bytes[0];
    d->bDescriptorType = bytes[1];
    d->bcdUSB = word(bytes, 2);
    d->bDeviceClass = bytes[4];
    d->bDeviceSubClass = bytes[5];
    d->bDeviceProtocol = bytes[6];
    d->bMaxPacketSize0 = bytes[7];
    d->idVendor = word(bytes, 8);
    d->idProduct = word(bytes, 10);
    d->bcdDevice = word(bytes, 12);
    d->iManufacturer = bytes[14];
    d->iProduct = bytes[15];
    d->iSerialNumber = bytes[16];
    d->bNumConfigurations = bytes[17];
}

libusb_config_descriptor *decodeConfigDescriptor(const std::vector<uint8_t> &bytes)
{
    auto *config = new libusb_config_descriptor();
    config->bLength = bytes[0];
    config->bDescriptorType = bytes[1];
    config->wTotalLength = word(bytes, 2);
    config->bNumInterfaces = bytes[4];
    config->bConfigurationValue = bytes[5];
    config->iConfiguration = bytes[6];
    config->bmAttributes = bytes[7];
    config->MaxPower = bytes[8];

    std::vector<std::vector<libusb_interface_descriptor>> interfaces(config->bNumInterfaces);
    libusb_interface_descriptor *current = nullptr;
    for (size_t offset = bytes[0]; offset + 2 <= bytes.size() && bytes[offset] >= 2; offset += bytes[offset]) {
        const uint8_t *descriptor = &bytes[offset];
        if (descriptor[1] == LIBUSB_DT_INTERFACE && descriptor[2] < interfaces.size()) {
            interfaces[descriptor[2]].push_back(decodeInterface(descriptor));
            current = &interfaces[descriptor[2]].back();
        } else if (current) {
            appendExtra(current->extra, current->extra_length, descriptor, descriptor[0]);
        } else {
            appendExtra(config->extra, config->extra_length, descriptor, descriptor[0]);
        }
    }

    auto *interfaceArray = new libusb_interface[interfaces.size()];
    for (size_t i = 0; i < interfaces.size(); ++i) {
        auto *alts = new libusb_interface_descriptor[interfaces[i].size()];
        std::copy(interfaces[i].begin(), interfaces[i].end(), alts);
        interfaceArray[i].altsetting = alts;
        interfaceArray[i].num_altsetting = int(interfaces[i].size());
    }
    config->interface = interfaceArray;
    return config;
}

void freeConfigDescriptor(libusb_config_descriptor *config)
{
    if (!config)
        return;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface &interface = config->interface[i];
        for (int a = 0; a < interface.num_altsetting; ++a)
            delete[] interface.altsetting[a].extra;
        delete[] interface.altsetting;
    }
    delete[] config->interface;
    delete[] config->extra;
    delete config;
}

} // namespace descriptors
