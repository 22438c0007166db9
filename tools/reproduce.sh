#!/usr/bin/env bash
# Checks that the release files are reproducible: builds the .deb, the zip and the installer
# twice, from two fresh clones of the current commit in different folders, the second with
# another umask and a clock two days ahead, and compares them byte for byte. On a difference
# it prints diffoscope's report and fails. The Windows dependencies' cache is shared.
#   tools/reproduce.sh [WORK_DIR]     (WORK_DIR: a new temporary folder by default; kept)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/kelvora-reproduce.XXXXXX")}
commit=$(git -C "$root" rev-parse HEAD)
# The compiler cache would hand the second build the first one's objects and hide what differs.
export CCACHE_DISABLE=1
outputs=(
    build-release/kelvora-upgrade-tool_*.deb
    build-windows/kelvora-upgrade-tool.zip
    build-windows/kelvora-upgrade-tool-setup.exe
)

if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "Note: uncommitted changes are not part of the check; it builds commit $commit" >&2
fi

# clone_and_build FOLDER UMASK [CLOCK_PREFIX...]
clone_and_build() {
    local folder=$1 mask=$2
    shift 2
    rm -rf "$folder"
    git clone -q --no-local "$root" "$folder"
    git -C "$folder" checkout -q "$commit"
    echo "Building the release files in $folder (umask $mask${1:+, $*})"
    (umask "$mask" && cd "$folder" && "$@" tools/dev.sh release >"$folder.log" 2>&1) || {
        tail -n 40 "$folder.log" >&2
        echo "The build in $folder failed (log: $folder.log)" >&2
        exit 1
    }
}

first="$work/first"
second="$work/second build"
clone_and_build "$first" 022
clone_and_build "$second" 077 faketime -f +2d

differ=0
for pattern in "${outputs[@]}"; do
    for file in "$first"/$pattern; do
        name=${file#"$first"/}
        if cmp -s "$file" "$second/$name"; then
            echo "identical: $name ($(sha256sum <"$file" | cut -d' ' -f1))"
        else
            echo "DIFFERENT: $name"
            diffoscope --text - "$file" "$second/$name" || true
            differ=1
        fi
    done
done
if [ "$differ" -ne 0 ]; then
    echo "The release files are not reproducible (builds kept in $work)" >&2
    exit 1
fi
echo "The release files of $commit are reproducible (builds in $work)"
