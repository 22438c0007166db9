#!/usr/bin/env bash
# Cross-builds, once, what the Windows program is made of: Qt's qtbase, libusb and dfu-util,
# all from Debian's source packages, into a cache folder outside the clone that is keyed by
# their versions and build settings. A complete cache entry is reused; a missing or half-built
# one is built again.
#   tools/windows/build-deps.sh          print the cache folder after making sure it is complete
# Outside the cache folder it changes one thing: when apt has no source entries, it adds a
# list file of deb-src entries derived from the machine's own deb entries.
set -euo pipefail

qt_version=5.15.8
libusb_version=1.0.26
dfu_util_version=0.11
settings_revision=3   # raise when the configure lines below change

cache_root=${KELVORA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvora-upgrade-tool/windows}
prefix="$cache_root/qt-$qt_version-libusb-$libusb_version-dfu-util-$dfu_util_version-r$settings_revision"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
host=x86_64-w64-mingw32

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

log() { echo "build-deps: $*" >&2; }

# Shows the end of a failed step's log and stops.
fail() {
    log "building $1 failed; the end of $2:"
    tail -n 30 "$2" >&2
    exit 1
}

enable_debian_sources() {
    local list=/etc/apt/sources.list.d/kelvora-upgrade-tool-deb-src.sources
    if apt-get source --print-uris qtbase-opensource-src >/dev/null 2>&1; then
        return
    fi
    log "adding deb-src entries for the machine's own archives in $list"
    debian_source_entries | as_root tee "$list" >/dev/null
    as_root apt-get update -qq
}

# A deb-src stanza for every enabled deb entry of the machine's apt configuration, from
# one-line lists and from deb822 .sources files alike.
debian_source_entries() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n -E 's/^[[:space:]]*deb[[:space:]]+(\[([^]]*)\][[:space:]]+)?([^[:space:]]+)[[:space:]]+([^[:space:]]+)(.*)$/\3|\4|\5|\2/p' "$file" |
            while IFS='|' read -r uri suite components options; do
                printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n' "$uri" "$suite" "$components"
                signed_by_option "$options"
                echo
            done
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk '
            function flush() {
                if (deb && !disabled) { print "Types: deb-src"; printf "%s\n", body }
                deb = 0; disabled = 0; body = ""
            }
            /^[[:space:]]*$/ { flush(); next }
            /^#/ { next }
            /^Types:/ { deb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/); next }
            /^Enabled:[[:space:]]*[Nn]o/ { disabled = 1; next }
            { body = body $0 "\n" }
            END { flush() }' "$file"
    done
}

signed_by_option() {
    local option
    for option in $1; do
        case $option in
        signed-by=*) echo "Signed-By: ${option#signed-by=}" ;;
        esac
    done
}

# Qt needs the C++ thread support that only the posix variant of MinGW's compilers has, and
# its configure takes the compilers by a name prefix. Links in a folder of our own give the
# posix variants the plain names, so the system's choice of default stays as it is.
posix_compiler_folder() {
    local folder=$1/posix-compilers tool
    mkdir -p "$folder"
    for tool in gcc g++; do
        ln -sf "/usr/bin/$host-$tool-posix" "$folder/$host-$tool"
    done
    echo "$folder"
}

