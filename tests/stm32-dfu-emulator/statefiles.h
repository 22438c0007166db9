#pragma once

// The files of an emulated bootloader's state directory, shared by the emulator library
// and the Qt side that prepares and inspects it. A switch is on while its file exists;
// numbers and times are decimal text.
namespace statefiles {

constexpr const char *directoryVariable = "STM32_DFU_EMULATOR_STATE";
constexpr const char *traceVariable = "STM32_DFU_EMULATOR_TRACE";

constexpr const char *serial = "serial";
// Present while the device is plugged in. Holds the time (ms since the epoch) from which
// it shows on the bus; a new time means a new enumeration, which makes open handles stale.
constexpr const char *plugged = "plugged";
constexpr const char *flash = "flash.bin";
constexpr const char *otp = "otp.bin";
// DFU state and status that survive between dfu-util runs, as a real device keeps them.
constexpr const char *dfuState = "dfu-state";
// One line per request that a real bootloader would refuse or that dfu-util never sends.
constexpr const char *errors = "errors";

constexpr const char *otpStalls = "otp-stalls";
constexpr const char *unplugAfterDownloadBlocks = "unplug-after-download-blocks";
constexpr const char *unplugAfterUploadBlocks = "unplug-after-upload-blocks";
constexpr const char *eraseMs = "erase-ms";
constexpr const char *realisticTiming = "realistic-timing";
constexpr const char *replugDelayMs = "replug-delay-ms";
constexpr const char *secondDevice = "second-device";
// Holds the libusb error name that opening the device fails with; empty: the platform's
// answer for a device the user may not open (see usbapi.cpp).
constexpr const char *noAccess = "no-access";
// While present, every control transfer waits for an answer that does not come.
constexpr const char *stopsAnswering = "stops-answering";

constexpr int flashSize = 1024 * 1024;
constexpr int flashSectorCount = 12;
constexpr int otpSize = 512 + 16; // 16 blocks of 32 bytes, then one lock byte per block
constexpr int defaultReplugDelayMs = 2000;

} // namespace statefiles
