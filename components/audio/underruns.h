#pragma once

#include <cstdint>

namespace vandrelo::audio {

// Frames of the songs that went out as silence while they should have sounded, counted by the
// audio thread. `starved`: a playing track's decoder was behind (a gap heard in a song);
// `lateStart`: the same before a track's first frame (a start that came later than asked);
// `refused`: whole blocks given up because another thread was inside the mix (an output being
// replaced).
struct Underruns {
    std::int64_t starved = 0;
    std::int64_t lateStart = 0;
    std::int64_t refused = 0;
};

}  // namespace vandrelo::audio
