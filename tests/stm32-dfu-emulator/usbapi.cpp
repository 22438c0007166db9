// The libusb-1.0 functions that Debian's dfu-util imports, answered by an emulated
// STM32 system bootloader instead of the USB stack. Only these symbols are exported.
#include "descriptors.h"
#include "devicetiming.h"
#include "dfusebootloader.h"
#include "statedirectory.h"
#include "statefiles.h"

#include <libusb.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// Answers libusb calls from marker files in a state directory and from an emulated bootloader, so
// a test can plug, unplug, lock or wedge the device by changing files while the client runs.
// Control goes from listing to opening, claiming interface 0 and then control transfers, which
// answer descriptor reads here and hand DFU requests to the bootloader owned by the handle. A
// device object remembers the presence token it was listed under; calls that need the device
// compare that with the current token, so a replugged device has to be listed and opened again.
// Requests the emulation does not support are recorded as errors in the state directory and
// reported as a pipe error.
struct libusb_context
{
};

// The bootloader under test, or the second device that only shows on the bus.
struct libusb_device
{
    int references = 1;
    bool second = false;
    std::string enumeration; // which plugging-in this object was listed in
};

struct libusb_device_handle
{
    libusb_device *device = nullptr;
    // -1 means that nothing is claimed; a successful claim stores 0, the only interface there is.
    int claimedInterface = -1;
    // Stays null for the second device, so code must test it before passing on a request.
    std::unique_ptr<DfuseBootloader> bootloader;
};

