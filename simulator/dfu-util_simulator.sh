#!/usr/bin/env bash
# Imitates dfu-util 0.11 talking to an STM32F4 system DFU bootloader, so that the upgrade
# tool can run its whole flow without hardware. Bash and coreutils only.
#
# Usage: dfu-util_simulator.sh --dfu-util-command WORD [--fast-progress] [dfu-util options]
#   version                 print what "dfu-util -V" prints
#   list                    print what "dfu-util -l" prints
#   upload_OTP, upload_FW   -a ALT -s ADDRESS:LENGTH -U FILE   read device memory into FILE
#   download_FW             -a ALT -s ADDRESS[:leave] -D FILE  write FILE to flash
#   setup_prepared_config NAME                                 replace the simulated device
# --fast-progress leaves out the pauses that make the runs take as long as on hardware.
#
# Environment:
#   DFU_UTIL_SIMULATOR_STATE      folder holding the simulated device; default: a per-user
#                                 folder under $TMPDIR (or /tmp). A fresh folder holds the
#                                 "old_firmware" device.
#   DFU_UTIL_SIMULATOR_FIRMWARE   image that the current-firmware configuration installs
#                                 (default: an image built here, revision D3)
#   DFU_UTIL_SIMULATOR_REBOOT_MS  how long the device stays away after a download with
#                                 :leave (default 2000)
#   DFU_UTIL_SIMULATOR_HANG       WORD, or WORD and the -s value ("upload_FW 0x08000000:2048"):
#                                 such a run appends its process id to "hung.pid" in the
#                                 state folder and never ends, like a dfu-util stuck in a
#                                 USB transfer

set -u
export LC_ALL=C

