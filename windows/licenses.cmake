# The licences folder of the Windows run folder: every shipped part's copyright file and
# licence texts, and where its complete source is (the Debian source package of the version
# it was built from). tools/windows/build-deps.sh kept the cross-built packages' notices.
set(licenses_gen ${CMAKE_CURRENT_BINARY_DIR}/licenses)
set(cross_built_notices ${UPGRADE_WINDOWS_DEPS}/notices)

function(cross_built_source_version package variable)
    set(file ${cross_built_notices}/${package}/debian-source-version)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "The notices of ${package} are missing in ${cross_built_notices}; "
                            "run tools/windows/build-deps.sh")
    endif()
    file(STRINGS ${file} version LIMIT_COUNT 1)
    set(${variable} ${version} PARENT_SCOPE)
endfunction()

function(owning_package file variable)
    get_filename_component(real ${file} REALPATH)
    execute_process(COMMAND dpkg-query --search ${real} OUTPUT_VARIABLE owner ERROR_QUIET)
    string(REGEX REPLACE ":.*" "" owner "${owner}")
    if(NOT owner)
        message(FATAL_ERROR "No Debian package holds ${real}")
    endif()
    set(${variable} ${owner} PARENT_SCOPE)
endfunction()

# "${source:Package} ${source:Version}" and the like, of an installed package.
function(package_field package format variable)
    execute_process(COMMAND dpkg-query --show --showformat=${format} ${package}
                    OUTPUT_VARIABLE value ERROR_QUIET)
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()

function(runtime_file name variable)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${variable} ${path} PARENT_SCOPE)
endfunction()

cross_built_source_version(qtbase-opensource-src QT_SOURCE_VERSION)
cross_built_source_version(dfu-util DFU_UTIL_SOURCE_VERSION)
cross_built_source_version(libusb-1.0 LIBUSB_SOURCE_VERSION)

owning_package(${BRAND_FONT_REGULAR} fonts_package)
runtime_file(libstdc++-6.dll libstdcxx)
owning_package(${libstdcxx} gcc_runtime_package)
runtime_file(libwinpthread-1.dll winpthread)
owning_package(${winpthread} winpthread_package)
package_field(${fonts_package} "\${source:Version}" FONTS_SOURCE_VERSION)
package_field(${gcc_runtime_package} "\${source:Package}" GCC_RUNTIME_SOURCE_PACKAGE)
package_field(${gcc_runtime_package} "\${source:Version}" GCC_RUNTIME_SOURCE_VERSION)
package_field(${winpthread_package} "\${source:Package}" WINPTHREAD_SOURCE_PACKAGE)
package_field(${winpthread_package} "\${source:Version}" WINPTHREAD_SOURCE_VERSION)
# Debian's cross compiler is built from the source of its native GCC package, which the
# runtime package names as built-using.
package_field(${gcc_runtime_package} "\${Built-Using}" built_using)
if(NOT built_using MATCHES "^([^ ,]+) \\(= ([^)]+)\\)")
    message(FATAL_ERROR "${gcc_runtime_package} names no GCC source it was built from")
endif()
set(GCC_SOURCE_PACKAGE ${CMAKE_MATCH_1})
set(GCC_SOURCE_VERSION ${CMAKE_MATCH_2})

configure_file(licenses/README.txt.in ${licenses_gen}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${licenses_gen}/README.txt DESTINATION licenses)
foreach(package qtbase-opensource-src dfu-util libusb-1.0)
    file(GLOB notices LIST_DIRECTORIES false ${cross_built_notices}/${package}/*)
    # Qt's documentation licence and its commercial terms concern nothing shipped.
    list(FILTER notices EXCLUDE REGEX "/(debian-source-version|LICENSE\\.FDL|LICENSE\\.QT-LICENSE-AGREEMENT)$")
    install(FILES ${notices} DESTINATION licenses/${package})
endforeach()
install(FILES /usr/share/doc/${fonts_package}/copyright DESTINATION licenses/fonts-inter)
install(FILES /usr/share/doc/${gcc_runtime_package}/copyright DESTINATION licenses/${GCC_RUNTIME_SOURCE_PACKAGE})
install(FILES /usr/share/doc/${winpthread_package}/copyright DESTINATION licenses/${WINPTHREAD_SOURCE_PACKAGE})
# The copyright files name these licence texts by Debian's paths, which Windows lacks.
install(FILES /usr/share/common-licenses/GPL-2 /usr/share/common-licenses/GPL-3
              /usr/share/common-licenses/LGPL-2.1 /usr/share/common-licenses/Apache-2.0
        DESTINATION licenses/common-licenses)

# The same parts as the list of what ships (spdx_install_document in CMakeLists.txt).
spdx_component(program NAME kelvora-upgrade-tool VERSION ${PROJECT_VERSION}
               SUPPLIER "Organization: Kelvora" LICENSE LicenseRef-proprietary)
spdx_component(qt NAME "Qt (qtbase)" VERSION ${QT_SOURCE_VERSION} SOURCE qtbase-opensource-src
               SUPPLIER "Organization: Debian" ORIGINATOR "Organization: The Qt Company"
               LICENSE LGPL-3.0-only
               FILES "^(Qt5[A-Za-z]+\\.dll|(platforms|styles|imageformats)/.*|licenses/qtbase-opensource-src/.*)$")
spdx_component(dfu-util NAME dfu-util VERSION ${DFU_UTIL_SOURCE_VERSION} SOURCE dfu-util
               SUPPLIER "Organization: Debian" ORIGINATOR "Organization: dfu-util developers"
               LICENSE GPL-2.0-or-later FILES "^licenses/dfu-util/" INSIDE program)
spdx_component(libusb NAME libusb VERSION ${LIBUSB_SOURCE_VERSION} SOURCE libusb-1.0
               SUPPLIER "Organization: Debian" ORIGINATOR "Organization: libusb project"
               LICENSE LGPL-2.1-or-later FILES "^licenses/libusb-1.0/" INSIDE dfu-util)
spdx_component(fonts-inter NAME Inter VERSION ${FONTS_SOURCE_VERSION} SOURCE fonts-inter
               SUPPLIER "Organization: Debian" ORIGINATOR "Person: Rasmus Andersson"
               LICENSE OFL-1.1 FILES "^licenses/fonts-inter/" INSIDE program)
spdx_component(gcc-runtime NAME "GCC runtime" VERSION ${GCC_RUNTIME_SOURCE_VERSION}
               SOURCE ${GCC_RUNTIME_SOURCE_PACKAGE}
               SUPPLIER "Organization: Debian" ORIGINATOR "Organization: Free Software Foundation"
               LICENSE "GPL-3.0-or-later WITH GCC-exception-3.1"
               FILES "^(libgcc_s_seh-1\\.dll|libstdc\\+\\+-6\\.dll|licenses/${GCC_RUNTIME_SOURCE_PACKAGE}/.*)$")
spdx_component(mingw-w64 NAME "MinGW-w64 runtime" VERSION ${WINPTHREAD_SOURCE_VERSION}
               SOURCE ${WINPTHREAD_SOURCE_PACKAGE}
               SUPPLIER "Organization: Debian" ORIGINATOR "Organization: MinGW-w64 project"
               LICENSE "MIT AND BSD-3-Clause"
               FILES "^(libwinpthread-1\\.dll|licenses/${WINPTHREAD_SOURCE_PACKAGE}/.*)$")
