#!/usr/bin/env bash
# Checks what Talvane installs and its Debian package, from a build folder already built:
#
#   scripts/test-packaging.sh [BUILD_FOLDER]     (build/release by default)
#
# The install tree holds every file and they validate; the .deb builds, lintian finds no error,
# and the program unpacked from it answers --version and starts as the menu starts it, under a
# headless Wayland compositor and under Xvfb, seeding an empty data folder with its demo bases.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
source scripts/deps.sh
ensure_packages "${TALVANE_BUILD_PACKAGES[@]}" "${TALVANE_PACKAGING_PACKAGES[@]}" "${TALVANE_TEST_PACKAGES[@]}"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
app_id=fr.talvane.Talvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
checks=0
check() {  # check DESCRIPTION COMMAND [ARG...]: runs the command, shows its output on failure
    local what=$1
    shift
    checks=$((checks + 1))
    if "$@" >"$work/check.log" 2>&1; then
        echo "ok     $what"
    else
        echo "ÉCHEC  $what"
        sed 's/^/       | /' "$work/check.log"
        failures=$((failures + 1))
    fi
}
quiet_stderr() {  # the command's error stream stays empty (its output is dropped)
    local errors
    errors=$("$@" 2>&1 >/dev/null)
    [ -z "$errors" ] || { echo "$errors"; return 1; }
}
png_size() { file "$1" | grep -q "PNG image data, $2 x $2,"; }
has_line() { grep -qxF -- "$2" "$1"; }
all_depends() {
    local depends
    depends=$(dpkg-deb -f "$1" Depends)
    shift
    for package in "$@"; do grep -qE "(^|, )$package( |,|$)" <<<"$depends" || { echo "Depends sans $package : $depends"; return 1; }; done
}

echo "=== installation (cmake --install, préfixe /usr) ==="
DESTDIR="$work/install" cmake --install "$build" --prefix /usr >/dev/null
usr=$work/install/usr
icons=(share/icons/hicolor/scalable/apps/$app_id.svg)
for size in 16 22 24 32 48 64 128 256; do icons+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
expected=(bin/talvane libexec/talvane/talvane-fenetre "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
          share/man/man1/talvane.1.gz share/doc/talvane/copyright share/doc/talvane/changelog.gz
          share/doc/talvane/guide-utilisateur.md share/doc/talvane/ABREVIATIONS.CSV
          share/talvane/demo/CIM97.CSV share/talvane/demo/CDAM97.CSV "${icons[@]}"
          share/talvane/guide/guide-utilisateur.md)
for picture in docs/screenshots/*.png; do expected+=("share/talvane/guide/screenshots/$(basename "$picture")"); done
(cd "$usr" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
check "les fichiers installés sont ceux attendus" diff "$work/expected" "$work/installed"
for size in 16 22 24 32 48 64 128 256; do
    check "icône PNG ${size}x${size}" png_size "$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" "$size"
done
for base in CIM97.CSV CDAM97.CSV; do check "base de démonstration $base" cmp demo/$base "$usr/share/talvane/demo/$base"; done
desktop=$usr/share/applications/$app_id.desktop
check "desktop-file-validate" desktop-file-validate "$desktop"
check "l'entrée du menu lance « talvane --bureau »" has_line "$desktop" "Exec=talvane --bureau"
check "l'entrée du menu a l'icône $app_id" has_line "$desktop" "Icon=$app_id"
metainfo=$usr/share/metainfo/$app_id.metainfo.xml
check "appstreamcli validate --no-net" appstreamcli validate --no-net "$metainfo"
check "la metainfo annonce la version $version" grep -q "<release version=\"$version\"" "$metainfo"
check "la metainfo nomme la licence MIT" grep -q "<project_license>MIT</project_license>" "$metainfo"
check "la page de manuel se lit sans avertissement" \
    quiet_stderr env LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/talvane.1.gz"
check "la page de manuel couvre « talvane cherche »" \
    bash -c 'zcat "$1" | grep -q "^\.B talvane cherche"' _ "$usr/share/man/man1/talvane.1.gz"
check "le fichier copyright donne la licence MIT" grep -qx "License: MIT" "$usr/share/doc/talvane/copyright"
check "le guide de l'utilisateur installé est docs/guide-utilisateur.md" \
    cmp docs/guide-utilisateur.md "$usr/share/doc/talvane/guide-utilisateur.md"
check "le guide que montre la fenêtre est docs/guide-utilisateur.md" \
    cmp docs/guide-utilisateur.md "$usr/share/talvane/guide/guide-utilisateur.md"
check "la liste d'abréviations installée est celle du programme" \
    cmp search/suggest/ABREVIATIONS.CSV "$usr/share/doc/talvane/ABREVIATIONS.CSV"

echo "=== paquet Debian ==="
(cd "$build" && cpack -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$work/deb/talvane_${version}_$(dpkg --print-architecture).deb
check "paquet construit : $(basename "$deb")" test -s "$deb"
check "lintian sans erreur" lintian --fail-on error "$deb"
check "Depends : bibliothèques de dpkg-shlibdeps, polices, traductions, Wayland" \
    all_depends "$deb" libc6 libqt6widgets6 libqt6printsupport6 libxlsxwriter4 fonts-liberation2 qt6-translations-l10n \
    qt6-wayland
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort >"$work/packaged"
check "le paquet contient les fichiers installés" diff "$work/expected" "$work/packaged"
dpkg -x "$deb" "$work/root"
check "talvane --version du paquet" has_line <("$work/root/usr/bin/talvane" --version) "talvane $version"
for session in wayland x11; do
    check "le programme du paquet démarre comme l'entrée du menu ($session)" \
        tests/app/desktop/with-display.sh "$session" tests/app/desktop/desktop-start.sh \
        "$work/root/usr/bin/talvane" "$work/root/usr/share/talvane/demo"
done

echo "$checks vérifications, $failures échec(s)"
[ "$failures" -eq 0 ]
