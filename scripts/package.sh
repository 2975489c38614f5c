#!/usr/bin/env bash
# Builds the Debian package of Talvane: build/app/talvane_<version>_<arch>.deb.
#
#   scripts/package.sh
#
# Install it with `apt-get install ./build/app/talvane_*.deb` (as root); the menu then shows
# Talvane, which opens on ~/.local/share/talvane with the demo bases.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${TALVANE_BUILD_PACKAGES[@]}" "${TALVANE_PACKAGING_PACKAGES[@]}"

cmake --preset app
cmake --build --preset app
cpack --preset deb
ls -1 "$PWD"/build/app/talvane_*.deb
