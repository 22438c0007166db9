# shellcheck shell=bash
# Sourced by the scripts that check the Windows build under Wine. Their checks run on after
# one fails, and the failures are reported together at the end.

# Wine in the prefix given, for a 64-bit program, quiet. Nothing here needs .NET or a browser
# engine; without the overrides Wine would offer to install them.
use_wine_prefix() {
    export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

failed=()

# check WHAT COMMAND...: runs the command and records WHAT as passed or failed.
check() {
    local what=$1
    shift
    if "$@"; then
        echo "PASS: $what"
    else
        echo "FAIL: $what"
        failed+=("$what")
    fi
}

# report_failures TITLE: lists the failures and returns 1, or says TITLE passed.
report_failures() {
    if [ ${#failed[@]} -gt 0 ]; then
        printf '%s FAILED:\n' "$1"
        printf '  %s\n' "${failed[@]}"
        return 1
    fi
    echo "$1 passed"
}
