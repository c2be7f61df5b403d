#pragma once

#include "bench/kill_folders.h"

namespace killbench {

// Whether the files of a kind's folder are sound after a kill: prints one line per damaged file
// and a summary line, and returns 0 (sound), 1 (damaged) or 2 (the check could not run).
//
// settings      Sorvanta.ini is byte for byte one of the two records (absent only while no save
//               has ever been seen), and the earlier backup Sorvanta.old is as it was.
// working-copy  the user's archive is unchanged byte for byte; the next start (the template copied
//               over the working copy, the lists opened on it as the player opens them) gives a
//               working copy that lists no song, passes PRAGMA integrity_check and holds no page
//               past its end (the mark of an old journal rolled back into it).
// genre-filter  the same, and first the killed working copy itself (opened on a copy of it and of
//               its journal) lists every song, passes integrity_check and holds the marks of one
//               whole filter.
int check(Kind kind, const Layout& layout);

}  // namespace killbench