fetch_source() {
    local package=$1 into=$2
    mkdir -p "$into"
    (cd "$into" && apt-get source --download-only "$package" >/dev/null \
        && dpkg-source --no-check -x ./*.dsc src >/dev/null)
    keep_notices "$package" "$into"
}

# The shipped Windows program passes on each package's licence notices and names the Debian
# source package it was built from: kept under notices/PACKAGE/.
keep_notices() {
    local package=$1 from=$2
    local notices="$prefix/notices/$package"
    mkdir -p "$notices"
    cp "$from/src/debian/copyright" "$notices/copyright"
    find "$from/src" -maxdepth 1 -type f \( -name 'LICENSE*' -o -name 'COPYING*' \) -exec cp {} "$notices/" \;
    sed -n 's/^Version: //p' "$from"/*.dsc | head -n 1 >"$notices/debian-source-version"
}

# Only what the Windows program and its tests load: Core, Gui, Widgets and Test, the windows
# and offscreen platforms, the vista style and the jpeg plugin. Widgets and features the
# program never uses are left out to shorten the build; so is the direct2d platform, which
# compiles the whole windows platform a second time.
qt_unused_features=(
    tabletevent sql network xml printer concurrent dbus
    graphicsview graphicseffect mdiarea calendarwidget datetimeedit dial lcdnumber
    splashscreen undocommand undostack undogroup undoview columnview fontcombobox
    fontdialog colordialog wizard keysequenceedit dockwidget toolbox syntaxhighlighter
    textodfwriter movie pdf vulkan sessionmanager sharedmemory systemsemaphore gestures
    imageformat_ppm imageformat_xbm
)

build_qt() {
    local work=$1 compilers=$2
    log "building Qt $qt_version for Windows (this takes about 40 minutes on two cores)"
    fetch_source qtbase-opensource-src "$work/qt"
    mkdir -p "$work/qt/build"
    local feature_options=() feature
    for feature in "${qt_unused_features[@]}"; do
        feature_options+=("-no-feature-$feature")
    done
    (cd "$work/qt/build" && PATH="$compilers:$PATH" ../src/configure \
        -xplatform win32-g++ -device-option CROSS_COMPILE=$host- \
        -prefix "$prefix/qt" -release -opensource -confirm-license \
        -nomake examples -nomake tests \
        -no-opengl -no-direct2d -no-dbus -no-icu -no-gif -no-ico \
        -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-pcre -no-harfbuzz \
        -no-sql-sqlite -no-sql-odbc "${feature_options[@]}") >"$work/qt-configure.log" 2>&1 \
        || fail "Qt (configure)" "$work/qt-configure.log"
    (cd "$work/qt/build" && PATH="$compilers:$PATH" && make -j"$jobs" && make install) \
        >"$work/qt-make.log" 2>&1 || fail "Qt" "$work/qt-make.log"
}

build_libusb_and_dfu_util() {
    local work=$1
    log "building libusb $libusb_version and dfu-util $dfu_util_version for Windows"
    # The compilers' warnings go to the logs too: libusb's Windows backend has many.
    fetch_source libusb-1.0 "$work/libusb"
    (cd "$work/libusb/src" && ./configure --host=$host --prefix="$prefix/libusb" \
        CC=$host-gcc-posix --enable-static --disable-shared && make -j"$jobs" && make install) \
        >"$work/libusb.log" 2>&1 || fail "libusb" "$work/libusb.log"
    fetch_source dfu-util "$work/dfu-util"
    (cd "$work/dfu-util/src" && PKG_CONFIG_PATH="$prefix/libusb/lib/pkgconfig" \
        ./configure --host=$host --prefix="$prefix/dfu-util" CC=$host-gcc-posix LDFLAGS=-static \
        && make -j"$jobs" && make install) >"$work/dfu-util.log" 2>&1 \
        || fail "dfu-util" "$work/dfu-util.log"
    # The test build compiles the same dfu-util source, with this configuration, against the
    # emulated bootloader.
    mkdir -p "$prefix/dfu-util/source"
    cp "$work/dfu-util/src/src/"*.[ch] "$work/dfu-util/src/config.h" "$prefix/dfu-util/source/"
}

main() {
    if [ -f "$prefix/complete" ]; then
        echo "$prefix"
        return
    fi
    enable_debian_sources
    rm -rf "$prefix"
    local work="$prefix.work"
    rm -rf "$work"
    mkdir -p "$work"
    build_libusb_and_dfu_util "$work"
    build_qt "$work" "$(posix_compiler_folder "$work")"
    rm -rf "$work"
    touch "$prefix/complete"
    echo "$prefix"
}

main "$@"
