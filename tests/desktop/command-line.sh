#!/usr/bin/env bash
# The window's command line, without any display: each row gives the arguments, the exit status,
# the stream (out/err) and a fixed text that stream must hold.
#
#   command-line.sh PROGRAM VERSION
set -uo pipefail
program=$1
version=$2
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
missing=/nonexistent-talvane-folder

cases=(
    "--version|0|out|talvane $version"
    "-v|0|out|talvane $version"
    "--help|0|out|--dossier DOSSIER"
    "--aide|0|out|--bureau"
    "--bad|2|err|talvane : option inconnue « --bad »"
    "--bad -x|2|err|options inconnues : --bad, -x"
    "--dossier|2|err|valeur manquante après « --dossier »"
    "--version=2|2|err|l'option « --version » ne prend pas de valeur"
    "--bureau --dossier /tmp|2|err|« --bureau » et « --dossier » s'excluent"
    "--dossier $missing|2|err|impossible d'ouvrir le dossier de travail « $missing »"
    "inconnue|2|err|commande inconnue « inconnue »"
    "|2|err|talvane : aucun affichage graphique"
)

failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for row in "${cases[@]}"; do
    IFS='|' read -r arguments status stream text <<<"$row"
    # shellcheck disable=SC2086  # the arguments are words
    timeout 20 "$program" $arguments >"$work/out" 2>"$work/err"
    got=$?
    problems=()
    [ "$got" -eq "$status" ] || problems+=("code $got au lieu de $status")
    grep -qF -- "$text" "$work/$stream" || problems+=("« $text » absent de la sortie $stream")
    # Every message is French: none of Qt's English parser texts gets through.
    grep -qE "Unknown|Missing|Unexpected" "$work/err" && problems+=("message anglais")
    if [ ${#problems[@]} -gt 0 ]; then
        echo "ÉCHEC talvane $arguments : $(IFS=';'; echo "${problems[*]}")" >&2
        sed 's/^/  | /' "$work/out" "$work/err" >&2
        failures=$((failures + 1))
    fi
done
echo "${#cases[@]} cas, $failures échec(s)"
[ "$failures" -eq 0 ]