readonly SCRIPT_NAME=${0##*/}
readonly FLASH_BASE=$((0x08000000))
readonly FLASH_SIZE=$((1024 * 1024))
readonly OTP_BASE=$((0x1FFF7800))
readonly OTP_SIZE=528
readonly TRANSFER_SIZE=2048
# Flash sectors of the memory map below, in KiB.
readonly SECTOR_KIB=(16 16 16 16 64 128 128 128 128 128 128 128)
readonly ALT_NAMES=(
    "@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg"
    "@Option Bytes  /0x1FFFC000/01*016 e"
    "@OTP Memory /0x1FFF7800/01*512 e,01*016 e"
    "@Device Feature/0xFFFF0000/01*004 e"
)
readonly CONFIGS="none old_firmware current_firmware blank_otp other_product unknown_type \
type_mismatch erased_flash two_devices incomplete_device no_access otp_read_fails download_fails verify_differs text_serial"
readonly FULL_BAR="========================="

fast=0
word=""
alt=""
range=""
upload_file=""
download_file=""
positional=()

# Simulated device, read from its settings file.
serials=""
lines=4
devnum=7
back_at_ms=0
faults=""

usage() {
    printf '%s: %s\n' "$SCRIPT_NAME" "$1" >&2
    printf 'usage: %s --dfu-util-command WORD [--fast-progress] [dfu-util options]\n' "$SCRIPT_NAME" >&2
    printf 'prepared configurations: %s\n' "$CONFIGS" >&2
    exit 64
}

# dfu-util writes its complaints to standard error with this prefix.
fail() {
    printf 'dfu-util: %s\n' "$2" >&2
    exit "$1"
}

pause() {
    [ "$fast" = 1 ] || sleep "$1"
}

now_ms() {
    date +%s%3N
}

# A number as dfu-util reads it: hexadecimal with 0x, else decimal.
number() {
    [[ $1 =~ ^0[xX][0-9a-fA-F]{1,8}$|^[1-9][0-9]{0,9}$|^0$ ]] || return 1
    printf '%d' $(($1))
}

file_size() {
    if [ -f "$1" ]; then stat -c %s -- "$1"; else echo 0; fi
}

byte() {
    printf '%b' "\\$(printf %04o "$1")"
}

erased_bytes() {
    head -c "$1" /dev/zero | tr '\0' '\377'
}

# Exactly COUNT bytes of FILE from OFFSET; what lies beyond the file's end reads as erased.
bytes_of() {
    local file=$1 offset=$2 count=$3 have
    have=$(($(file_size "$file") - offset))
    ((have < 0)) && have=0
    ((have > count)) && have=$count
    if ((have > 0)); then
        dd if="$file" bs=65536 iflag=skip_bytes,count_bytes skip="$offset" count="$have" status=none
    fi
    erased_bytes $((count - have))
}

banner() {
    printf 'dfu-util 0.11\n\n'
    printf 'Copyright 2005-2009 Weston Schmidt, Harald Welte and OpenMoko Inc.\n'
    printf 'Copyright 2010-2021 Tormod Volden and Stefan Schmidt\n'
    printf 'This program is Free Software and has ABSOLUTELY NO WARRANTY\n'
    printf 'Please report bugs to http://sourceforge.net/p/dfu-util/tickets/\n\n'
}

# Redrawn in place like dfu-util's bar: label, tab, 25 columns, percentage, byte count.
draw_bar() {
    local label=$1 done=$2 total=$3
    printf '\r%s\t[%-25s] %3d%% %12d bytes' "$label" "${FULL_BAR:0:done * 25 / total}" \
        $((done * 100 / total)) "$done"
}

# Draws a bar over TOTAL bytes in steps of STEP, pausing DELAY seconds per step.
progress() {
    local label=$1 total=$2 step=$3 delay=$4 done=0
    ((total > 0)) || return 0
    while ((done < total)); do
        pause "$delay"
        done=$((done + step < total ? done + step : total))
        draw_bar "$label" "$done" "$total"
    done
    printf '\n%s done.\n' "$label"
}

# --- state ---------------------------------------------------------------------------

state_root() {
    if [ -n "${DFU_UTIL_SIMULATOR_STATE:-}" ]; then
        printf '%s' "$DFU_UTIL_SIMULATOR_STATE"
    else
        printf '%s/dfu-util_simulator-%s' "${TMPDIR:-/tmp}" "$(id -u)"
    fi
}

ROOT=$(state_root)
readonly ROOT

open_state() {
    (umask 077 && mkdir -p -- "$ROOT") 2>/dev/null
    [ -d "$ROOT" ] && [ -O "$ROOT" ] || {
        printf '%s: cannot use the state folder "%s"\n' "$SCRIPT_NAME" "$ROOT" >&2
        exit 70
    }
}

# The device is a folder that "current" links to. A new configuration is built beside
# it and swapped in by renaming the link, so a run that is under way keeps a whole device.
device_dir() {
    [ -e "$ROOT/current/settings" ] || prepare old_firmware >/dev/null
    readlink -f -- "$ROOT/current"
}

load_device() {
    local key value
    DEV=$(device_dir)
    [ -f "$DEV/settings" ] || {
        printf '%s: no simulated device in "%s"\n' "$SCRIPT_NAME" "$ROOT" >&2
        exit 70
    }
    while IFS='=' read -r key value; do
        case $key in
        serials) [[ $value =~ ^[0-9A-F\ ]*$ ]] && serials=$value ;;
        lines) [[ $value =~ ^[0-4]$ ]] && lines=$value ;;
        devnum) [[ $value =~ ^[0-9]{1,3}$ ]] && devnum=$value ;;
        back_at_ms) [[ $value =~ ^[0-9]{1,16}$ ]] && back_at_ms=$value ;;
        faults) faults=$value ;;
        esac
    done <"$DEV/settings"
}

save_settings() {
    local dir=$1
    printf 'serials=%s\nlines=%s\ndevnum=%s\nback_at_ms=%s\nfaults=%s\n' \
        "$serials" "$lines" "$devnum" "$back_at_ms" "$faults" >"$dir/settings.new" &&
        mv -f -- "$dir/settings.new" "$dir/settings"
}

has_fault() {
    [[ " $faults " == *" $1 "* ]]
}

