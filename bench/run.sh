#!/usr/bin/env bash
# Builds what the benchmarks need and measures the tool against plain baselines, side by
# side in the same run, inside a private X server. Prints a Markdown table of medians and
# ratios (tool / baseline) on standard output; progress goes to standard error.
#   bench/run.sh [figure...]   figures: startup memory language cpu upgrade upgrade-1m simulator log (default: all)
# Options of bench/measure.py (--runs, --cpu-window, ...) may precede the figures.
# Environment: BENCH_JOBS (build jobs, default 2).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"
build_1m="$root/build-bench-1m"
jobs=${BENCH_JOBS:-2}

for tool in cmake gcc g++ pkg-config python3 xvfb-run xdotool xev stdbuf dfu-util dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing (tools/dev.sh test installs it)" >&2; exit 69; }
done

build_targets() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir" -j "$jobs" --target kelvora-upgrade-tool stm32_dfu_emulator stm32-dfu-state bench-log-volume >/dev/null
}

echo "bench: building into $build and $build_1m" >&2
build_targets "$build"
# The same program carrying a 1 MiB image: the whole flash of the emulated device.
build_targets "$build_1m" -DUPGRADE_FIRMWARE_SIZE=1048576
bare="$build/bench/bare-window"
mkdir -p "$(dirname "$bare")"
if [ ! -x "$bare" ] || [ "$root/bench/bare-window.cpp" -nt "$bare" ]; then
    # shellcheck disable=SC2046
    g++ -O2 -fPIC -std=c++17 -o "$bare" "$root/bench/bare-window.cpp" $(pkg-config --cflags --libs Qt5Widgets)
fi
bare_lister="$build/bench/bare-lister"
if [ ! -x "$bare_lister" ] || [ "$root/bench/bare-lister.c" -nt "$bare_lister" ]; then
    gcc -O2 -Wall -o "$bare_lister" "$root/bench/bare-lister.c"
fi

# A desktop session has a session bus, which the window asks at its first accessible change
# whether a screen reader listens. Without one, libdbus starts dbus-launch to make one,
# several milliseconds that no desktop user waits for, and that the bare window, which
# changes nothing before it is shown, never pays.
session=()
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || session=(dbus-run-session --)
echo "bench: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) before the run" >&2
"${session[@]}" xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
    python3 "$root/bench/measure.py" --root "$root" --build "$build" --build-1m "$build_1m" --bare "$bare" --bare-lister "$bare_lister" "$@"
echo "bench: load average $(cut -d' ' -f1-3 /proc/loadavg) after the run" >&2
