#!/usr/bin/env bash
# Runs the Windows build under Wine, in the X server the caller started (DISPLAY): first
# the Qt Test programs that need neither a Unix shell nor the Linux bootloader emulator,
# then the program from its zipped run folder, in real-device mode with no device, judged
# by its start-up lines, its window and its clean end; then the end-to-end tests of the test
# build against the emulated bootloader; last what the zip and the installer hold, and the
# language the installer speaks.
#   tools/windows/test-under-wine.sh BUILD_DIR DEPS_DIR SCREENSHOT_DIR E2E_TEST SPDX_CHECK
# BUILD_DIR is the cross build, DEPS_DIR what tools/windows/build-deps.sh printed, E2E_TEST
# the native build's test_e2e_windows, SPDX_CHECK its spdx-check.
# No set -e: every check runs even after one fails, and the failures are collected and
# reported together at the end.
set -uo pipefail

build=$1
deps=$2
screenshots=$3
e2e_test=$4
spdx_check=$5

# shellcheck source=tools/windows/wine-checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-checks.sh"
# shellcheck source=tools/windows/installer-language-checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/installer-language-checks.sh"
use_wine_prefix "$build/wine-prefix"

# The test programs of the Windows build, as CMake lists them.
programs_list="$build/tests/windows-test-programs.txt"
if [ ! -s "$programs_list" ]; then
    echo "No list of test programs: $programs_list (configure the Windows build first)" >&2
    exit 1
fi
mapfile -t test_programs <"$programs_list"
window_title="Kelvora Firmware Upgrade Tool"

prepare_prefix() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Setting up the Wine prefix $WINEPREFIX"
        wineboot --init >/dev/null 2>&1
    fi
    wineserver --wait
}

windows_path() {
    winepath -w "$1" 2>/dev/null
}

# The test programs load Qt and the MinGW runtime from where they were built.
test_dll_path() {
    local runtime
    runtime=$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)
    local pthread
    pthread=$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)
    printf '%s;%s;%s' "$(windows_path "$deps/qt/bin")" "$(windows_path "$(dirname "$runtime")")" \
        "$(windows_path "$(dirname "$pthread")")"
}

# run_under_wine FOLDER PROGRAM RESULT_FILE runs a Qt Test program.
# Wine keeps the caller's QT_* variables from Windows programs (they would be meant for the
# host's Qt) and passes WINEQT_* on as QT_*: the tests' settings go by the latter names.
# Qt Test's standard output does not reach us from Wine: the results go to a file, and the
# exit code is the number of failed cases. The programs start from their own folder, on
# Wine's Z: drive, so that the build paths compiled into them name the same files.
run_under_wine() {
    rm -f "$1/$3"
    (cd "$1" && WINEQT_QPA_PLATFORM=offscreen WINEPATH="$dll_path" \
        WINEQT_PLUGIN_PATH="$(windows_path "$deps/qt/plugins")" WINEQT_QPA_FONTDIR="$font_dir" \
        wine "$2" -o "$3,txt" >/dev/null 2>&1)
}

# Runs one Qt Test program and records its failures.
run_test_program() {
    local program="$build/tests/$1.exe"
    local name
    name=$(basename "$1")
    local folder
    folder=$(dirname "$program")
    local results="$folder/$name-result.txt"
    echo "=== $name (Wine)"
    run_under_wine "$folder" "$program" "$name-result.txt"
    local failures=$?
    # Now and then Wine's CreateProcess fails with an internal error, which nothing of ours
    # gives. Such a run says nothing of the program, so it runs once more, and says so; a
    # failure of the program's own fails again.
    if [ "$failures" -ne 0 ] && grep -q "Process failed to start: Internal error" "$results" 2>/dev/null; then
        tr -d '\r' <"$results"
        echo "=== $name (Wine): Wine could not start a process (internal error); running it once more"
        run_under_wine "$folder" "$program" "$name-result.txt"
        failures=$?
    fi
    if [ -f "$results" ]; then
        tr -d '\r' <"$results"
    else
        echo "$name wrote no result file"
        [ "$failures" -ne 0 ] || failures=1
    fi
    if [ "$failures" -ne 0 ]; then
        failed+=("$name (exit code $failures)")
    fi
}

# A file that is missing or cannot be read holds nothing anyone can vouch for.
not_in_file() {
    [ -f "$2" ] && [ -r "$2" ] || { echo "no such file: $2"; return 1; }
    ! grep -q -a -- "$1" "$2"
}

log_has() {
    grep -qxF -- "$1" "$startup_log"
}

find_window() {
    local tries
    for tries in $(seq 1 120); do
        window=$(xdotool search --onlyvisible --name "^$window_title\$" 2>/dev/null | head -n 1)
        [ -n "$window" ] && return 0
        kill -0 "$program_pid" 2>/dev/null || return 1
        sleep 1
    done
    return 1
}

