#!/usr/bin/env bash
# Builds Talvane (optimised) when needed and starts it as its desktop entry does, in the user's
# working folder that holds the two coding bases.
#
#   scripts/run.sh
#
# The working folder is ${XDG_DATA_HOME:-$HOME/.local/share}/talvane. The program copies the demo
# bases of demo/ there the first time only: a base already in the folder is kept as it is, with
# the user's own edits. The program reads its bases from, and writes OUT.CSV into, that folder.
#
# A second start does no work but the program's: packages are checked only when the package
# database changed since the last build, and CMake and Ninja run only when a source is newer.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/app
program="$PWD/$build/app/talvane"
stamp=$build/.talvane-run-stamp

# What the build reads: a change to any of it is a reason to build again.
sources=(CMakeLists.txt CMakePresets.json LICENSE app search bases ui resources packaging demo scripts/deps.sh)
needs_build() {
    [ -x "$program" ] && [ -e "$stamp" ] || return 0
    [ -n "$(find "${sources[@]}" -newer "$stamp" -print -quit)" ]
}

if [ ! -e "$stamp" ] || [ /var/lib/dpkg/status -nt "$stamp" ] || needs_build; then
    source scripts/deps.sh
    ensure_packages "${TALVANE_BUILD_PACKAGES[@]}"
fi
if needs_build; then
    # The stamp takes the time before the build, so that a source edited meanwhile counts as newer.
    mkdir -p "$build"
    touch "$stamp.next"
    [ -e "$build/CMakeCache.txt" ] || cmake --preset app
    cmake --build --preset app
    mv "$stamp.next" "$stamp"
elif [ /var/lib/dpkg/status -nt "$stamp" ]; then
    touch "$stamp"
fi

workdir="${XDG_DATA_HOME:-$HOME/.local/share}/talvane"
echo "Dossier de travail : $workdir"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Talvane est une application graphique : il faut une session graphique" \
         "(variable DISPLAY ou WAYLAND_DISPLAY) pour la lancer." >&2
    echo "Le programme est construit : $program" >&2
    exit 1
fi
exec "$program" --bureau
