#!/usr/bin/env bash
# The window ended by a signal (SIGKILL, SIGTERM) while a search writes its answers, inside the
# session of with-display.sh x11: the previous answers stay whole with their rights, and the next
# store ("talvane cherche --stocker") leaves no temporary name behind.
#
# The search is held in the middle of its answers by the box the window opens at the 500th answer,
# and the signal is sent once the process holds its new answers open in the folder.
#
#   window-killed.sh PROGRAM
set -euo pipefail
program=$1

work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "ÉCHEC ($1) : $2" >&2
    [ -s "$work/log" ] && tail -n 20 "$work/log" >&2
    exit 1
}

# Whether the process holds a file of the folder without a name (O_TMPFILE) or a temporary.
writes_answers() {
    local fd target
    for fd in /proc/"$1"/fd/*; do
        target=$(readlink "$fd" 2>/dev/null) || continue
        case $target in "$work/#"* | "$work/.OUT.CSV."*) return 0 ;; esac
    done
    return 1
}

for i in $(seq 1000); do printf 'S%04d;FRACTURE NUMERO %d\r\n' "$i" "$i"; done >"$work/CIM97.CSV"
printf 'TR001;ACTE\r\n' >"$work/CDAM97.CSV"

for signal in KILL TERM; do
    printf 'OLD;ANSWER\r\n' >"$work/OUT.CSV"
    chmod 0604 "$work/OUT.CSV"
    "$program" --dossier "$work" >"$work/log" 2>&1 &
    pid=$!
    window=
    for _ in $(seq 600); do
        window=$(xdotool search --onlyvisible --name '^Talvane$' 2>/dev/null | head -n1) || true
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || fail "$signal" "la fenêtre s'est arrêtée avant de s'ouvrir"
        sleep 0.05
    done
    [ -n "$window" ] || fail "$signal" "aucune fenêtre « Talvane » à l'écran"
    xdotool windowfocus --sync "$window"
    xdotool type --delay 20 FRACTURE
    xdotool key Return
    held=false
    for _ in $(seq 600); do
        if writes_answers "$pid"; then held=true; break; fi
        kill -0 "$pid" 2>/dev/null || fail "$signal" "la fenêtre s'est arrêtée pendant la recherche"
        sleep 0.05
    done
    $held || fail "$signal" "la recherche n'a jamais ouvert ses nouvelles réponses"
    kill -"$signal" "$pid"
    wait "$pid" 2>/dev/null || true
    pid=

    [ "$(cat "$work/OUT.CSV")" = $'OLD;ANSWER\r' ] || fail "$signal" "OUT.CSV n'est plus les réponses précédentes entières"
    (cd "$work" && "$program" cherche --stocker --compte FRACTURE >"$work/count") || fail "$signal" "la recherche suivante a échoué"
    [ "$(cat "$work/count")" = 1000 ] || fail "$signal" "la recherche suivante a trouvé $(cat "$work/count") lignes"
    leftovers=$(cd "$work" && ls -A | grep '^\.OUT\.CSV\.' || true)
    [ -z "$leftovers" ] || fail "$signal" "noms temporaires restés : $leftovers"
    [ "$(stat -c %a "$work/OUT.CSV")" = 604 ] || fail "$signal" "OUT.CSV a perdu ses droits ($(stat -c %a "$work/OUT.CSV"))"
    echo "SIG$signal : réponses précédentes entières, aucun nom temporaire après la recherche suivante"
done
