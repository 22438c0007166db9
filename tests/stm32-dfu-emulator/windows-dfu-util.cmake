# dfu-util.exe for the Windows end-to-end tests: the same dfu-util source and configuration as
# the shipped one (kept by tools/windows/build-deps.sh), linked statically against the
# emulator instead of libusb. The shipped program never carries it.
set(dfu_util_source ${UPGRADE_WINDOWS_DEPS}/dfu-util/source)
set(libusb_include ${UPGRADE_WINDOWS_DEPS}/libusb/include/libusb-1.0)
if(NOT EXISTS ${dfu_util_source}/config.h OR NOT EXISTS ${libusb_include}/libusb.h)
    message(FATAL_ERROR "The emulated bootloader's dfu-util.exe is built from the dfu-util source and the "
                        "libusb header in UPGRADE_WINDOWS_DEPS; run tools/windows/build-deps.sh")
endif()

add_library(stm32_dfu_emulator STATIC ${emulator_sources})
target_include_directories(stm32_dfu_emulator PUBLIC ${libusb_include})
target_link_libraries(stm32_dfu_emulator PRIVATE upgrade_warnings)
set_target_properties(stm32_dfu_emulator PROPERTIES AUTOMOC OFF)

# The sources of dfu-util 0.11's dfu-util program (its src/Makefile.am).
add_executable(dfu-util-emulated-usb
    ${dfu_util_source}/main.c
    ${dfu_util_source}/dfu_load.c
    ${dfu_util_source}/dfu_util.c
    ${dfu_util_source}/dfuse.c
    ${dfu_util_source}/dfuse_mem.c
    ${dfu_util_source}/dfu.c
    ${dfu_util_source}/dfu_file.c
    ${dfu_util_source}/quirks.c)
target_compile_definitions(dfu-util-emulated-usb PRIVATE HAVE_CONFIG_H)
target_include_directories(dfu-util-emulated-usb PRIVATE ${dfu_util_source})
target_link_libraries(dfu-util-emulated-usb PRIVATE stm32_dfu_emulator)
# Like the shipped one: no DLL of the MinGW runtime needed.
target_link_options(dfu-util-emulated-usb PRIVATE -static)
set_target_properties(dfu-util-emulated-usb PROPERTIES
    AUTOMOC OFF
    OUTPUT_NAME dfu-util
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/bin)
