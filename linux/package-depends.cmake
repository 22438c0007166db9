# Run by cpack before it packs: the archive members' times, and the package's Depends, from
# dpkg-shlibdeps over the program and the dfu-util it carries. CPack's own dpkg-shlibdeps run
# reads only the files that are installed as such, and dfu-util travels inside the program;
# without its libusb it cannot start, and the tool never works. One run over both lists each
# library once.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

# The archive members' times: the build's one time stamp, whoever runs cpack.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_KELVORA_SOURCE_DATE_EPOCH})

find_program(dpkg_shlibdeps dpkg-shlibdeps)
if(NOT dpkg_shlibdeps)
    message(FATAL_ERROR "dpkg-shlibdeps (Debian package dpkg-dev) is needed for the package's dependencies")
endif()

# dpkg-shlibdeps insists on a debian/control in its working folder; it reads nothing from it here.
set(shlibdeps_dir "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(MAKE_DIRECTORY "${shlibdeps_dir}/debian")
file(WRITE "${shlibdeps_dir}/debian/control" "")
execute_process(
    COMMAND ${dpkg_shlibdeps} -O "${CPACK_KELVORA_PROGRAM}" "${CPACK_KELVORA_CARRIED_DFU_UTIL}"
    WORKING_DIRECTORY "${shlibdeps_dir}"
    OUTPUT_VARIABLE shlibdeps_output
    ERROR_VARIABLE shlibdeps_error
    RESULT_VARIABLE shlibdeps_result
    OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT shlibdeps_result EQUAL 0 OR NOT shlibdeps_output MATCHES "^shlibs:Depends=(.+)$")
    message(FATAL_ERROR "dpkg-shlibdeps failed: ${shlibdeps_error}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
