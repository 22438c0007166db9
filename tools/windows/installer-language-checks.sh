# shellcheck shell=bash
# Sourced by test-under-wine.sh: started by a user whose display language it carries, the
# installer shows its pages in that language, and in English in any other. Wine takes the
# user's language from the process's locale variables (the locale need not be installed).

# The first page's window title, from NSIS's language files, for each user locale.
installer_titles=(
    "de_DE.UTF-8|Installation von Kelvora Firmware Upgrade Tool"
    "zh_CN.UTF-8|Kelvora Firmware Upgrade Tool 安装"
    # Czech is not carried.
    "cs_CZ.UTF-8|Kelvora Firmware Upgrade Tool Setup"
)

# installer_speaks INSTALLER LOCALE TITLE SCREENSHOT: starts the installer in that locale,
# takes a screenshot of its first page and ends it.
installer_speaks() {
    LC_ALL=$2 wine "$1" >/dev/null 2>&1 &
    local pid=$! window="" title=""
    for _ in $(seq 1 60); do
        window=$(xdotool search --onlyvisible --name "Kelvora Firmware Upgrade Tool" 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 1
    done
    if [ -n "$window" ]; then
        title=$(xdotool getwindowname "$window")
        # The window shows before its page is painted.
        sleep 1
        import -window "$window" "$4" || echo "no screenshot of the installer's first page"
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    wineserver --wait
    [ "$title" = "$3" ] || { echo "the installer's window is titled \"$title\", not \"$3\""; return 1; }
}

# check_installer_languages INSTALLER SCREENSHOT_DIR
check_installer_languages() {
    local entry locale title
    mkdir -p "$2"
    for entry in "${installer_titles[@]}"; do
        locale=${entry%%|*}
        title=${entry#*|}
        check "the installer speaks the language of the user locale $locale" \
            installer_speaks "$1" "$locale" "$title" "$2/windows-installer-${locale%%.*}.png"
    done
}
