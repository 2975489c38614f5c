#!/usr/bin/env bash
# Builds the optimised program and runs the benchmark as a user feels it: whole processes of the
# command-line look-up against wc, grep and ripgrep; the real window on xcb under Xvfb with openbox,
# driven by real key presses; then the in-process figures of the core, named as such.
#   bash bench/run.sh [--runs N]     (default 9)
# Leaves nothing behind: the X server, the window manager and the temporary folder (the synthetic
# bases, about 600 MB) go at the end, whatever happens.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=9
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        *) echo "usage: bash bench/run.sh [--runs N]" >&2; exit 2 ;;
    esac
done
source scripts/deps.sh
# The peers (ripgrep, unzip), and the X server, window manager and key presser of the window benchmark.
ensure_packages "${TALVANE_BUILD_PACKAGES[@]}" ripgrep unzip xvfb openbox xdotool
cmake --preset release >/dev/null
cmake --build --preset release --target talvane talvane_bench

dir=$(mktemp -d /tmp/talvane-bench.XXXXXX)
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)"
echo "Transparent huge pages: enabled $(cat /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || echo unknown); defrag $(cat /sys/kernel/mm/transparent_hugepage/defrag 2>/dev/null || echo unknown); kernel $(uname -r)"
echo "Tools: $(grep --version | sed -n 1p); $(rg --version | sed -n 1p); $(wc --version | sed -n 1p)"
echo "Load average at the start (other work on the machine weighs on both sides of each pair): $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Talvane: $(git rev-parse --short HEAD 2>/dev/null || echo '?') on $(git rev-parse --abbrev-ref HEAD 2>/dev/null || echo '?')"
echo

bench=build/release/bench/talvane_bench
"$bench" --processes --runs "$runs" --dir "$dir"

# The X programs' runtime and cache folders inside the temporary one, so that none is left behind.
mkdir -m 700 "$dir/runtime" "$dir/cache"
export XDG_RUNTIME_DIR="$dir/runtime" XDG_CACHE_HOME="$dir/cache"
# A display of its own: Xvfb picks a free display number and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || { echo "Xvfb did not start:"; cat "$dir/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$dir/display")"
# The window manager tells it is running by creating a file.
openbox --sm-disable --startup "touch $dir/wm-ready" >"$dir/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do [ -e "$dir/wm-ready" ] && break; sleep 0.1; done
[ -e "$dir/wm-ready" ] || { echo "openbox did not start:"; cat "$dir/openbox.log"; exit 1; }
QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= "$bench" --window --runs "$runs" --dir "$dir"

"$bench" --in-process --runs "$runs" --dir "$dir"
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
