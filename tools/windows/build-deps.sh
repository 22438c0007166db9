#!/usr/bin/env bash
# Cross-builds, once, what the Windows program is made of: Qt's qtbase, libusb and dfu-util,
# all from Debian's source packages, into a cache folder outside the clone that is keyed by
# their versions and build settings. A complete cache entry is reused; a missing or half-built
# one is built again.
#   tools/windows/build-deps.sh          print the cache folder after making sure it is complete
set -euo pipefail

qt_version=5.15.8
libusb_version=1.0.26
dfu_util_version=0.11
settings_revision=1   # raise when the configure lines below change

cache_root=${KELVORA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvora-upgrade-tool/windows}
prefix="$cache_root/qt-$qt_version-libusb-$libusb_version-dfu-util-$dfu_util_version-r$settings_revision"
jobs=$(nproc 2>/dev/null || echo 2)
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
    local list=/etc/apt/sources.list.d/kelvora-debian-src.sources
    if apt-get source --print-uris qtbase-opensource-src >/dev/null 2>&1; then
        return
    fi
    log "adding Debian's source entries"
    as_root tee "$list" >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    as_root apt-get update -qq
}

use_posix_threads() {
    # Qt needs the C++ thread support that only the posix variant of MinGW's runtime has.
    local tool
    for tool in gcc g++; do
        as_root update-alternatives --set "$host-$tool" "/usr/bin/$host-$tool-posix" >/dev/null
    done
}

fetch_source() {
    local package=$1 into=$2
    mkdir -p "$into"
    (cd "$into" && apt-get source --download-only "$package" >/dev/null \
        && dpkg-source --no-check -x ./*.dsc src >/dev/null)
}

build_qt() {
    local work=$1
    log "building Qt $qt_version for Windows (this takes about 40 minutes on two cores)"
    fetch_source qtbase-opensource-src "$work/qt"
    mkdir -p "$work/qt/build"
    (cd "$work/qt/build" && ../src/configure \
        -xplatform win32-g++ -device-option CROSS_COMPILE=$host- \
        -prefix "$prefix/qt" -release -opensource -confirm-license \
        -nomake examples -nomake tests \
        -no-opengl -no-dbus -no-icu -no-feature-tabletevent \
        -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-pcre -no-harfbuzz \
        -no-sql-sqlite -no-sql-odbc -no-feature-sql -no-feature-network -no-feature-xml \
        -no-feature-printer -no-feature-concurrent) >"$work/qt-configure.log" 2>&1 \
        || fail "Qt (configure)" "$work/qt-configure.log"
    (cd "$work/qt/build" && make -j"$jobs" && make install) >"$work/qt-make.log" 2>&1 \
        || fail "Qt" "$work/qt-make.log"
}

build_libusb_and_dfu_util() {
    local work=$1
    log "building libusb $libusb_version and dfu-util $dfu_util_version for Windows"
    # The compilers' warnings go to the logs too: libusb's Windows backend has many.
    fetch_source libusb-1.0 "$work/libusb"
    (cd "$work/libusb/src" && ./configure --host=$host --prefix="$prefix/libusb" \
        --enable-static --disable-shared && make -j"$jobs" && make install) >"$work/libusb.log" 2>&1 \
        || fail "libusb" "$work/libusb.log"
    fetch_source dfu-util "$work/dfu-util"
    (cd "$work/dfu-util/src" && PKG_CONFIG_PATH="$prefix/libusb/lib/pkgconfig" \
        ./configure --host=$host --prefix="$prefix/dfu-util" LDFLAGS=-static \
        && make -j"$jobs" && make install) >"$work/dfu-util.log" 2>&1 \
        || fail "dfu-util" "$work/dfu-util.log"
}

main() {
    if [ -f "$prefix/complete" ]; then
        echo "$prefix"
        return
    fi
    enable_debian_sources
    use_posix_threads
    rm -rf "$prefix"
    local work="$prefix.work"
    rm -rf "$work"
    mkdir -p "$work"
    build_libusb_and_dfu_util "$work"
    build_qt "$work"
    rm -rf "$work"
    touch "$prefix/complete"
    echo "$prefix"
}

main "$@"
