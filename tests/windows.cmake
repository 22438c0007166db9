# The Windows build runs, under Wine, the test programs that need neither a Unix shell
# nor the Linux bootloader emulator.
add_subdirectory(device)
add_subdirectory(dfu)
add_subdirectory(gui)
add_subdirectory(log)
add_subdirectory(flow)
