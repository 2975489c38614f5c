#!/usr/bin/env bash
# Starts the program as its desktop entry does ("talvane --bureau") on an empty data folder, inside
# the session of with-display.sh (Wayland or X11), and checks that its main window comes up on the
# display and that the data folder now holds the bases shipped in DEMO_FOLDER. Then the folder of
# bases last chosen in the window: the next start works there while it holds CIM97.CSV, in the
# data folder once it does not. Last, a data folder that cannot be made: the terminal and a box
# (a window titled Talvane) say so.
#
#   desktop-start.sh PROGRAM DEMO_FOLDER
set -euo pipefail
program=$1
demo=$2

source "$(dirname "$0")/work-folder.sh"

if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    session=wayland
    # The client's side of the protocol: the toplevel window with its title and app id, configured
    # by the compositor, and a buffer drawn into its surface.
    export WAYLAND_DEBUG=client
    window_is_up() {
        grep -q 'xdg_toplevel@[0-9]*\.set_title("Talvane")' "$work/log" &&
            grep -q 'xdg_toplevel@[0-9]*\.set_app_id("fr\.talvane\.Talvane")' "$work/log" &&
            grep -q 'xdg_surface@[0-9]*\.ack_configure' "$work/log" &&
            grep -q 'wl_surface@[0-9]*\.attach(wl_buffer' "$work/log"
    }
else
    session=x11
    window_is_up() { xwininfo -name Talvane 2>/dev/null | grep -q 'Map State: IsViewable'; }
fi

# Starts the program from the menu (with DATA_HOME as $XDG_DATA_HOME, $work/data by default), waits
# for its window, and leaves it running as $pid.
start_from_menu() {
    : >"$work/log"
    XDG_DATA_HOME="${1:-$work/data}" XDG_CONFIG_HOME="$work/config" "$program" --bureau >"$work/log" 2>&1 &
    pid=$!
    local up=false
    for _ in $(seq 600); do
        if window_is_up; then up=true; break; fi
        kill -0 "$pid" 2>/dev/null || fail "$session" "le programme s'est arrêté (code $(wait "$pid"; echo $?))"
        sleep 0.05
    done
    $up || fail "$session" "aucune fenêtre « Talvane » à l'écran"
    kill -0 "$pid" 2>/dev/null || fail "$session" "le programme s'est arrêté après l'ouverture de sa fenêtre"
}
stop_program() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
}
# The folder the window works in (the launcher runs the window in its own place: same process).
expect_folder() {
    local folder expected
    folder=$(readlink "/proc/$pid/cwd")
    expected=$(realpath "$1")
    [ "$folder" = "$expected" ] || fail "$session" "$2 : dossier de travail « $folder » au lieu de « $expected »"
}

start_from_menu
for base in CIM97.CSV CDAM97.CSV; do
    cmp -s "$demo/$base" "$work/data/talvane/$base" || fail "$session" "$base n'a pas été copiée dans le dossier de l'utilisateur"
done
expect_folder "$work/data/talvane" "premier démarrage"
stop_program
echo "$session : fenêtre ouverte, bases de démonstration copiées dans le dossier de l'utilisateur"

# The folder chosen in the window last time (Fichier > Changer de dossier), as the window keeps it.
chosen="$work/annee 2025"
mkdir -p "$chosen" "$work/config/talvane"
printf 'A00;CHOLERA\r\n' >"$chosen/CIM97.CSV"
printf '[dossiers]\ncourant=%s\n' "$chosen" >"$work/config/talvane/talvane.conf"
start_from_menu
expect_folder "$chosen" "dossier retenu"
stop_program
rm "$chosen/CIM97.CSV"
start_from_menu
expect_folder "$work/data/talvane" "dossier retenu sans CIM97.CSV"
stop_program
echo "$session : le dossier choisi dans la fenêtre est repris tant qu'il contient CIM97.CSV"

# A file where the data folder's parent should be: no folder can be made there, even as root.
printf 'pas un dossier' >"$work/fichier"
rm -f "$work/config/talvane/talvane.conf"
start_from_menu "$work/fichier"
grep -qF "talvane : Impossible de créer le dossier de travail « $work/fichier/talvane »." "$work/log" ||
    fail "$session" "le terminal ne dit pas que le dossier de travail ne peut pas être créé"
stop_program
echo "$session : un dossier de travail impossible à créer est dit sur le terminal et dans une boîte"
