#pragma once

#include <optional>

#include "foundation/DateTime.h"

// The game clock: UTC plus 8 hours, whatever the device's time zone, with no daylight-saving rule.
// Safe to read from any thread.
struct DateTimeWithZoneHK {
    static DateTime Now();

    // Stands the clock at a fixed UTC instant (tests, tools); none returns it to the device clock.
    static void SetUtcClock(std::optional<DateTime> utcNow);
    static DateTime UtcNow();

    static constexpr TimeSpan kOffset = TimeSpan::FromHours(8);
};
