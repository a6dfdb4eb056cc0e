#pragma once

#include <optional>

#include "foundation/DateTime.h"

// The game clock: UTC plus 8 hours, whatever the device's time zone, with no daylight-saving rule.
// It reads the engine's UTC wall clock (engine::Time::utcNow, which tests may set and which runs on
// with engine time), unless it was stood at a fixed instant here. A fixed instant is safe to read
// from any thread; the engine's clock is the main thread's.
struct DateTimeWithZoneHK {
    static DateTime Now();

    // Stands the clock at a fixed UTC instant; none returns it to the engine's wall clock.
    static void SetUtcClock(std::optional<DateTime> utcNow);
    static DateTime UtcNow();

    static constexpr TimeSpan kOffset = TimeSpan::FromHours(8);
};
