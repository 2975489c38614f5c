#!/usr/bin/env bash
# The program's command line, without any display: each row gives the arguments (leading NAME=VALUE
# words go to the environment), the exit status, the stream (out/err; full: the output goes to
# /dev/full, the text is looked for on err) and a fixed text that stream must hold. The look-up
# runs in the folder the global options choose; the data and settings folders are fresh ones.
# Then: the program itself loads no Qt library.
#
#   command-line.sh PROGRAM VERSION DEMO_FOLDER
set -uo pipefail
program=$1
version=$2
demo=$3
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
missing=/nonexistent-talvane-folder
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config

# The folder chosen in the window last time, written as QSettings writes it (quoted for its comma).
chosen="$work/année, 2025"
mkdir -p "$chosen" "$work/chosen-config/talvane"
printf 'Z99;DOSSIER CHOISI\r\n' >"$chosen/CIM97.CSV"
printf '[dossiers]\ncourant="%s"\n' "$chosen" >"$work/chosen-config/talvane/talvane.conf"
full="impossible d'écrire sur la sortie standard : plus de place sur le disque"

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
    "--dossier=$missing|2|err|impossible d'ouvrir le dossier de travail « $missing »"
    "-hv|0|out|--dossier DOSSIER"
    "--bad cherche X|2|err|option inconnue « --bad »"
    "--dossier $demo cherche FRACTURE COL FEMUR|0|out|S72.0;fracture du col du femur"
    "--dossier $missing cherche X|2|err|impossible d'ouvrir le dossier de travail « $missing »"
    "--dossier $demo --bureau cherche X|2|err|« --bureau » et « --dossier » s'excluent"
    "--bureau cherche FRACTURE COL FEMUR|0|out|S72.0;fracture du col du femur"
    "XDG_CONFIG_HOME=$work/chosen-config --bureau cherche CHOISI|0|out|Z99;dossier choisi"
    "--help|2|full|talvane : $full"
    "--version|2|full|talvane : $full"
    "cherche --aide|2|full|talvane : $full"
    "--help|0|out|importe FICHIER --vers BASE"
    "importe --aide|0|out|--garder-accents"
    "importe --aide|2|full|talvane : $full"
    "importe|2|err|talvane importe : aucune liste à importer"
    "--dossier $missing importe liste --vers CIM97.CSV|2|err|impossible d'ouvrir le dossier de travail « $missing »"
    "--help|0|out|compare [--compte] ANCIENNE NOUVELLE"
    "compare --aide|0|out|libellés modifiés"
    "compare|2|err|talvane compare : il faut deux bases"
    "--help|0|out|restaure BASE [COPIE]"
    "restaure --aide|0|out|la plus récente"
    "restaure|2|err|talvane restaure : quelle base ?"
)

failures=0
for row in "${cases[@]}"; do
    IFS='|' read -r arguments status stream text <<<"$row"
    read -ra words <<<"$arguments"
    environment=()
    while [ ${#words[@]} -gt 0 ] && [[ ${words[0]} =~ ^[A-Z_]+= ]]; do
        environment+=("${words[0]}")
        words=("${words[@]:1}")
    done
    out=$work/out
    if [ "$stream" = full ]; then out=/dev/full; stream=err; fi
    : >"$work/out"
    timeout 20 env "${environment[@]}" "$program" "${words[@]}" >"$out" 2>"$work/err"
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
# Help, version, mistakes and the look-up load no graphical library: the program needs no Qt one.
libraries=$(ldd "$program")
if ! grep -q 'libc\.so' <<<"$libraries" || grep -i 'libQt' <<<"$libraries"; then
    echo "ÉCHEC : bibliothèques de $program :" >&2
    echo "$libraries" >&2
    failures=$((failures + 1))
fi
echo "${#cases[@]} cas, $failures échec(s)"
[ "$failures" -eq 0 ]