device_count() {
    local list
    read -r -a list <<<"$serials"
    echo ${#list[@]}
}

present() {
    (($(device_count) > 0 && $(now_ms) >= back_at_ms))
}

# --- prepared configurations -----------------------------------------------------------

string_field() {
    printf '%s' "$1"
    head -c $((32 - ${#1})) /dev/zero
}

# A 64 KiB image with its firmware info block at offset 428, like the carried firmware.
firmware_image() {
    local type=$1 name=$2 revision=$3 built=$4 commit=$5 number=$6
    {
        head -c 428 /dev/zero
        printf '\x12\x47\x23\x01'
        byte "$type"
        printf '\xff\xff\xff'
        string_field "$name"
        string_field "$revision"
        string_field "Build date"
        string_field "$built"
        string_field "Git commit"
        string_field "$commit"
        string_field "Build number"
        string_field "$number"
        string_field "Compiler version"
        string_field "arm-none-eabi-gcc 12.2.1"
        printf '\x13\x47\x23\x01'
        yes "simulated firmware $name $revision"
    } | head -c 65536
}

old_rexa_firmware() {
    firmware_image 140 Rexa-8 D2 "2025-06-12 09:41:07" 4e1b0c7a93f2 1044
}

current_rexa_firmware() {
    if [ -n "${DFU_UTIL_SIMULATOR_FIRMWARE:-}" ]; then
        cat -- "$DFU_UTIL_SIMULATOR_FIRMWARE"
    else
        firmware_image 140 Rexa-8 D3 "2026-11-27 14:08:51" 9c41e7d2b05a 1187
    fi
}

# The 512-byte OTP data area with one product record at its start; no type: all erased.
otp_area() {
    if [ -z "${1:-}" ]; then
        erased_bytes 512
        return
    fi
    printf '\x11\x47\x23\x01'
    byte "$1"
    printf '\xff\xff\xff'
    printf '\x01\x00\x19\x0b\x07\x18\x2a\x00'
    erased_bytes 496
}

prepare() {
    local name=$1 new previous
    case " $CONFIGS " in
    *" $name "*) ;;
    *)
        printf '%s: unknown prepared configuration "%s"; known: %s\n' "$SCRIPT_NAME" "$name" "$CONFIGS" >&2
        exit 64
        ;;
    esac
    new=$(mktemp -d -- "$ROOT/device.XXXXXX") || exit 70
    serials=377936813435 lines=4 devnum=7 back_at_ms=0 faults=""
    otp_area 140 >"$new/otp.bin"
    old_rexa_firmware >"$new/flash.bin"
    case $name in
    none) serials="" ;;
    current_firmware)
        serials=3679368A3235
        current_rexa_firmware >"$new/flash.bin" || {
            rm -rf -- "$new"
            exit 66
        }
        ;;
    blank_otp)
        serials=2061376B5838
        otp_area >"$new/otp.bin"
        ;;
    other_product)
        serials=3976357A3033
        otp_area 30 >"$new/otp.bin"
        firmware_image 30 Tevo-6 F4 "2024-02-19 16:20:44" b83f10e6d4a7 812 >"$new/flash.bin"
        ;;
    unknown_type)
        serials=3353366F3131
        otp_area 7 >"$new/otp.bin"
        firmware_image 7 Prototype X1 "2023-09-01 08:00:00" 00c0ffee1234 17 >"$new/flash.bin"
        ;;
    type_mismatch)
        serials=205E38714E31
        firmware_image 43 Nexa-4 B5 "2025-03-30 11:12:13" 7a7e21c0f9d8 655 >"$new/flash.bin"
        ;;
    erased_flash)
        serials=3471358B3036
        : >"$new/flash.bin"
        ;;
    two_devices) serials="377936813435 3679368A3235" ;;
    incomplete_device) lines=3 ;;
    no_access | otp_read_fails | download_fails | verify_differs | text_serial) faults=$name ;;
    esac
    save_settings "$new" || exit 70
    previous=$(readlink -- "$ROOT/current" 2>/dev/null)
    ln -s -- "${new##*/}" "$new.link" && mv -f -T -- "$new.link" "$ROOT/current" || exit 70
    # Only the generation this run replaced: another run may be building its own.
    if [[ $previous =~ ^device\.[A-Za-z0-9]+$ ]]; then
        rm -rf -- "${ROOT:?}/$previous"
    fi
    printf 'Simulated device: %s\n' "$name"
}

# --- dfu-util commands -------------------------------------------------------------------

# What dfu-util 0.11 writes for each bootloader that the user may not open (no udev rule).
refuse_access() {
    local index
    for ((index = 0; index < $(device_count); index++)); do
        printf 'dfu-util: Cannot open DFU device 0483:df11 found on devnum %d (LIBUSB_ERROR_ACCESS)\n' \
            $((devnum + 2 * index)) >&2
    done
}

