#!/bin/sh
# Runs a command with the accessibility bus of a desktop session: inside dbus-run-session
# and an X server, it starts the bus launcher and the registry, publishes the bus address
# on the root window as a desktop session's launcher does, then runs the command.
#
# The address on the root window is what makes a Qt 5 program reliably visible: found
# through the session bus alone, Qt connects to the accessibility bus after it has tried
# to register, and the program stays out of the registry's list. The launcher's socket
# lies in a runtime folder of this run, so that runs on the same display number never
# share or remove each other's socket.
set -eu

runtime=$(mktemp -d)
export XDG_RUNTIME_DIR="$runtime"
launcher=
registry=
cleanup() {
    [ -n "$registry" ] && kill "$registry" 2>/dev/null || true
    [ -n "$launcher" ] && kill "$launcher" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT

has_owner() { # BUS NAME
    dbus-send "$1" --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        "string:$2" 2>/dev/null | grep -q 'boolean true'
}

wait_for_owner() { # BUS NAME
    for _ in $(seq 100); do
        has_owner "$1" "$2" && return 0
        sleep 0.1
    done
    echo "accessibility-session: $2 did not start" >&2
    return 1
}

/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
wait_for_owner --session org.a11y.Bus
address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
    tr -d ' ')
AT_SPI_BUS_ADDRESS="$address" /usr/libexec/at-spi2-registryd --use-gnome-session=no &
registry=$!
wait_for_owner "--bus=$address" org.a11y.atspi.Registry
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$address"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
