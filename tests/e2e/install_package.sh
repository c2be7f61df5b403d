#!/usr/bin/env bash
# The Debian package as a user gets it: built by cpack from this build, its contents and declared
# dependencies read with dpkg-deb, unpacked into a private root (as a throw-away installation) and
# both programs started under Xvfb from the Exec lines of their desktop entries, with private
# configuration and data folders. The unpacked programs must find their template beside them, the
# editor must open the archive the desktop names on its command line, and each program must start
# the other from its own folder.
#
#   tests/e2e/install_package.sh BUILD_FOLDER TEMPLATE SCREENSHOT_FOLDER [CPACK]
set -euo pipefail
here=$(dirname "$0")
source "$here/xvfb_lib.sh"
source "$here/ui_steps.sh"
source "$here/package_lib.sh"

build=$(realpath "$1")
template=$2
shots=$3
cpack=${4:-cpack}
failure_shot=install-package-failed.png
other_pid=
stop_other() {
    if [ -n "$other_pid" ]; then
        kill "$other_pid" 2>/dev/null || true
        other_pid=
    fi
}
trap 'stop_other; cleanup' EXIT

# --- the package ---------------------------------------------------------------------------------

build_package "$build" "$cpack"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' > "$work/contents"
for path in /usr/bin/sorvanta /usr/bin/brimolta /usr/libexec/vandrelo/vandrelo-jet-export \
    /usr/share/vandrelo/vuoto.vdr \
    /usr/share/vandrelo/Sorvanta.wri /usr/share/vandrelo/html/index.html \
    /usr/share/applications/sorvanta.desktop /usr/share/applications/brimolta.desktop \
    /usr/share/icons/hicolor/scalable/apps/sorvanta.svg \
    /usr/share/icons/hicolor/scalable/apps/brimolta.svg \
    /usr/share/mime/packages/vandrelo.xml; do
    grep -qx -- "$path" "$work/contents" || fail "the package does not hold $path"
done
outside=$(grep -v -e '^/usr$' -e '^/usr/' -e '^/$' -e '^$' "$work/contents" || true)
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"

dpkg-deb -I "$deb" > "$work/info"
grep -q '^ Section: sound$' "$work/info" || fail "the package has no section sound"
grep -q '^ Maintainer: ' "$work/info" || fail "the package names no maintainer"
grep -q '^ Description: ' "$work/info" || fail "the package has no description"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Each library the programs link or load, by the package that holds it on Debian 12.
for package in libqt6core6 libqt6gui6 libqt6widgets6 libsqlite3-0 libtag1v5 librtaudio6 \
    librtmidi6 libjack libmpg123-0 libsndfile1 libmdb3 qt6-qpa-plugins; do
    case ", $depends" in
        *", $package"*|*"| $package"*) ;;
        *) fail "the package does not depend on $package" ;;
    esac
done

# --- a throw-away installation --------------------------------------------------------------------

unpack_package

start_display
write_settings
# The programs are started from the user's home, where no template lies.
home=$work/home
mkdir -p "$home"

# The editor, from its entry, on an archive the desktop names.
archive="$home/Serate d'estate.vdr"
cp "$template" "$archive"
chmod u+w "$archive"
sqlite3 "$archive" "INSERT INTO Songs (Titoli, Autore, Pagina, Capotasto, BPM, Groove1, Groove2, Loop, Note) VALUES
 ('Azzurro', 'Paolo Conte', 12, '2', 120, 'azzurro.mp3', ' ', 0, ' '),
 ('Caruso', 'Lucio Dalla', 40, ' ', 66, 'caruso.mp3', ' ', 0, ' '),
 ('Volare', 'Domenico Modugno', 31, ' ', 128, 'volare.mp3', ' ', 0, ' ');"
before=$(stat -c %i:%Y "$archive")
desktop_exec "$root/usr/share/applications/brimolta.desktop" "$archive"
editor=$(wait_window "Brimolta") || fail "the installed editor's window did not appear"
menu=$(menu_height "$editor" 496)
file_caption=$(stable_region "$editor" 400 $((menu + 4)) 306 20) ||
    fail "the editor did not show the archive's name"
window_shot "$editor" "$shots/install-brimolta.png"
# Archivio › Salva (its fourth entry) writes over the opened archive without asking for a name:
# the archive of the command line is the editor's archive file. Had it not been opened, the save
# dialog would ask for one.
choose_from_menu "$editor" "$menu" 30 4
changed() { [ "$(stat -c %i:%Y "$archive")" != "$before" ]; }
waits_for "$limit" changed || fail "Salva did not write the archive named on the command line"
if window_titled "(Salva come|Save As)"; then
    fail "the editor asked for a name: it did not open the archive of its command line"
fi
songs=$(sqlite3 "$archive" "SELECT group_concat(Titoli, ',') FROM (SELECT Titoli FROM Songs ORDER BY Titoli)")
[ "$songs" = "Azzurro,Caruso,Volare" ] || fail "the saved archive holds '$songs'"
echo "the editor opened and saved the archive named on its command line"
# The working copy went beside the unpacked template (or to the user's data folder when that
# folder may not be written): the template was found beside the programs.
[ -f "$root/usr/share/vandrelo/nuovo.vdr" ] || [ -f "$XDG_DATA_HOME/vandrelo/nuovo.vdr" ] ||
    fail "the editor's working copy is neither beside the installed template nor in the user's folder"
[ ! -e "$home/nuovo.vdr" ] || fail "the editor worked in the home folder"

# Archivio › Sorvanta (its seventh entry): the player of the same installation starts.
choose_from_menu "$editor" "$menu" 30 7
player=$(wait_window "Sorvanta") || fail "the editor did not start the installed player"
other_pid=$(xdotool getwindowpid "$player")
[ "$(readlink "/proc/$other_pid/exe")" = "$bin/sorvanta" ] ||
    fail "the editor started $(readlink "/proc/$other_pid/exe"), not $bin/sorvanta"
kill -TERM "$other_pid"
waits_for "$limit" is_gone "$player" || fail "the player started by the editor did not end"
other_pid=
stop_program

# The player, from its entry.
desktop_exec "$root/usr/share/applications/sorvanta.desktop"
player=$(wait_window "Sorvanta") || fail "the installed player's window did not appear"
player_settled "$player"
window_shot "$player" "$shots/install-sorvanta.png"
[ -f "$root/usr/share/vandrelo/sorvanta.vdr" ] || [ -f "$XDG_DATA_HOME/vandrelo/sorvanta.vdr" ] ||
    fail "the player's working copy is neither beside the installed template nor in the user's folder"
# Archivio › Brimolta (its second entry): the editor of the same installation starts.
player_menu=$(menu_height "$player" 498)
choose_from_menu "$player" "$player_menu" 100 2
editor=$(wait_window "Brimolta") || fail "the player did not start the installed editor"
other_pid=$(xdotool getwindowpid "$editor")
[ "$(readlink "/proc/$other_pid/exe")" = "$bin/brimolta" ] ||
    fail "the player started $(readlink "/proc/$other_pid/exe"), not $bin/brimolta"
stop_other
stop_program
echo "both programs of the package start from their desktop entries and start each other"
