#pragma once

namespace vandrelo::audio {

// Keeps the sound libraries from writing to the terminal: libjack's error and information lines
// (one per failed connection attempt, every few seconds while no server runs), alsa-lib's error
// lines (a machine without a card gets a screenful at every look for a device) and PulseAudio's
// two-second default latency. What matters reaches the program through the engine's state
// instead. Process-wide, once, before any of these libraries is used.
void quietSoundLibraries();

}  // namespace vandrelo::audio
