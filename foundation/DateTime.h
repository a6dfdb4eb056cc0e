#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

// A length of time in 100-nanosecond ticks.
struct TimeSpan {
    std::int64_t Ticks = 0;

    static constexpr std::int64_t TicksPerSecond = 10'000'000;

    static constexpr TimeSpan FromSeconds(std::int64_t s) { return {s * TicksPerSecond}; }
    static constexpr TimeSpan FromMinutes(std::int64_t m) { return FromSeconds(m * 60); }
    static constexpr TimeSpan FromHours(std::int64_t h) { return FromSeconds(h * 3600); }
    constexpr double TotalSeconds() const { return static_cast<double>(Ticks) / TicksPerSecond; }

    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;
};

// A calendar date and time without a zone, in 100-nanosecond ticks counted from midnight at the start
// of 1 January of year 1.
struct DateTime {
    std::int64_t Ticks = 0;

    static constexpr std::int64_t TicksPerDay = TimeSpan::TicksPerSecond * 86400;
    static const DateTime MinValue;
    static const DateTime MaxValue;

    // None when the parts name no real date and time between years 1 and 9999.
    static std::optional<DateTime> TryFromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                                int second = 0);
    // For dates known to be valid (constants, tests).
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime FromSystemTime(std::chrono::system_clock::time_point when);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;

    // Seconds may be fractional; the sum is clamped to MinValue..MaxValue.
    DateTime AddSeconds(double seconds) const;
    DateTime operator+(TimeSpan span) const { return AddTicks(span.Ticks); }
    DateTime operator-(TimeSpan span) const { return AddTicks(-span.Ticks); }
    TimeSpan operator-(DateTime other) const { return {Ticks - other.Ticks}; }

    // "yyyy-MM-dd HH:mm:ss".
    std::string ToString() const;

    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    DateTime AddTicks(std::int64_t ticks) const;
};

inline constexpr DateTime DateTime::MinValue{0};
inline constexpr DateTime DateTime::MaxValue{3'155'378'975'999'999'999};
