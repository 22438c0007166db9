#!/usr/bin/env bash
# Runs the tool for a long time, in real mode with no device (listing twice a second) and,
# at the same time, on the simulator's up-to-date device (polled once a second), and fails unless
# resident memory, descriptors and threads stay flat (first and last window within 1 %)
# and no zombie child is seen. Builds into build-bench/ as run.sh does.
#   bench/soak.sh [--minutes N] [--window-minutes N]   (default 30 and 5)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"
jobs=${BENCH_JOBS:-2}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target kelvora-upgrade-tool stm32_dfu_emulator stm32-dfu-state >/dev/null

# Both at once, each in its own X server: what they measure is their own process.
logs=$(mktemp -d)
for mode in real simulator; do
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
        python3 "$root/bench/soak.py" --program "$build/src/kelvora-upgrade-tool" --mode "$mode" \
        --emulator-lib "$build/tests/stm32-dfu-emulator/lib" \
        --state-tool "$build/tests/stm32-dfu-emulator/stm32-dfu-state" \
        --simulator "$root/simulator/dfu-util_simulator.sh" "$@" >"$logs/$mode" 2>&1 &
done
status=0
for mode in real simulator; do
    wait -n || status=1
done
cat "$logs/real" && echo && cat "$logs/simulator"
rm -r "$logs"
exit $status