# What dfu-util prints while it opens the device, up to the transfer.
open_device() {
    local name=${ALT_NAMES[$1]#@}
    present || fail 74 "No DFU capable USB device available"
    if has_fault no_access; then
        refuse_access
        fail 74 "No DFU capable USB device available"
    fi
    (($(device_count) == 1)) || fail 74 "More than one DFU capable USB device found! \
Try \`--list' and specify the serial number or disconnect all but one device"
    (($1 < lines)) || fail 74 "No DFU capable USB device available"
    pause 0.03
    printf 'Opening DFU capable USB device...\n'
    printf 'Device ID 0483:df11\n'
    printf 'Device DFU version 011a\n'
    printf 'Claiming USB DFU Interface...\n'
    printf 'Setting Alternate Interface #%d ...\n' "$1"
    printf 'Determining device status...\n'
    printf 'DFU state(2) = dfuIDLE, status(0) = No error condition is present\n'
    printf 'DFU mode device DFU version 011a\n'
    printf 'Device returned transfer size %d\n' "$TRANSFER_SIZE"
    printf 'DfuSe interface name: "%s"\n' "${name%%/*}"
}

# Sets MEMORY_BASE, MEMORY_SIZE and MEMORY_FILE for the alternate setting.
select_memory() {
    case $alt in
    0) MEMORY_BASE=$FLASH_BASE MEMORY_SIZE=$FLASH_SIZE MEMORY_FILE=$DEV/flash.bin ;;
    2) MEMORY_BASE=$OTP_BASE MEMORY_SIZE=$OTP_SIZE MEMORY_FILE=$DEV/otp.bin ;;
    "") usage "-a ALT is required" ;;
    *) fail 74 "alternate setting $alt is not simulated" ;;
    esac
}

cmd_list() {
    local serial index=0 a
    pause 0.04
    present || return 0
    if has_fault no_access; then
        refuse_access
        return 0
    fi
    for serial in $serials; do
        # What genuine STM32F4 bootloaders report instead of a hexadecimal serial.
        has_fault text_serial && serial=STM32FxSTM32
        for ((a = lines - 1; a >= 0; a--)); do
            printf 'Found DFU: [0483:df11] ver=2200, devnum=%d, cfg=1, intf=0, path="1-%d", alt=%d, name="%s", serial="%s"\n' \
                $((devnum + 2 * index)) $((2 + index)) "$a" "${ALT_NAMES[a]}" "$serial"
        done
        index=$((index + 1))
    done
}

cmd_upload() {
    local address length offset
    [ -n "$upload_file" ] || usage "-U FILE is required"
    [[ $range == *:* ]] && address=$(number "${range%%:*}") && length=$(number "${range#*:}") ||
        usage "-s ADDRESS:LENGTH is required"
    select_memory
    offset=$((address - MEMORY_BASE))
    ((offset >= 0 && offset + length <= MEMORY_SIZE)) ||
        fail 74 "Upload of $length bytes from $(printf 0x%08x "$address") is outside the memory"
    open_device "$alt"
    (set -o noclobber && : >"$upload_file") 2>/dev/null ||
        fail 73 "Cannot open file $upload_file for writing"
    if [ "$alt" = 2 ] && has_fault otp_read_fails; then
        pause 0.05
        fail 74 "Error during special command \"SET_ADDRESS\" get_status"
    fi
    bytes_of "$MEMORY_FILE" "$offset" "$length" >>"$upload_file"
    progress Upload "$length" "$TRANSFER_SIZE" 0.008
}

# Erasing takes longer the larger the sector.
erase_seconds() {
    case $(($1 / 1024)) in
    16) echo 0.2 ;;
    64) echo 0.45 ;;
    *) echo 0.85 ;;
    esac
}

# Every sector the range [offset, end) touches; prints "start end" per sector.
touched_sectors() {
    local offset=$1 end=$2 start=0 kib size
    for kib in "${SECTOR_KIB[@]}"; do
        size=$((kib * 1024))
        ((start < end && start + size > offset)) && echo "$start $((start + size))"
        start=$((start + size))
    done
}

