#pragma once

#include <QTime>

namespace vandrelo {

// The time of day as the programs read it. Logic never reads the wall clock itself.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since midnight, in single precision as the timing rules of the programs use it.
    virtual float secondsSinceMidnight() const = 0;
    virtual QTime timeOfDay() const = 0;
};

}  // namespace vandrelo
