#!/usr/bin/env bash
# Runs one test program on the xcb platform, in an X server of its own (Xvfb, on a free display)
# with a window manager (openbox), under the given platform theme, then stops both, whatever the
# outcome.
#
#   run-on-xvfb.sh THEME PROGRAM [ARGUMENTS...]
#
# THEME is a Qt platform theme (gtk3, xdgdesktopportal, ...) or "none" for Qt's own. The
# program gets at most TALVANE_XCB_TIMEOUT seconds (default 100), so that the servers are
# always stopped here, before the test driver gives up on the whole command. The screen is
# TALVANE_XVFB_SCREEN (width x height x depth, default 1280x1024x24): a run at QT_SCALE_FACTOR=2 may
# ask for one twice as large.
set -u

if [ $# -lt 2 ]; then
    echo "usage: $0 THEME PROGRAM [ARGUMENTS...]" >&2
    exit 2
fi
theme=$1
shift

for tool in Xvfb openbox xprop xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "run-on-xvfb: '$tool' is missing; scripts/test.sh installs it (scripts/deps.sh)." >&2
        exit 1
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/talvane-xvfb.XXXXXX") || exit 1
xvfb_pid=
wm_pid=
stop() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# On a busy machine the server can take seconds to load its keyboard map: wait up to 30 s for
# each server, a tenth of a second at a time.
steps=300

# A display number nobody uses, on this machine or in another container that shares its network:
# no lock file here and no socket, abstract ones included (a client tries those first).
display_in_use() {
    [ -e "/tmp/.X$1-lock" ] || grep -aq "/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}
server_answers() { DISPLAY=":$1" xprop -root >/dev/null 2>&1; }

number=$((100 + RANDOM % 800))
for _ in $(seq 20); do
    number=$((number + 1))
    display_in_use "$number" && continue
    # -noreset: the probe below is a client too, and a reset after it left would refuse the next one.
    Xvfb ":$number" -screen 0 "${TALVANE_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq "$steps"); do
        server_answers "$number" && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if server_answers "$number"; then
        break
    fi
    # Taken meanwhile, or failed: try the next number.
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
done
if [ -z "$xvfb_pid" ]; then
    echo "run-on-xvfb: the X server (Xvfb) could not start:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"

# A clean session: no desktop's settings pick another theme, nothing is written to the home folder.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION QT_STYLE_OVERRIDE WAYLAND_DISPLAY
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_STATE_HOME="$scratch/state"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"

openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq "$steps"); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    if ! kill -0 "$wm_pid" 2>/dev/null; then
        echo "run-on-xvfb: the window manager (openbox) could not start:" >&2
        cat "$scratch/openbox.log" >&2
        wm_pid=
        exit 1
    fi
    sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "run-on-xvfb: the window manager (openbox) did not take the screen within $((steps / 10)) s." >&2
    exit 1
fi

export QT_QPA_PLATFORM=xcb
if [ "$theme" = none ]; then
    unset QT_QPA_PLATFORMTHEME
else
    export QT_QPA_PLATFORMTHEME="$theme"
fi
echo "run-on-xvfb: DISPLAY=$DISPLAY, platform theme: $theme"
timeout --kill-after=5 "${TALVANE_XCB_TIMEOUT:-100}" "$@"
status=$?
[ "$status" -eq 124 ] && echo "run-on-xvfb: the program did not end within ${TALVANE_XCB_TIMEOUT:-100} s." >&2
exit "$status"
