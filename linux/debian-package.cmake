# "cpack -G DEB" in the build folder (tools/dev.sh package) turns the installation into a
# Debian package. CPack rather than dpkg-buildpackage: it packs the build that was just
# made and tested, takes the version from the project, and needs no debian/ folder in
# the source tree nor a second build.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

# The changelog names the package version; a release bumps both together.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^kelvora-upgrade-tool \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "linux/debian/changelog does not start with an entry for version ${PROJECT_VERSION}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvora-upgrade-tool)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${UPGRADE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware upgrade tool for Kelvora USB products")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Installs the firmware it carries on a Kelvora battery-powered USB product whose\n"
    "STM32 microcontroller was started in its DFU bootloader, and verifies it by\n"
    "reading it back. Every USB operation runs the dfu-util that the program\n"
    "carries. A simulator mode runs the whole upgrade without a device.\n"
    "\n"
    "The package includes a udev rule that gives the user at the screen access\n"
    "to the bootloader (USB 0483:df11).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from dpkg-shlibdeps, run over the program and the dfu-util it carries
# together (see the file named here), so that each library is listed once.
get_target_property(program_dir kelvora-upgrade-tool BINARY_DIR)
set(CPACK_KELVORA_PROGRAM ${program_dir}/kelvora-upgrade-tool)
get_filename_component(CPACK_KELVORA_CARRIED_DFU_UTIL ${DFU_UTIL_PROGRAM} REALPATH)
set(CPACK_KELVORA_SOURCE_DATE_EPOCH ${UPGRADE_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package-depends.cmake)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/postinst
    ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
