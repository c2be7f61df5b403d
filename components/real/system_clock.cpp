/*
 * Gives the current local time of day, as a QTime or as seconds since midnight.
 */
#include "components/real/system_clock.h"

namespace vandrelo {

float SystemClock::secondsSinceMidnight() const {
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

QTime SystemClock::timeOfDay() const {
    return QTime::currentTime();
}

}  // namespace vandrelo
