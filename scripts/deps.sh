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

# Packages needed to build the program and run it.
TALVANE_BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgtest-dev qt6-translations-l10n fonts-liberation2)
# Further packages the tests need: a real print spooler with a PDF printer, and PDF readers; an X
# server with a window manager and the GNOME platform theme, for the keyboard tests on xcb
# (xprop tells when the window manager has taken the screen; xdotool types on the X keyboard).
TALVANE_TEST_PACKAGES=(cups printer-driver-cups-pdf poppler-utils xvfb openbox x11-utils xdotool
    qt6-gtk-platformtheme)
