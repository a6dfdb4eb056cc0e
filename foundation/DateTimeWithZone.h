#pragma once

#include <string>
#include <utility>

#include "foundation/DateTime.h"

// A zone of fixed offset from UTC; the game needs no daylight-saving rules.
struct TimeZoneInfo {
    std::string Id;
    TimeSpan BaseUtcOffset;
};

// An instant in UTC together with the zone it is shown in.
struct DateTimeWithZone {
    DateTime utcDateTime;
    TimeZoneInfo timeZone;

    // `dateTime` is read as a wall-clock time of `zone`.
    DateTimeWithZone(DateTime dateTime, TimeZoneInfo zone)
        : utcDateTime(dateTime - zone.BaseUtcOffset), timeZone(std::move(zone)) {}

    DateTime UniversalTime() const { return utcDateTime; }
    const TimeZoneInfo& TimeZone() const { return timeZone; }
    DateTime LocalTime() const { return utcDateTime + timeZone.BaseUtcOffset; }
};

struct DateTimeExtension {
    // Rounds down to a whole multiple of `timeSpan` counted from the start of year 1; a zero span
    // leaves the time as it is.
    static DateTime Truncate(DateTime dateTime, TimeSpan timeSpan) {
        if (timeSpan.Ticks == 0) return dateTime;
        return DateTime{dateTime.Ticks - dateTime.Ticks % timeSpan.Ticks};
    }
};
