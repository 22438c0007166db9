#!/usr/bin/env bash
# Installs what is missing, builds, and then either starts the tool or runs every test.
#   tools/dev.sh run [extra options]   start the tool on the simulator with its demo device
#   tools/dev.sh test-quick            check the C++ layout, build and run the unit tests only
#                                      (in-process, seconds)
#   tools/dev.sh format-check          fail on any C++ file that clang-format would change
#   tools/dev.sh format                let clang-format lay out every C++ file (.clang-format)
#   tools/dev.sh test                  build everything and run the whole test suite: the Linux
#                                      tests, then the Windows tests (test-windows below)
#   tools/dev.sh package               build the Debian package build-release/kelvora-upgrade-tool_*.deb
#   tools/dev.sh windows               cross-build the Windows program into build-windows/ and zip
#                                      the folder it runs from (the first run builds Qt: ~40 min)
#   tools/dev.sh test-windows          that, then its tests and a start-up check under Wine
#   tools/dev.sh test-signing          only the signing test of test-windows (after a windows build)
#   tools/dev.sh release               build only what ships: the .deb, the zip and the installer
#   tools/dev.sh reproduce             build the .deb, the zip and the installer twice, from two
#                                      fresh clones, and fail unless they are bit-identical
# JOBS sets how many compile jobs run at once (the number of cores by default).
set -euo pipefail
# What it installs and packs gets the same modes whatever the caller's umask.
umask 022

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export JOBS=$jobs
# Every time stamp in what the build ships (see CMakeLists.txt); the zip needs it here too.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

packages=(
    cmake g++ make pkg-config
    qtbase5-dev qtbase5-dev-tools qttools5-dev-tools fonts-noto-cjk fonttools
    dfu-util fonts-inter libusb-1.0-0-dev libx11-dev libfontconfig-dev desktop-file-utils
    xvfb xauth xdotool x11-utils imagemagick
    dbus dbus-daemon at-spi2-core python3-pyatspi python3-dbusmock
    dpkg-dev file lintian appstream man-db clang-format
)
reproduce_packages=(git faketime diffoscope-minimal)
# The test command builds the fuzz targets with clang and links libFuzzer's runtime.
fuzz_packages=(clang libclang-rt-dev)

windows_build="$root/build-windows"
windows_packages=(
    g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev libqt5svg5-dev zip unzip nsis fonts-dejavu-core
    fonts-noto-cjk osslsigncode openssl
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
    local missing=()
    for package in "${packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

configure_and_build() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$dir" -j "$jobs"
}

run_tool() {
    configure_and_build "$build"
    # A fresh demo device every time: installed firmware older than the carried one.
    "$root/simulator/dfu-util_simulator.sh" --dfu-util-command setup_prepared_config old_firmware
    exec "$build/src/kelvora-upgrade-tool" --use-simulator "$@"
}

# Every C++ file of ours; the fuzz inputs are bytes, not code.
cpp_files() {
    git -C "$root" ls-files -z -- '*.cpp' '*.h' ':!:tests/fuzz/corpus/*'
}

format_check() {
    (cd "$root" && cpp_files | xargs -0 clang-format --dry-run --Werror)
}

run_tests() {
    # The decoders once more under AddressSanitizer and UndefinedBehaviorSanitizer, with
    # every stored fuzz input replayed.
    cmake -S "$root" -B "$build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUPGRADE_SANITIZE=ON
    cmake --build "$build-asan" -j "$jobs" --target device_tests fuzz_targets
    (cd "$build-asan/tests/device" && ctest --output-on-failure)
    (cd "$build-asan/tests/fuzz" && ctest --output-on-failure)
    # gcc accepts code that clang refuses, so the fuzzing build is made with clang here and
    # every target runs briefly from its corpus.
    JOBS=$jobs "$root/tools/fuzz.sh" all 3

    configure_and_build "$build"
    (cd "$build" && ctest --output-on-failure)
}

# The cross-built Qt, libusb and dfu-util (the folder build-deps.sh prints); build_windows
# sets it.
windows_deps=
windows_deps_job=

# On a new machine the Windows dependencies take most of the whole test run. Their build
# starts at once, at the lowest priority, beside the Linux build and tests, which spend much of
# their time waiting on program runs; build_windows then waits for it.
start_windows_deps() {
    mkdir -p "$windows_build"
    echo "Building the Windows dependencies in the background (log: $windows_build/deps.log)"
    setsid nice -n 19 "$root/tools/windows/build-deps.sh" >"$windows_build/deps.path" \
        2>"$windows_build/deps.log" &
    windows_deps_job=$!
    trap stop_windows_deps EXIT
}

stop_windows_deps() {
    [ -n "$windows_deps_job" ] && kill -- "-$windows_deps_job" 2>/dev/null
    return 0
}

find_windows_deps() {
    if [ -z "$windows_deps_job" ]; then
        windows_deps=$("$root/tools/windows/build-deps.sh")
        return
    fi
    if ! wait "$windows_deps_job"; then
        windows_deps_job=
        cat "$windows_build/deps.log" >&2
        exit 1
    fi
    windows_deps_job=
    windows_deps=$(cat "$windows_build/deps.path")
}