# As a user would: Alt+F4, which Wine turns into the window's close request. Without a
# window manager that may not arrive; then the same request (WM_CLOSE) from taskkill.
close_window() {
    xdotool windowfocus --sync "$window" key --clearmodifiers alt+F4 2>/dev/null
    if ! wait_for_end 15; then
        echo "Alt+F4 did not close the window; asking through taskkill"
        wine taskkill /im kelvora-upgrade-tool.exe >/dev/null 2>&1
    fi
}

wait_for_end() {
    for _ in $(seq 1 "${1:-60}"); do
        kill -0 "$program_pid" 2>/dev/null || return 0
        sleep 1
    done
    return 1
}

# The program as a user gets it: from the run folder, with no help to find its DLLs.
check_startup() {
    local folder="$build/kelvora-upgrade-tool"
    startup_log="$build/startup-check.log"
    rm -f "$startup_log"
    echo "=== kelvora-upgrade-tool.exe, real device, no device attached (Wine)"
    # A GUI-subsystem program gets no standard error from Wine's own start, only the handles
    # its starter passes on: cmd passes its redirection, and waits for the program to end.
    # Without a console Qt logs to the debugger unless asked for standard error.
    (cd "$folder" && WINEQT_FORCE_STDERR_LOGGING=1 \
        exec wine cmd /c 'kelvora-upgrade-tool.exe 2>..\startup-check.log') >"$build/startup-check-wine.log" 2>&1 &
    program_pid=$!

    window=""
    check "the window shows" find_window
    # dfu-util's path in its start line names the work folder.
    local dfu_util
    dfu_util=$(tr -d '\r' <"$startup_log" | sed -n 's/^Start  "\(.*\)" ("-V")$/\1/p' | head -n 1)
    local work=""
    [ -n "$dfu_util" ] && work=$(dirname "$(winepath -u "$dfu_util" 2>/dev/null)")
    check "the work folder exists while the program runs" test -n "$work" -a -d "$work"
    check "the carried dfu-util.exe was unpacked" test -f "$work/dfu-util.exe"
    check "the carried dfu-util.exe ends its version lines with carriage returns" \
        bash -c "wine '$work/dfu-util.exe' -V 2>/dev/null | grep -q $'\r\$'"
    # The shipped program carries the dfu-util.exe linked against libusb, whose Windows
    # backend names UsbDk, never the test build's, which names the emulator.
    check "the carried dfu-util.exe is linked against libusb" grep -q -a "UsbDk backend" "$work/dfu-util.exe"
    check "the carried dfu-util.exe is not the emulator's" not_in_file stm32-dfu-emulator "$work/dfu-util.exe"
    if [ -n "$window" ]; then
        mkdir -p "$screenshots"
        check "screenshot taken" import -window "$window" "$screenshots/windows-real-device-no-device.png"
        close_window
    fi
    check "the program ends after its window is closed" wait_for_end
    if kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid"
    fi
    wait "$program_pid"
    local code=$?
    check "exit code 0" test "$code" -eq 0
    check "the work folder is removed" test -n "$work" -a ! -e "$work"

    sed -i 's/\r$//' "$startup_log"
    check "run-mode line" log_has "Will use real device (i.e. no option 'use_simulator'.)"
    check "platform line names Windows" log_has "Compiled for platform (OS): windows with 'DEBUG' not defined"
    check "execution test of the carried dfu-util.exe" \
        log_has 'Result of execution test: status was ok and output: "as expected"'
    check "carried firmware read: name" log_has "  Name: Rexa-8"
    check "carried firmware read: revision" log_has "  Rev.: D3"
    check "orderly shutdown" log_has "Waiting 2 s before deleting objects"
    echo "--- start-up lines (from $startup_log):"
    head -n 40 "$startup_log"
}

# The end-to-end tests: the test build, in a copy of the run folder so that it loads the
# shipped DLLs, driven in its real window against the emulated bootloader.
run_end_to_end_tests() {
    local folder="$build/e2e-run"
    echo "=== test_e2e_windows: kelvora-upgrade-tool-test.exe against the emulated bootloader (Wine)"
    rm -rf "$folder"
    cp -r "$build/kelvora-upgrade-tool" "$folder"
    cp "$build/tests/kelvora-upgrade-tool-test.exe" "$folder/"
    # Qt Test's watchdog can time several data rows as one (see tests/e2e/CMakeLists.txt).
    if ! QTEST_FUNCTION_TIMEOUT=850000 KELVORA_WINDOWS_TEST_PROGRAM="$folder/kelvora-upgrade-tool-test.exe" \
        KELVORA_WINDOWS_CARRIED_FIRMWARE="$build/src/resources/firmware.bin" "$e2e_test"; then
        failed+=("test_e2e_windows")
    fi
}

