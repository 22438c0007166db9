#!/usr/bin/env bash
# Measures how long the simulator's runs take in realistic mode (without --fast-progress),
# so that its pacing can be compared with a real bootloader: a listing should take some
# tens of milliseconds, a 256 KiB download a few seconds.
#   bench/simulator-timing.sh [firmware.bin]     (default: the image of build/)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
script="$root/simulator/dfu-util_simulator.sh"
image=${1:-"$root/build/src/resources/firmware.bin"}
[ -f "$image" ] || { echo "no firmware image at $image (build first)" >&2; exit 66; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DFU_UTIL_SIMULATOR_STATE="$work/state"
export DFU_UTIL_SIMULATOR_REBOOT_MS=0

sim() { "$script" --dfu-util-command "$@" >/dev/null 2>&1; }

# Prints the median of five runs of a command, in milliseconds.
measure() {
    local label=$1
    shift
    local times=()
    for _ in 1 2 3 4 5; do
        # Like dfu-util, an upload refuses to overwrite its target.
        rm -f "$work"/*.bin
        local start end
        start=$(date +%s%N)
        "$@"
        end=$(date +%s%N)
        times+=($(((end - start) / 1000000)))
    done
    local sorted
    sorted=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
    printf '%-34s %6d ms\n' "$label" "$sorted"
}

size=$(stat -c %s "$image")
sim setup_prepared_config old_firmware
measure "list" sim list -d 0483 -l
measure "upload OTP (512 bytes)" sim upload_OTP -d 0483 -a 2 -s 0x1FFF7800:512 -U "$work/otp.bin"
measure "upload info block (2048 bytes)" sim upload_FW -d 0483 -a 0 -s 0x08000000:2048 -U "$work/info.bin"
measure "download firmware ($size bytes)" sim download_FW -d 0483 -a 0 -s 0x08000000:leave -D "$image"
measure "read back firmware ($size bytes)" sim upload_FW -d 0483 -a 0 -s "0x08000000:$size" -U "$work/back.bin"