# The Debian package, from the files it holds only, in a build of its own: the program of
# build/ names the source tree's simulator folder, which would make the package depend on
# where the source lies.
release_build="$root/build-release"
build_deb() {
    # cpack would otherwise build every target, the tests too, before it installs.
    cmake -S "$root" -B "$release_build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
        -DUPGRADE_SIMULATOR_DIR:STRING=/usr/share/kelvora-upgrade-tool
    cmake --build "$release_build" -j "$jobs" --target kelvora-upgrade-tool linux_compressed_docs
    (cd "$release_build" && cpack -G DEB)
}

# Targets to build in build-windows/ (all of them by default, with the test programs);
# windows_output names another build folder.
windows_output=$windows_build
build_windows() {
    local target_options=() target
    for target in "$@"; do target_options+=(--target "$target"); done
    find_windows_deps
    local deps=$windows_deps
    # The generators of the carried files run on this machine: a native build makes them.
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" -j "$jobs" --target firmware-image-generator background-image-generator \
        windows-icon-generator firmware-identity pe-checksum catalogue-tool
    cmake -S "$root" -B "$windows_output" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw-w64-toolchain.cmake" \
        -DUPGRADE_WINDOWS_DEPS="$deps" \
        -DUPGRADE_HOST_TOOLS="$build/windows-host-tools.cmake" \
        -DDFU_UTIL_PROGRAM="$deps/dfu-util/bin/dfu-util.exe" \
        -DUPGRADE_SIMULATOR_DIR:STRING=simulator
    cmake --build "$windows_output" -j "$jobs" "${target_options[@]}"

    local folder="$windows_output/kelvora-upgrade-tool"
    rm -rf "$folder" "$folder.zip"
    cmake --install "$windows_output" --prefix "$folder" >/dev/null
    zip_run_folder
    (cd "$windows_output" && cpack -G NSIS >/dev/null)
    echo "Windows program: $folder (zipped: $folder.zip; installer: $windows_output/kelvora-upgrade-tool-setup.exe)"
}

# The same zip from the same files, whoever builds it when: modes independent of the umask,
# every time the build's time stamp (zip stores local times, hence UTC), members in one
# order, and no extra fields with owners or further times.
zip_run_folder() {
    (
        cd "$windows_output"
        chmod -R u=rwX,go=rX kelvora-upgrade-tool
        find kelvora-upgrade-tool -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
        find kelvora-upgrade-tool | LC_ALL=C sort | TZ=UTC zip -q -X -@ kelvora-upgrade-tool.zip
    )
}

# The signing, with a throwaway identity: a second build folder signed by it, checked
# against the unsigned build of build-windows/.
test_signing() {
    local signed="$windows_build-signed"
    local identity="$signed-identity"
    "$root/tools/windows/make-test-identity.sh" "$identity"
    (
        export KELVORA_SIGN_PKCS12="$identity/signing.p12" KELVORA_SIGN_PASSWORD_FILE="$identity/password"
        windows_output=$signed
        build_windows kelvora-upgrade-tool
    )
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$root/tools/windows/test-signing.sh" "$windows_build" "$signed" "$identity/ca.pem"
}

test_windows() {
    build_windows
    # The end-to-end tests drive the Windows program from the build machine.
    cmake --build "$build" -j "$jobs" --target test_e2e_windows spdx-check
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
        "$root/tools/windows/test-under-wine.sh" "$windows_build" "$windows_deps" \
        "$build/tests/e2e/screenshots" "$build/tests/e2e/test_e2e_windows" "$build/tests/packaging/spdx-check"
    test_signing
}

case "${1:-}" in
run)
    shift
    install_missing_packages
    run_tool "$@"
    ;;
test)
    install_missing_packages "${windows_packages[@]}" "${fuzz_packages[@]}"
    start_windows_deps
    format_check
    run_tests
    test_windows
    ;;
format-check)
    install_missing_packages
    format_check
    ;;
format)
    install_missing_packages
    (cd "$root" && cpp_files | xargs -0 clang-format -i)
    ;;
test-quick)
    install_missing_packages
    format_check
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" -j "$jobs" --target unit_tests
    (cd "$build" && ctest --output-on-failure -L unit)
    ;;
package)
    install_missing_packages
    build_deb
    ;;
test-signing)
    install_missing_packages "${windows_packages[@]}"
    test_signing
    ;;
release)
    install_missing_packages "${windows_packages[@]}"
    build_deb
    build_windows kelvora-upgrade-tool
    ;;
windows)
    install_missing_packages "${windows_packages[@]}"
    build_windows
    ;;
test-windows)
    install_missing_packages "${windows_packages[@]}"
    test_windows
    ;;
reproduce)
    shift
    install_missing_packages "${windows_packages[@]}" "${reproduce_packages[@]}"
    "$root/tools/reproduce.sh" "$@"
    ;;
*)
    echo "usage: $0 run [options] | test-quick | format-check | format | test | package | windows | test-windows | test-signing | release | reproduce" >&2
    exit 64
    ;;
esac
