#!/usr/bin/env bash
# The desktop entries, icons and MIME file as shipped: each entry valid for desktop-file-validate
# (with no warning either), starting its program as the desktop must (the editor with the file
# opened), its icon present as a well-formed SVG, and the editor's MIME type the one the MIME
# file defines.
#
#   tests/install/desktop_entries.sh DATA_FOLDER
set -euo pipefail
data=$1
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

# key FILE KEY: the value of KEY in the [Desktop Entry] group.
key() {
    sed -n '/^\[Desktop Entry\]/,/^\[/p' "$1" | sed -n "s/^$2=//p" | head -n1
}

for program in sorvanta brimolta; do
    entry="$data/desktop/$program.desktop"
    [ -f "$entry" ] || { fail "$entry missing"; continue; }
    said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses $entry"
    [ -z "$said" ] || fail "desktop-file-validate on $entry: $said"
    icon=$(key "$entry" Icon)
    [ "$icon" = "$program" ] || fail "$entry: Icon=$icon"
    if [ -f "$data/icons/$icon.svg" ]; then
        xmllint --noout "$data/icons/$icon.svg" || fail "$icon.svg is not well-formed"
        [ "$(xmllint --xpath 'local-name(/*)' "$data/icons/$icon.svg")" = svg ] ||
            fail "$icon.svg is no SVG picture"
    else
        fail "no icon $data/icons/$icon.svg"
    fi
    [ "$(key "$entry" Terminal)" = false ] || fail "$entry: Terminal is not false"
    [ -n "$(key "$entry" 'Name')" ] && [ -n "$(key "$entry" 'GenericName')" ] &&
        [ -n "$(key "$entry" 'Comment')" ] || fail "$entry: Name, GenericName or Comment missing"
    categories=";$(key "$entry" Categories)"
    for category in AudioVideo Audio Music; do
        case $categories in
            *";$category;"*) ;;
            *) fail "$entry: Categories=${categories#;} lacks $category" ;;
        esac
    done
done

[ "$(key "$data/desktop/sorvanta.desktop" Exec)" = sorvanta ] ||
    fail "the player's entry does not start sorvanta"
[ "$(key "$data/desktop/brimolta.desktop" Exec)" = "brimolta %f" ] ||
    fail "the editor's entry does not start brimolta with the file opened"

mime="$data/mime/vandrelo.xml"
xmllint --noout "$mime" || fail "$mime is not well-formed"
defined=$(xmllint --xpath 'string(/*[local-name()="mime-info"]/*[local-name()="mime-type"]/@type)' "$mime")
[ "$defined" = application/x-vandrelo-archive ] || fail "$mime defines '$defined'"
[ "$(key "$data/desktop/brimolta.desktop" MimeType)" = "$defined;" ] ||
    fail "the editor's entry does not take the type $defined"
[ -z "$(key "$data/desktop/sorvanta.desktop" MimeType)" ] ||
    fail "the player's entry takes files: the archives are the editor's"

[ "$failed" -eq 0 ] && echo "desktop entries, icons and MIME type as they should be"
exit "$failed"
