#!/usr/bin/env bash
# Fuzzes one decoder with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
#   tools/fuzz.sh TARGET [SECONDS]    TARGET: otpinfo, fwinfo, dfulist, guisettings or dfuprogress; 300 s by default
#   tools/fuzz.sh all SECONDS         every target in turn, SECONDS each
# Builds with clang into build-fuzz, starts from the stored corpus in tests/fuzz/corpus/TARGET
# and keeps what it finds in build-fuzz/corpus/TARGET; an input that breaks a property is
# written to build-fuzz/crashes/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"
targets=(otpinfo fwinfo dfulist guisettings dfuprogress)

usage() {
    echo "usage: $0 TARGET [SECONDS]   (TARGET: ${targets[*]} or all)" >&2
    exit 64
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# clang alone is not enough: libFuzzer's runtime comes in a package of its own.
can_link_fuzzer() {
    command -v clang++ >/dev/null || return 1
    echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
        | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null
}

install_clang_if_missing() {
    can_link_fuzzer && return
    echo "Installing clang and its sanitizer runtimes"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
}

target=${1:-}
seconds=${2:-300}
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
if [ "$target" = all ]; then
    for each in "${targets[@]}"; do "$0" "$each" "$seconds"; done
    exit
fi
[[ " ${targets[*]} " == *" $target "* ]] || usage

install_clang_if_missing
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUPGRADE_FUZZ=ON >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "fuzz_$target"

corpus="$build/corpus/$target"
mkdir -p "$corpus" "$build/crashes"
options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/crashes/$target-")
[ -f "$root/tests/fuzz/$target.dict" ] && options+=(-dict="$root/tests/fuzz/$target.dict")
log="$build/$target.log"

# Qt's JSON reader leaks on some inputs (tests/fuzz/lsan.supp). Its suppression needs the slow
# unwinder, which makes fuzzing ten times slower, so the layout reader is fuzzed without leak
# checks: neither libFuzzer's check after each input nor LeakSanitizer's at exit. The replay in
# tools/dev.sh test checks its stored inputs for leaks.
asan_options=${ASAN_OPTIONS:-}
if [ "$target" = guisettings ]; then
    options+=(-detect_leaks=0)
    asan_options="${asan_options:+$asan_options:}detect_leaks=0"
fi
status=0
ASAN_OPTIONS="$asan_options" "$build/tests/fuzz/fuzz_$target" "${options[@]}" "$corpus" \
    "$root/tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?

echo "fuzz_$target, $seconds s (full log: $log):"
grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true
grep -E '^Done [0-9]+ runs' "$log" || true
if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "fuzz_$target failed; the input is in $build/crashes/" >&2
    exit "$status"
fi
echo "New inputs are in $corpus."