# The notices of every shipped part, in the zip and in the installed folder alike.
licence_files=(
    licenses/README.txt licenses/kelvora-upgrade-tool.spdx.json
    licenses/qtbase-opensource-src/copyright licenses/qtbase-opensource-src/LICENSE.LGPL3
    licenses/dfu-util/copyright licenses/dfu-util/COPYING
    licenses/libusb-1.0/copyright licenses/libusb-1.0/COPYING
    licenses/fonts-inter/copyright
    licenses/gcc-mingw-w64/copyright licenses/mingw-w64/copyright
    licenses/common-licenses/GPL-2 licenses/common-licenses/GPL-3 licenses/common-licenses/LGPL-2.1
)

zip_holds_licences() {
    local listing file
    listing=$(unzip -Z1 "$build/kelvora-upgrade-tool.zip")
    for file in "${licence_files[@]}"; do
        grep -qxF "kelvora-upgrade-tool/$file" <<<"$listing" || { echo "missing in the zip: $file"; return 1; }
    done
}

# The list of what ships names every file of the zip with its SHA-256, and a licence for
# each part.
zip_lists_its_files() {
    local unpacked="$build/zip-check"
    rm -rf "$unpacked"
    unzip -q "$build/kelvora-upgrade-tool.zip" -d "$unpacked" || return 1
    "$spdx_check" "$unpacked/kelvora-upgrade-tool/licenses/kelvora-upgrade-tool.spdx.json" \
        "$unpacked/kelvora-upgrade-tool"
}

folder_holds_licences() {
    local file
    for file in "${licence_files[@]}"; do
        [ -s "$1/$file" ] || { echo "missing: $1/$file"; return 1; }
    done
}

# The installer, silently: the program under Program Files with a Start-menu entry and the
# licences, and an uninstaller that leaves nothing behind.
check_installer() {
    local drive="$WINEPREFIX/drive_c"
    local installed="$drive/Program Files/Kelvora Firmware Upgrade Tool"
    local menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Kelvora Firmware Upgrade Tool"
    echo "=== kelvora-upgrade-tool-setup.exe (Wine)"
    wine "$build/kelvora-upgrade-tool-setup.exe" /S >/dev/null 2>&1
    wineserver --wait
    check "the installer puts the program under Program Files" test -f "$installed/kelvora-upgrade-tool.exe"
    check "the installer adds the Start-menu entry" test -f "$menu/Kelvora Firmware Upgrade Tool.lnk"
    check "the installer puts the licences beside the program" folder_holds_licences "$installed"
    wine "$installed/Uninstall.exe" /S >/dev/null 2>&1
    wineserver --wait
    check "the uninstaller removes the program" test ! -e "$installed"
    check "the uninstaller removes the Start-menu entry" test ! -e "$menu"
}

# The program in the user's language: Wine gives it the user locale that LANG names.
# $1: the locale, $2: the language the window should show.
check_language() {
    local folder="$build/kelvora-upgrade-tool"
    local log="$build/language-check-$2.log"
    rm -f "$log"
    echo "=== kelvora-upgrade-tool.exe with the user locale $1 (Wine)"
    (cd "$folder" && LANG=$1 LC_ALL=$1 WINEQT_FORCE_STDERR_LOGGING=1 \
        exec wine cmd /c "kelvora-upgrade-tool.exe 2>..\\language-check-$2.log") >/dev/null 2>&1 &
    program_pid=$!
    window=""
    check "the window shows with the user locale $1" find_window
    if [ -n "$window" ]; then
        mkdir -p "$screenshots"
        check "screenshot taken" import -window "$window" "$screenshots/windows-language-$2.png"
        close_window
    fi
    wait_for_end || kill "$program_pid" 2>/dev/null
    wait "$program_pid"
    sed -i 's/\r$//' "$log"
    check "the window's language with the user locale $1 is $2" grep -qxF "Language of the window: \"$2\"" "$log"
}

prepare_prefix
dll_path=$(test_dll_path)
# On Windows the offscreen platform reads fonts from one folder only; the GUI tests ask for
# DejaVu, as they get it from fontconfig on Linux.
font_dir=$(windows_path /usr/share/fonts/truetype/dejavu)
for program in "${test_programs[@]}"; do
    run_test_program "$program"
done
check_startup
check_language de_DE.UTF-8 de
check_language zh_CN.UTF-8 zh_CN
run_end_to_end_tests
check "the zip holds the licences" zip_holds_licences
check "the zip's SPDX document lists its files" zip_lists_its_files
check_installer
check_installer_languages "$build/kelvora-upgrade-tool-setup.exe" "$screenshots"

wineserver --kill 2>/dev/null
report_failures "Windows tests"
