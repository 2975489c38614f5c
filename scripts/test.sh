#!/usr/bin/env bash
# Builds and runs every test: once optimised, followed by the static checks of the sources on that
# build, once under AddressSanitizer and UBSan; then checks the install tree and the Debian package
# made from the optimised build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${TALVANE_BUILD_PACKAGES[@]}" "${TALVANE_PACKAGING_PACKAGES[@]}" "${TALVANE_TEST_PACKAGES[@]}"

for preset in release sanitize; do
    echo "=== $preset ==="
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
    if [ "$preset" = release ]; then
        echo "=== clang-tidy ==="
        bash scripts/tidy.sh build/release
    fi
done

echo "=== installation et paquet Debian ==="
bash scripts/test-packaging.sh build/release
