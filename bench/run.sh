#!/usr/bin/env bash
# Builds the optimised program and runs the benchmark: the search core against wc and grep,
# then the main window (offscreen) as the search's sink. The synthetic base is written once
# into a temporary folder, removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${TALVANE_BUILD_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release --target talvane_bench
dir=$(mktemp -d /tmp/talvane-bench.XXXXXX)
trap 'rm -rf "$dir"' EXIT
build/release/bench/talvane_bench --dir "$dir" "$@"
QT_QPA_PLATFORM=offscreen build/release/bench/talvane_bench --window --dir "$dir" "$@"
