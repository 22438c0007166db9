# The Windows build runs, under Wine, the test programs that need neither a Unix shell
# nor the Linux bootloader emulator.
add_subdirectory(device)
add_subdirectory(dfu)
add_subdirectory(gui)
add_subdirectory(log)
add_subdirectory(flow)

# The end-to-end tests under Wine run the Windows program against the emulated bootloader:
# kelvora-upgrade-tool-test.exe is the shipped program in all but the dfu-util.exe it carries.
add_subdirectory(stm32-dfu-emulator)
set(UPGRADE_TEST_DFU_UTIL_PROGRAM "" CACHE FILEPATH
    "dfu-util.exe carried by kelvora-upgrade-tool-test; empty: the one linked against the emulated bootloader")
if(UPGRADE_TEST_DFU_UTIL_PROGRAM)
    add_dfu_util_resource(upgrade_test_dfu_util ${UPGRADE_TEST_DFU_UTIL_PROGRAM})
else()
    add_dfu_util_resource(upgrade_test_dfu_util dfu-util-emulated-usb)
endif()
get_target_property(program_sources kelvora-upgrade-tool SOURCES)
get_target_property(program_folder kelvora-upgrade-tool SOURCE_DIR)
list(TRANSFORM program_sources PREPEND ${program_folder}/ REGEX "^[^/]")
add_executable(kelvora-upgrade-tool-test ${program_sources})
target_link_libraries(kelvora-upgrade-tool-test PRIVATE upgrade_core upgrade_warnings)
set_target_properties(kelvora-upgrade-tool-test PROPERTIES WIN32_EXECUTABLE ON)
add_dependencies(kelvora-upgrade-tool-test windows_resource_inputs)
carry_dfu_util(kelvora-upgrade-tool-test upgrade_test_dfu_util)