namespace {

const uint8_t busNumber = 1;

// Unset, empty and exactly "0" mean off; any other text, even "no", turns tracing on.
bool tracing()
{
    const char *value = std::getenv(statefiles::traceVariable);
    return value && *value && std::strcmp(value, "0") != 0;
}

// An empty result means absent. The second device has a constant token, so unplugging and
// replugging it between two calls goes unnoticed, unlike a changed token of the first.
std::string currentEnumeration(const StateDirectory &state, bool second)
{
    if (second)
        return state.exists(statefiles::secondDevice) ? "second" : "";
    return state.presentToken();
}

bool stillThere(const libusb_device *device)
{
    // Comparing tokens, not mere presence, keeps an object listed before a replug stale after the
    // device is back under a new token.
    const std::string now = currentEnumeration(StateDirectory::fromEnvironment(), device->second);
    return !now.empty() && now == device->enumeration;
}

bool handleUsable(const libusb_device_handle *handle)
{
    // The bootloader can leave the bus by itself while the state directory still shows the old
    // token, so both have to be asked.
    return stillThere(handle->device) && !(handle->bootloader && handle->bootloader->leftBus());
}

std::string serialOf(const libusb_device *device)
{
    const StateDirectory state = StateDirectory::fromEnvironment();
    // The second device's marker file doubles as the store of its serial number.
    return device->second ? state.readText(statefiles::secondDevice) : state.serial();
}

// libusb's answer to opening a device the user may not open: on Linux a missing
// permission, on Windows a device without the WinUSB driver.
#ifdef _WIN32
const int notAccessibleError = LIBUSB_ERROR_NOT_SUPPORTED;
#else
const int notAccessibleError = LIBUSB_ERROR_ACCESS;
#endif

int errorByName(const std::string &name, int fallback)
{
    // The codes are negative, so the loop counts down from -1 to -99; the unassigned ones in
    // between only give the unknown text. "LIBUSB_ERROR_BUSY" yields -6, while "LIBUSB_SUCCESS"
    // lies outside the range and yields the fallback.
    for (int code = LIBUSB_ERROR_IO; code >= LIBUSB_ERROR_OTHER; --code) {
        if (name == libusb_error_name(code))
            return code;
    }
    return fallback;
}

// A wedged device: the transfer neither completes nor fails while the switch is on.
void waitWhileWedged()
{
    // The directory is looked up again on each pass, so clearing the switch from another process
    // is noticed after about 50 ms. There is no time limit: the transfer's timeout argument is
    // ignored.
    while (StateDirectory::fromEnvironment().exists(statefiles::stopsAnswering))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

int refuse(const std::string &reason)
{
    // libusb reports a stalled control request as a pipe error, which carries no reason; the
    // recorded text keeps it for the test.
    StateDirectory::fromEnvironment().recordError(reason);
    return LIBUSB_ERROR_PIPE;
}

int copyOut(const std::vector<uint8_t> &bytes, unsigned char *data, uint16_t length)
{
    // A shorter request is cut, not refused: asking for 9 bytes of a longer configuration
    // descriptor returns its first 9, which is how a host learns the total length.
    const size_t count = std::min<size_t>(bytes.size(), length);
    std::memcpy(data, bytes.data(), count);
    return int(count);
}

int getDescriptor(const libusb_device_handle *handle, uint16_t value, unsigned char *data, uint16_t length)
{
    // The high byte holds the type and the low byte the index: 0x0302 asks for type 3, a string,
    // with index 2.
    const int type = value >> 8;
    const int index = value & 0xFF;
    std::vector<uint8_t> bytes;
    if (type == LIBUSB_DT_DEVICE && index == 0)
        bytes = descriptors::deviceDescriptor();
    else if (type == LIBUSB_DT_CONFIG && index == 0)
        bytes = descriptors::configDescriptor();
    else if (type == LIBUSB_DT_STRING)
        bytes = descriptors::stringDescriptor(index, serialOf(handle->device));
    // Empty bytes stand for a descriptor that does not exist; copying them out would return 0,
    // which looks like a successful read.
    if (bytes.empty())
        return refuse("GET_DESCRIPTOR of type " + std::to_string(type) + " index " + std::to_string(index)
                      + ", which the device does not have");
    return copyOut(bytes, data, length);
}

} // namespace

extern "C" {

int libusb_init(libusb_context **context)
{
    // libusb allows a null pointer here to choose its default context. No call in this emulation
    // reads the context, so none has to be made then.
    if (context)
        *context = new libusb_context;
    return LIBUSB_SUCCESS;
}

void libusb_exit(libusb_context *context)
{
    delete context;
}

int libusb_set_option(libusb_context *, enum libusb_option, ...)
{
    return LIBUSB_SUCCESS;
}

const struct libusb_version *libusb_get_version(void)
{
    static const libusb_version version = {1, 0, 26, 0, "", "stm32-dfu-emulator"};
    return &version;
}

const char *libusb_error_name(int code)
{
    switch (code) {
    case LIBUSB_SUCCESS:
        return "LIBUSB_SUCCESS";
    case LIBUSB_ERROR_IO:
        return "LIBUSB_ERROR_IO";
    case LIBUSB_ERROR_INVALID_PARAM:
        return "LIBUSB_ERROR_INVALID_PARAM";
    case LIBUSB_ERROR_ACCESS:
        return "LIBUSB_ERROR_ACCESS";
    case LIBUSB_ERROR_NO_DEVICE:
        return "LIBUSB_ERROR_NO_DEVICE";
    case LIBUSB_ERROR_NOT_FOUND:
        return "LIBUSB_ERROR_NOT_FOUND";
    case LIBUSB_ERROR_BUSY:
        return "LIBUSB_ERROR_BUSY";
    case LIBUSB_ERROR_TIMEOUT:
        return "LIBUSB_ERROR_TIMEOUT";
    case LIBUSB_ERROR_OVERFLOW:
        return "LIBUSB_ERROR_OVERFLOW";
    case LIBUSB_ERROR_PIPE:
        return "LIBUSB_ERROR_PIPE";
    case LIBUSB_ERROR_INTERRUPTED:
        return "LIBUSB_ERROR_INTERRUPTED";
    case LIBUSB_ERROR_NO_MEM:
        return "LIBUSB_ERROR_NO_MEM";
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return "LIBUSB_ERROR_NOT_SUPPORTED";
    case LIBUSB_ERROR_OTHER:
        return "LIBUSB_ERROR_OTHER";
    default:
        return "**UNKNOWN**";
    }
}

ssize_t libusb_get_device_list(libusb_context *, libusb_device ***list)
{
    const StateDirectory state = StateDirectory::fromEnvironment();
    std::vector<libusb_device *> devices;
    // The first device always precedes the second. With neither present the caller still gets an
    // array, holding just the closing null, and a count of 0.
    for (bool second : {false, true}) {
        const std::string enumeration = currentEnumeration(state, second);
        if (enumeration.empty())
            continue;
        auto *device = new libusb_device;
        device->second = second;
        device->enumeration = enumeration;
        devices.push_back(device);
    }
    *list = new libusb_device *[devices.size() + 1];
    std::copy(devices.begin(), devices.end(), *list);
    (*list)[devices.size()] = nullptr;
    return ssize_t(devices.size());
}

void libusb_free_device_list(libusb_device **list, int unrefDevices)
{
    if (!list)
        return;
    // This drops the reference each object was created with. An opened device goes from 2 to 1 and
    // lives on until its handle is closed; an unopened one is deleted.
    if (unrefDevices) {
        for (libusb_device **device = list; *device; ++device)
            libusb_unref_device(*device);
    }
    delete[] list;
}

libusb_device *libusb_ref_device(libusb_device *device)
{
    ++device->references;
    return device;
}

void libusb_unref_device(libusb_device *device)
{
    if (device && --device->references == 0)
        delete device;
}

int libusb_get_device_descriptor(libusb_device *, struct libusb_device_descriptor *descriptor)
{
    // Both devices give the same descriptor; their address, port and serial number tell them
    // apart.
    descriptors::decodeDeviceDescriptor(descriptors::deviceDescriptor(), descriptor);
    return LIBUSB_SUCCESS;
}

int libusb_get_config_descriptor(libusb_device *, uint8_t index, struct libusb_config_descriptor **config)
{
    if (index != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    *config = descriptors::decodeConfigDescriptor(descriptors::configDescriptor());
    return LIBUSB_SUCCESS;
}

void libusb_free_config_descriptor(struct libusb_config_descriptor *config)
{
    descriptors::freeConfigDescriptor(config);
}

uint8_t libusb_get_bus_number(libusb_device *)
{
    return busNumber;
}

uint8_t libusb_get_device_address(libusb_device *device)
{
    return device->second ? 8 : 7;
}

int libusb_get_port_numbers(libusb_device *device, uint8_t *ports, int length)
{
    if (length < 1)
        return LIBUSB_ERROR_OVERFLOW;
    // A single port number means a device plugged straight into the root hub: with bus 1, the
    // paths are 1-2 and, for the second device, 1-3.
    ports[0] = device->second ? 3 : 2;
    return 1;
}

int libusb_open(libusb_device *device, libusb_device_handle **handle)
{
    const StateDirectory state = StateDirectory::fromEnvironment();
    if (!stillThere(device))
        return LIBUSB_ERROR_NO_DEVICE;
    // Checked after presence, so a device that is gone reports that even while access is denied.
    // The file's text may name the error to return; an unknown name gives the platform's usual
    // one.
    if (state.exists(statefiles::noAccess))
        return errorByName(state.readText(statefiles::noAccess), notAccessibleError);
    auto opened = std::make_unique<libusb_device_handle>();
    if (!device->second) {
        opened->bootloader = std::make_unique<DfuseBootloader>(state);
        if (!opened->bootloader->valid()) {
            state.recordError("the state directory lacks a flash or OTP image of the right size");
            return LIBUSB_ERROR_IO;
        }
    }
    // The reference is taken only after the last check, so a failed open leaves the device's count
    // and the caller's handle pointer untouched.
    opened->device = libusb_ref_device(device);
    *handle = opened.release();
    return LIBUSB_SUCCESS;
}

void libusb_close(libusb_device_handle *handle)
{
    if (!handle)
        return;
    // Must come before the handle is deleted, as the pointer is read from it. It may delete the
    // device if the list was freed earlier.
    libusb_unref_device(handle->device);
    delete handle;
}

int libusb_claim_interface(libusb_device_handle *handle, int interfaceNumber)
{
    if (!handleUsable(handle))
        return LIBUSB_ERROR_NO_DEVICE;
    if (interfaceNumber != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    handle->claimedInterface = interfaceNumber;
    return LIBUSB_SUCCESS;
}

int libusb_release_interface(libusb_device_handle *handle, int interfaceNumber)
{
    if (interfaceNumber != handle->claimedInterface)
        return LIBUSB_ERROR_NOT_FOUND;
    // The claim is dropped even if the device has gone; the caller then still gets the no-device
    // error.
    handle->claimedInterface = -1;
    return handleUsable(handle) ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_DEVICE;
}

int libusb_set_interface_alt_setting(libusb_device_handle *handle, int interfaceNumber, int alternateSetting)
{
    if (!handleUsable(handle))
        return LIBUSB_ERROR_NO_DEVICE;
    if (interfaceNumber != handle->claimedInterface)
        return LIBUSB_ERROR_NOT_FOUND;
    if (!handle->bootloader)
        return refuse("SET_INTERFACE on the second device, which is there only to be listed");
    return handle->bootloader->selectAlternate(alternateSetting);
}

int libusb_reset_device(libusb_device_handle *handle)
{
    // For a reset, libusb uses the not-found error to say that the device must be found and opened
    // again, hence not the no-device error used elsewhere.
    if (!handleUsable(handle))
        return LIBUSB_ERROR_NOT_FOUND;
    return refuse("USB reset of the bootloader is not emulated");
}

int libusb_control_transfer(libusb_device_handle *handle, uint8_t requestType, uint8_t request, uint16_t value,
                            uint16_t index, unsigned char *data, uint16_t length, unsigned int)
{
    if (tracing())
        std::fprintf(stderr, "stm32-dfu-emulator: request %02x %02x %04x %04x %u\n", requestType, request, value, index,
                     length);
    waitWhileWedged();
    if (!handleUsable(handle))
        return LIBUSB_ERROR_NO_DEVICE;
    DeviceTiming(StateDirectory::fromEnvironment()).paceTransfer(length);
    if (requestType == (LIBUSB_ENDPOINT_IN | LIBUSB_REQUEST_TYPE_STANDARD | LIBUSB_RECIPIENT_DEVICE)
        && request == LIBUSB_REQUEST_GET_DESCRIPTOR)
        return getDescriptor(handle, value, data, length);
    const int typeAndRecipient = requestType & ~LIBUSB_ENDPOINT_IN;
    if (typeAndRecipient != (LIBUSB_REQUEST_TYPE_CLASS | LIBUSB_RECIPIENT_INTERFACE))
        return refuse("standard or vendor request " + std::to_string(request) + " (type " + std::to_string(requestType)
                      + ")");
    if (!handle->bootloader)
        return refuse("DFU request to the second device, which is there only to be listed");
    if (handle->claimedInterface != 0)
        return refuse("DFU request before the interface was claimed");
    return handle->bootloader->request(requestType, request, value, index, data, length);
}

} // extern "C"
