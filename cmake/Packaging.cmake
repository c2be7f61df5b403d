# What an installation adds beside the programs, the template and the reading helper (whose rules
# sit with their targets): the desktop entries, the icons, the type of the song archives so that a
# ".vdr" file opens in the editor, the help document; and the Debian package of it all.

set(_vandrelo_data ${PROJECT_SOURCE_DIR}/data)

install(FILES ${_vandrelo_data}/desktop/sorvanta.desktop ${_vandrelo_data}/desktop/brimolta.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_vandrelo_data}/icons/sorvanta.svg ${_vandrelo_data}/icons/brimolta.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_vandrelo_data}/mime/vandrelo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# The user guide, built from data/help: the help document that the player's "Help" opens, in the
# installed data folder, and its HTML version that the About window's link opens.
install(FILES ${VANDRELO_GUIDE_WRI} DESTINATION ${CMAKE_INSTALL_DATADIR}/vandrelo)
install(DIRECTORY ${VANDRELO_GUIDE_HTML}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vandrelo/html)

# --- Debian package (cpack -G DEB) --------------------------------------------------------------
# The package is made from what the build has built (scripts/package-deb.sh builds first): cpack, and
# the check that runs it among the tests, never start a build of every target of their own.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vandrelo)
set(CPACK_PACKAGE_VENDOR "Vandrelo")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vandrelo <vandrelo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stage player of backing tracks, with its song archive editor")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The extended description, under the summary line (cpack puts that first and indents the rest).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Sorvanta accompanies a live performer with backing tracks: MP3 songs through
two players that cross-fade, WAV grooves that loop, a tempo light with a
count-in click, the songbook page and capo on screen, all driven hands-free by
a two-button foot pedal (parallel port, MIDI or the keyboard).
.
Brimolta edits its song archives: songs, five setlists, merges of other
archives, MP3 files imported with their tags, and archives of the older
Windows programs converted when they are opened.
.
Both programs have an Italian user interface.")
# The libraries the programs link (Qt 6, SQLite, TagLib, RtAudio, RtMidi, mpg123, libsndfile,
# libmdb ...) are found by dpkg-shlibdeps from the installed executables.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, not linked: the X11 platform plugin (the programs' windows) and the
# Italian translations of Qt's own dialogs. The JACK server is recommended, not required: the
# sound falls back to PulseAudio or ALSA. The help document is opened through xdg-open, by the
# word processor that claims its type: LibreOffice Writer (application/x-mswrite by its name,
# text/rtf by its content), or AbiWord, which claims the same types. The word processor is only
# suggested: as a recommendation apt would install it by default, doubling the packages and
# nearly tripling the download of an installation, and a desktop usually has one already.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "jackd2, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-writer | abiword")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/vandrelo")
# A package installs under /usr; the programs find their data beside them (../share/vandrelo)
# whatever prefix the build was configured for.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
