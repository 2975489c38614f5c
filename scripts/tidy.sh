#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over the program's own sources (search/, bases/,
# ui/, app/, bench/ and their sub-folders) as a configured build compiles them, and fails on any
# finding.
# Usage: scripts/tidy.sh BUILD_DIR (a build configured from this tree, with its compile_commands.json
# and the generated headers, so built once).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?"usage : scripts/tidy.sh DOSSIER_DE_CONSTRUCTION"}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "$build/compile_commands.json manque : configurez et construisez d'abord ce dossier." >&2
    exit 2
fi
build=$(cd "$build" && pwd -P)
# The compile commands name the sources by absolute path; the tests are left out (see .clang-tidy).
source_dir=$(pwd -P | sed 's/[][\.*^$+?(){}|]/\\&/g')
# The count of the warnings clang-tidy took and then filtered out (Qt's headers) is left out too.
run-clang-tidy -p "$build" -j 2 -quiet "^$source_dir/(search|bases|ui|app|bench)/([^/]+/)*[^/]+\.cpp\$" 2>&1 |
    { grep -v -E '^[0-9]+ warnings? generated\.$' || true; }
