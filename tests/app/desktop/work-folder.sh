# Sourced by the desktop scripts: a temporary folder $work, removed at the end with the program
# whose pid the script leaves in $pid (stopped by the signal $stop_signal, TERM unless set), and
# fail WHAT WHY, which says what failed with the end of the program's log ($work/log).
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill -"${stop_signal:-TERM}" "$pid" 2>/dev/null || true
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
