#pragma once

namespace vandrelo {

// The metronome click: a sine tone of a frequency and a length, not subject to the master volume.
class ClickTone {
public:
    virtual ~ClickTone() = default;
    virtual void click(int frequencyHz, int milliseconds) = 0;
};

}  // namespace vandrelo
