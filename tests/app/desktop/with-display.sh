#!/usr/bin/env bash
# Runs a command inside a display server of its own, started here and stopped afterwards:
#
#   with-display.sh wayland COMMAND [ARG...]   headless weston; only WAYLAND_DISPLAY is set
#   with-display.sh x11 COMMAND [ARG...]       Xvfb; only DISPLAY is set
#
# QT_QPA_PLATFORM is unset, so Qt picks its platform from the session as on a user's desktop.
# Exits with the command's status (2 when the server does not come up).
set -euo pipefail
kind=$1
shift

runtime=$(mktemp -d)
chmod 700 "$runtime"
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$runtime

# Waits (bounded) until the file the server makes when ready exists.
await() {
    for _ in $(seq 300); do
        [ -e "$1" ] && return 0
        kill -0 "$server" 2>/dev/null || break
        sleep 0.05
    done
    echo "with-display.sh: le serveur $kind n'a pas démarré" >&2
    cat "$runtime/server.log" >&2
    exit 2
}

case $kind in
    wayland)
        socket=talvane-test
        weston --backend=headless-backend.so --socket="$socket" --idle-time=0 >"$runtime/server.log" 2>&1 &
        server=$!
        await "$runtime/$socket"
        export WAYLAND_DISPLAY=$socket
        ;;
    x11)
        # -displayfd picks a free display number and writes it once the server accepts clients;
        # -noreset: a command may start several clients one after the other, and a reset after
        # one left would refuse the next.
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$runtime/display" >"$runtime/server.log" 2>&1 &
        server=$!
        for _ in $(seq 300); do [ -s "$runtime/display" ] && break; sleep 0.05; done
        [ -s "$runtime/display" ] || await "$runtime/display-never"
        export DISPLAY=:$(head -n1 "$runtime/display")
        ;;
    *)
        echo "with-display.sh: wayland ou x11, pas « $kind »" >&2
        exit 2
        ;;
esac

command_status=0
"$@" || command_status=$?
exit "$command_status"
