# shellcheck shell=bash
# The Debian package as a user gets it, for the checks that run the installed programs: built by
# cpack from a build folder, unpacked into a private root as a throw-away installation, and its
# programs started as the desktop starts them, from the Exec lines of their desktop entries.
# Source it after xvfb_lib.sh and ui_steps.sh.

deb=
root=
bin=

# build_package BUILD_FOLDER [CPACK]: the package made by cpack from what the build has built,
# into $work/package; its path in $deb.
build_package() {
    local build cpack=${2:-cpack}
    build=$(realpath "$1")
    "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; fail "cpack could not build the package"; }
    deb=$(ls "$work"/package/*.deb)
    echo "package: $(basename "$deb")"
}

# unpack_package: the package unpacked into $work/root, as dpkg would lay it out under /; the
# root in $root, its programs' folder in $bin.
unpack_package() {
    root=$work/root
    dpkg -x "$deb" "$root"
    bin=$root/usr/bin
}

# desktop_exec ENTRY [FILE]: the command of the entry's Exec line, its program taken from the
# unpacked root and %f given the file, started from the folder $home as the desktop does; its
# output in app.log, its process in $app_pid.
desktop_exec() {
    local line word command=()
    line=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$1" | head -n1)
    [ -n "$line" ] || fail "$1 has no Exec line"
    for word in $line; do
        case $word in
            %f) [ -n "${2:-}" ] && command+=("$2") ;;
            %*) ;;
            *) if [ ${#command[@]} -eq 0 ]; then command+=("$bin/$word"); else command+=("$word"); fi ;;
        esac
    done
    echo "started: ${command[*]}"
    (cd "$home" && exec "${command[@]}") > "$work/app.log" 2>&1 &
    app_pid=$!
}
