# Installs the Debian packages given as arguments when any of them is missing.
# Sourced by the run and test commands; needs root (or sudo) only when something is missing.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installation des paquets manquants : ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

# Packages needed to build the program and run it (qt6-wayland: native Wayland sessions; libzip,
# expat and FreeXL: the workbooks an import reads, .xlsx and .ods, and .xls; libxlsxwriter: the
# workbook the answers are exported to).
TALVANE_BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgtest-dev qt6-translations-l10n fonts-liberation2 qt6-wayland
                        libzip-dev libexpat1-dev libfreexl-dev libxlsxwriter-dev)
# Further packages the Debian package needs to be built: dpkg-shlibdeps, and `file`, with which
# CPack finds the binaries whose libraries it asks dpkg-shlibdeps about.
TALVANE_PACKAGING_PACKAGES=(dpkg-dev file)
# Further packages the tests need: a real print spooler with a PDF printer, and PDF readers; a
# headless Wayland compositor; an X server with a window manager, its window lister (xprop tells
# when the window manager has taken the screen), xdotool (types on the X keyboard) and the GNOME
# platform theme, for the keyboard tests on xcb; the validators of the desktop entry, the
# metainfo, the man page and the package; clang-tidy (with run-clang-tidy), the static checks of
# the sources.
TALVANE_TEST_PACKAGES=(cups printer-driver-cups-pdf poppler-utils weston xvfb openbox x11-utils xdotool
                       qt6-gtk-platformtheme desktop-file-utils appstream man-db lintian clang-tidy)
