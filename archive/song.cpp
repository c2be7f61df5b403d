/*
 * Answers questions about one row of table Songs: the field names (Sca1 to Sca5 built from the
 * setlist number) and whether the song stands in a given setlist.
 */
#include "archive/song.h"

namespace vandrelo {

QString song_field::sca(int setlist) {
    return QStringLiteral("Sca%1").arg(setlist);
}

QStringList song_field::all() {
    return {kTitoli, kAutore, kPagina, kCapotasto, kBpm,   kGroove1, kGroove2, kLoop,
            kNote,   kTemp,   sca(1),  sca(2),     sca(3), sca(4),   sca(5)};
}

bool Song::inSetlist(int setlist) const {
    if (setlist < 1 || setlist > kSetlistCount) {
        return false;
    }
    // The array is 0-based, so setlist 1 reads sca[0]; a negative position counts as absent, the
    // same as 0.
    const std::optional<double>& position = sca[setlist - 1];
    return position.has_value() && *position > 0.0;
}

}  // namespace vandrelo