# The device's own copy of the firmware: erased sectors, then the image written into them.
write_flash() {
    local image=$1 payload=$2 offset=$3 first last old_size
    first=$(touched_sectors "$offset" $((offset + payload)) | head -n 1)
    last=$(touched_sectors "$offset" $((offset + payload)) | tail -n 1)
    first=${first% *}
    last=${last#* }
    old_size=$(file_size "$DEV/flash.bin")
    {
        bytes_of "$DEV/flash.bin" 0 "$first"
        erased_bytes $((offset - first))
        head -c "$payload" -- "$image"
        erased_bytes $((last - offset - payload))
        if ((old_size > last)); then
            bytes_of "$DEV/flash.bin" "$last" $((old_size - last))
        fi
    } >"$DEV/flash.new" && mv -f -- "$DEV/flash.new" "$DEV/flash.bin" || return 1
    if has_fault verify_differs; then
        flip_byte "$DEV/flash.bin" $((offset + payload - 1))
    fi
}

flip_byte() {
    local value
    value=$(od -An -tu1 -j "$2" -N 1 -- "$1")
    byte $((value ^ 0xFF)) |
        dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# The DFU suffix: 16 bytes at the end, "UFD" at their offset 8, their length (16) at 11.
has_dfu_suffix() {
    (($2 >= 16)) && [ "$(tail -c 8 -- "$1" | head -c 4 | od -An -tx1 | tr -d ' \n')" = 55464410 ]
}

cmd_download() {
    local address size payload offset start end sector
    [ -n "$download_file" ] || usage "-D FILE is required"
    [ -f "$download_file" ] && [ -r "$download_file" ] ||
        fail 66 "Cannot open file $download_file for reading"
    address=$(number "${range%%:*}") || usage "-s ADDRESS[:leave] is required"
    size=$(file_size "$download_file")
    payload=$size
    if has_dfu_suffix "$download_file" "$size"; then
        payload=$((size - 16))
    else
        printf 'dfu-util: Warning: Invalid DFU suffix signature\n' >&2
        printf 'dfu-util: A valid DFU suffix will be required in a future dfu-util release\n' >&2
    fi
    select_memory
    [ "$alt" = 0 ] || fail 74 "only the internal flash can be written"
    offset=$((address - MEMORY_BASE))
    ((payload > 0 && offset >= 0 && offset + payload <= MEMORY_SIZE)) ||
        fail 74 "Last page at $(printf 0x%08x $((address + payload - 1))) is not writeable"
    open_device "$alt"
    printf 'Downloading element to address = 0x%08x, size = %d\n' "$address" "$payload"
    if has_fault download_fails; then
        pause 0.2
        fail 74 "Error during special command \"ERASE_PAGE\" get_status"
    fi
    while read -r start end; do
        pause "$(erase_seconds $((end - start)))"
        sector=$((end - offset < payload ? end - offset : payload))
        draw_bar "Erase   " "$sector" "$payload"
    done < <(touched_sectors "$offset" $((offset + payload)))
    printf '\n%s done.\n' "Erase   "
    progress Download "$payload" "$TRANSFER_SIZE" 0.008
    write_flash "$download_file" "$payload" "$offset" || fail 74 "Error during download"
    printf 'File downloaded successfully\n'
    if [[ $range == *:leave ]]; then
        printf 'Submitting leave request...\n'
        printf 'Transitioning to dfuMANIFEST state\n'
        leave_dfu_mode
    fi
}

# The device restarts: it leaves the bus and comes back in DFU mode at a new address.
leave_dfu_mode() {
    local reboot_ms=${DFU_UTIL_SIMULATOR_REBOOT_MS:-2000}
    [[ $reboot_ms =~ ^[0-9]{1,9}$ ]] || reboot_ms=2000
    back_at_ms=$(($(now_ms) + reboot_ms))
    devnum=$((devnum % 100 + 1))
    save_settings "$DEV"
}

# The process itself becomes the sleep, so the recorded id is the one the caller started.
hang_if_asked() {
    local hang=${DFU_UTIL_SIMULATOR_HANG:-}
    [ -n "$hang" ] && { [ "$hang" = "$word" ] || [ "$hang" = "$word $range" ]; } || return 0
    open_state
    printf '%d\n' "$$" >>"$ROOT/hung.pid"
    exec sleep infinity
}

# --- main ----------------------------------------------------------------------------------

while (($# > 0)); do
    case $1 in
    --dfu-util-command)
        (($# >= 2)) || usage "--dfu-util-command needs a word"
        word=$2
        shift 2
        ;;
    --fast-progress)
        fast=1
        shift
        ;;
    -d | -a | -s | -U | -D)
        (($# >= 2)) || usage "$1 needs a value"
        case $1 in
        -a) alt=$2 ;;
        -s) range=$2 ;;
        -U) upload_file=$2 ;;
        -D) download_file=$2 ;;
        esac
        shift 2
        ;;
    -l | -V) shift ;;
    -*) usage "unknown option $1" ;;
    *)
        positional+=("$1")
        shift
        ;;
    esac
done

[[ $alt =~ ^[0-9]?$ ]] || usage "-a takes an alternate setting number"
hang_if_asked

case $word in
version)
    banner
    ;;
setup_prepared_config)
    ((${#positional[@]} == 1)) || usage "setup_prepared_config takes one configuration name"
    open_state
    prepare "${positional[0]}"
    ;;
list)
    banner
    open_state
    load_device
    cmd_list
    ;;
upload_OTP | upload_FW)
    banner
    open_state
    load_device
    cmd_upload
    ;;
download_FW)
    banner
    open_state
    load_device
    cmd_download
    ;;
*) usage "unknown command word \"$word\"" ;;
esac
exit 0
