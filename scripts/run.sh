#!/usr/bin/env bash
# Builds Talvane (optimised) and starts it in a working folder of the user's
# that holds the two coding bases.
#
#   scripts/run.sh
#
# The working folder is ${XDG_DATA_HOME:-$HOME/.local/share}/talvane. The demo
# bases of demo/ are copied there the first time only: a base already in the
# folder is kept as it is, with the user's own edits. The program reads its
# bases from, and writes OUT.CSV into, that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${TALVANE_BUILD_PACKAGES[@]}"

cmake --preset release
cmake --build --preset release --target talvane
program="$PWD/build/release/app/talvane"

workdir="${XDG_DATA_HOME:-$HOME/.local/share}/talvane"
mkdir -p "$workdir"
for base in CIM97.CSV CDAM97.CSV; do
    if [ -e "$workdir/$base" ]; then
        echo "Base conservée : $workdir/$base"
    elif [ -f "demo/$base" ]; then
        cp "demo/$base" "$workdir/$base"
        echo "Base de démonstration copiée : $workdir/$base"
    else
        echo "Attention : la base de démonstration demo/$base est introuvable ; $workdir/$base manque." >&2
    fi
done
echo "Dossier de travail : $workdir"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Talvane est une application graphique : il faut une session graphique" \
         "(variable DISPLAY ou WAYLAND_DISPLAY) pour la lancer." >&2
    echo "Le programme est construit : $program" >&2
    exit 1
fi

cd "$workdir"
exec "$program"
