#!/usr/bin/env bash
# Checks the build signed with a throwaway identity (tools/dev.sh test-windows makes both):
# osslsigncode verifies the program, the dfu-util.exe it carries and the installer against
# the throwaway CA; the dfu-util.exe, its signature removed, equals the unsigned build's; the
# signed installer installs under Wine a signed program, equal to the zip's but for the
# signature, which starts.
#   tools/windows/test-signing.sh UNSIGNED_BUILD SIGNED_BUILD CA_FILE
# No set -e: every check runs, and the failures are reported together.
set -uo pipefail

unsigned=$1
signed=$2
ca=$3
work="$signed/signing-check"
# shellcheck source=tools/windows/wine-checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-checks.sh"
use_wine_prefix "$unsigned/wine-prefix"

verifies() {
    osslsigncode verify -CAfile "$ca" -in "$1" >"$work/verify.log" 2>&1 || { cat "$work/verify.log"; return 1; }
}

# The signature removed, what is left equals the unsigned file (whose checksum and length
# the build already made what signing makes them).
equals_unsigned() {
    local stripped
    stripped="$work/$(basename "$1").unsigned"
    osslsigncode remove-signature -in "$1" -out "$stripped" >/dev/null 2>&1 && cmp "$stripped" "$2"
}

# Started in real-device mode with no device, the program writes its run-mode line; then it
# is asked to close, as by its close button (a GUI program under Wine has a standard error
# only through cmd's redirection). A forced end would leave its instance lock behind, and
# Wine, which hands out the same process ids again, would then refuse the next start.
starts() {
    local log="$work/signed-start.log"
    rm -f "$log"
    (cd "$1" && WINEQT_FORCE_STDERR_LOGGING=1 wine cmd /c "kelvora-upgrade-tool.exe 2>$(winepath -w "$log")") >/dev/null 2>&1 &
    local runner=$!
    local started=1
    for _ in $(seq 1 60); do
        if grep -q "Will use real device" "$log" 2>/dev/null; then
            started=0
            break
        fi
        sleep 1
    done
    # Asked again while it runs: a request sent before its window exists reaches nothing.
    local second
    for second in $(seq 0 29); do
        kill -0 "$runner" 2>/dev/null || break
        [ $((second % 3)) -eq 0 ] && wine taskkill /im kelvora-upgrade-tool.exe >/dev/null 2>&1
        sleep 1
    done
    if kill -0 "$runner" 2>/dev/null; then
        echo "the program did not close when asked"
        wine taskkill /f /im kelvora-upgrade-tool.exe >/dev/null 2>&1
        started=1
    fi
    wait
    return "$started"
}

rm -rf "$work"
mkdir -p "$work"
program="$signed/kelvora-upgrade-tool/kelvora-upgrade-tool.exe"
installer="$signed/kelvora-upgrade-tool-setup.exe"
# The dfu-util.exe the signed program carries, as it went into its resources.
cp "$signed/src/resources/upgrade_dfu_util/dfu-util.exe" "$work/dfu-util.exe"

check "the program's signature verifies" verifies "$program"
check "the carried dfu-util.exe's signature verifies" verifies "$work/dfu-util.exe"
check "the installer's signature verifies" verifies "$installer"
check "the carried dfu-util.exe without its signature equals the unsigned one" \
    equals_unsigned "$work/dfu-util.exe" "$unsigned/src/resources/upgrade_dfu_util/dfu-util.exe"

installed="$WINEPREFIX/drive_c/Program Files/Kelvora Firmware Upgrade Tool"
wine "$installer" /S >/dev/null 2>&1
wineserver --wait
# cpack installs and signs the program once more for the installer: another signing time.
check "the signed installer installs a signed program" verifies "$installed/kelvora-upgrade-tool.exe"
# The program carries the signed dfu-util.exe, so it cannot equal the unsigned program; its
# signatures removed, the zip's and the installer's copies (signed at different times) are equal.
osslsigncode remove-signature -in "$program" -out "$work/zipped-program.exe" >/dev/null 2>&1
check "the installed program without its signature equals the zip's without its signature" \
    equals_unsigned "$installed/kelvora-upgrade-tool.exe" "$work/zipped-program.exe"
check "the installed signed program starts" starts "$installed"
wine "$installed/Uninstall.exe" /S >/dev/null 2>&1
wineserver --wait
check "the uninstaller removes the program" test ! -e "$installed"

report_failures "Signing tests"
