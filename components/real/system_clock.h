/*
 * Declares the Clock that reads the system's current local time.
 */
#pragma once

#include "components/clock.h"

namespace vandrelo {

class SystemClock final : public Clock {
public:
    float secondsSinceMidnight() const override;
    QTime timeOfDay() const override;
};

}  // namespace vandrelo
