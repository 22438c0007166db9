# Cross-builds the Windows program with Debian's MinGW-w64 (64-bit, posix threads, which the
# cross-built Qt needs too). UPGRADE_WINDOWS_DEPS is the folder that tools/windows/build-deps.sh
# prints: it holds the cross-built Qt under qt/ and dfu-util under dfu-util/.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_host x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_host}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_host}-windres)

# Try-compiles run without the cache; hand the folder on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES UPGRADE_WINDOWS_DEPS)

if(UPGRADE_WINDOWS_DEPS)
    set(CMAKE_FIND_ROOT_PATH ${UPGRADE_WINDOWS_DEPS}/qt /usr/${mingw_host})
endif()
# Programs (moc, rcc, the generators) run on the build machine; libraries and CMake
# packages come from the Windows side only. Files may come from both: the brand fonts are
# the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
