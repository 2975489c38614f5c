#!/usr/bin/env bash
# The window's store of its answers gone wrong, inside the session of with-display.sh x11:
# - ended by a signal (SIGKILL, SIGTERM) while a search writes its answers: the previous answers
#   stay whole with their rights, and the next store ("talvane cherche --stocker") leaves no
#   temporary name behind. The search is held in the middle of its answers by the box the window
#   opens at the 500th answer, and the signal is sent once the process holds its new answers open
#   in the folder;
# - under a file-size limit (ulimit -f) that the answers exceed: the window lives on and tells it
#   in a box, the previous answers whole.
#
#   window-store.sh PROGRAM
set -euo pipefail
program=$1

stop_signal=KILL
source "$(dirname "$0")/work-folder.sh"

# Whether the process holds a file of the folder without a name (O_TMPFILE) or a temporary.
writes_answers() {
    local fd target
    for fd in /proc/"$1"/fd/*; do
        target=$(readlink "$fd" 2>/dev/null) || continue
        case $target in "$work/#"* | "$work/.OUT.CSV."*) return 0 ;; esac
    done
    return 1
}

# The visible windows titled "Talvane": the main window, and the boxes, which bear its name.
windows() { xdotool search --onlyvisible --name '^Talvane$' 2>/dev/null || true; }

# Types FRACTURE and Return into the window of $pid once it is on the screen.
search_fracture() {
    local window=
    for _ in $(seq 600); do
        window=$(windows | head -n1)
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || fail "$1" "la fenêtre s'est arrêtée avant de s'ouvrir"
        sleep 0.05
    done
    [ -n "$window" ] || fail "$1" "aucune fenêtre « Talvane » à l'écran"
    xdotool windowfocus --sync "$window"
    xdotool type --delay 20 FRACTURE
    xdotool key Return
}

for i in $(seq 1000); do printf 'S%04d;FRACTURE NUMERO %d\r\n' "$i" "$i"; done >"$work/CIM97.CSV"
printf 'TR001;ACTE\r\n' >"$work/CDAM97.CSV"

for signal in KILL TERM; do
    printf 'OLD;ANSWER\r\n' >"$work/OUT.CSV"
    chmod 0604 "$work/OUT.CSV"
    "$program" --dossier "$work" >"$work/log" 2>&1 &
    pid=$!
    search_fracture "SIG$signal"
    held=false
    for _ in $(seq 600); do
        if writes_answers "$pid"; then held=true; break; fi
        kill -0 "$pid" 2>/dev/null || fail "SIG$signal" "la fenêtre s'est arrêtée pendant la recherche"
        sleep 0.05
    done
    $held || fail "SIG$signal" "la recherche n'a jamais ouvert ses nouvelles réponses"
    kill -"$signal" "$pid"
    wait "$pid" 2>/dev/null || true
    pid=

    [ "$(cat "$work/OUT.CSV")" = $'OLD;ANSWER\r' ] || fail "SIG$signal" "OUT.CSV n'est plus les réponses précédentes entières"
    (cd "$work" && "$program" cherche --stocker --compte FRACTURE >"$work/count") || fail "SIG$signal" "la recherche suivante a échoué"
    [ "$(cat "$work/count")" = 1000 ] || fail "SIG$signal" "la recherche suivante a trouvé $(cat "$work/count") lignes"
    leftovers=$(cd "$work" && ls -A | grep '^\.OUT\.CSV\.' || true)
    [ -z "$leftovers" ] || fail "SIG$signal" "noms temporaires restés : $leftovers"
    [ "$(stat -c %a "$work/OUT.CSV")" = 604 ] || fail "SIG$signal" "OUT.CSV a perdu ses droits ($(stat -c %a "$work/OUT.CSV"))"
    echo "SIG$signal : réponses précédentes entières, aucun nom temporaire après la recherche suivante"
done

# 400 answers, some 12 kB, and a limit of 4 kB: the answers cannot be written whole.
for i in $(seq 400); do printf 'S%04d;FRACTURE NUMERO %d\r\n' "$i" "$i"; done >"$work/CIM97.CSV"
printf 'OLD;ANSWER\r\n' >"$work/OUT.CSV"
(ulimit -f 4 && exec "$program" --dossier "$work") >"$work/log" 2>&1 &
pid=$!
search_fracture "ulimit -f"
boxed=false
for _ in $(seq 600); do
    if [ "$(windows | wc -l)" -ge 2 ]; then boxed=true; break; fi
    kill -0 "$pid" 2>/dev/null || fail "ulimit -f" "la fenêtre s'est arrêtée (code $(wait "$pid"; echo $?))"
    sleep 0.05
done
$boxed || fail "ulimit -f" "aucune boîte ne dit que les réponses n'ont pas pu être écrites"
kill -0 "$pid" 2>/dev/null || fail "ulimit -f" "la fenêtre s'est arrêtée"
[ "$(cat "$work/OUT.CSV")" = $'OLD;ANSWER\r' ] || fail "ulimit -f" "OUT.CSV n'est plus les réponses précédentes entières"
leftovers=$(cd "$work" && ls -A | grep '^\.OUT\.CSV\.' || true)
[ -z "$leftovers" ] || fail "ulimit -f" "noms temporaires restés : $leftovers"
echo "ulimit -f : la fenêtre reste ouverte et le dit, réponses précédentes entières"
