/*
 * Converts between 100-nanosecond tick counts and calendar parts. Date parts go through
 * std::chrono's day calendar, whose day 0 is 1970-01-01, so each crossing shifts by
 * kDaysToUnixEpoch; time-of-day parts are plain remainders of the tick count. Sums go through
 * AddTicks, which stops at MinValue and MaxValue.
 */
#include "foundation/DateTime.h"

#include <cmath>
#include <cstdio>

namespace {

using namespace std::chrono;

// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr std::int64_t kDaysToUnixEpoch = 719162;

// The division drops the time of day. Ticks 0 gives day -719162, which is 1 January of year 1.
year_month_day CivilDay(std::int64_t ticks) {
    auto days = ticks / DateTime::TicksPerDay - kDaysToUnixEpoch;
    return year_month_day{sys_days{std::chrono::days{days}}};
}

std::int64_t TicksOfDay(std::int64_t ticks) { return ticks % DateTime::TicksPerDay; }

}  // namespace

std::optional<DateTime> DateTime::TryFromParts(int year, int month, int day, int hour, int minute,
                                               int second) {
    if (year < 1 || year > 9999 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return std::nullopt;
    year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    // Catches days the month lacks, such as 29 February 2023, before sys_days could turn them into
    // a date of the next month.
    if (!ymd.ok()) return std::nullopt;
    std::int64_t days = sys_days{ymd}.time_since_epoch().count() + kDaysToUnixEpoch;
    std::int64_t seconds = hour * 3600LL + minute * 60LL + second;
    return DateTime{days * TicksPerDay + seconds * TimeSpan::TicksPerSecond};
}

// Parts that name no date come back as MinValue, with no other sign of the failure.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    return TryFromParts(year, month, day, hour, minute, second).value_or(MinValue);
}

DateTime DateTime::FromSystemTime(system_clock::time_point when) {
    // The system clock's own unit differs by platform, so it is cast to 100-nanosecond units,
    // dropping any finer part.
    auto sinceEpoch =
        duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(when.time_since_epoch());
    return DateTime{kDaysToUnixEpoch * TicksPerDay + sinceEpoch.count()};
}

int DateTime::Year() const { return static_cast<int>(CivilDay(Ticks).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(CivilDay(Ticks).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(CivilDay(Ticks).day())); }
int DateTime::Hour() const { return static_cast<int>(TicksOfDay(Ticks) / (3600 * TimeSpan::TicksPerSecond)); }
// For 01:02:03 the day holds 3723 seconds: 62 whole minutes, and 62 % 60 leaves 2.
int DateTime::Minute() const {
    return static_cast<int>(TicksOfDay(Ticks) / (60 * TimeSpan::TicksPerSecond) % 60);
}
int DateTime::Second() const { return static_cast<int>(TicksOfDay(Ticks) / TimeSpan::TicksPerSecond % 60); }

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // Compares with the room left up to the bound instead of adding first, since the sum itself
    // could overflow.
    if (ticks > 0 && Ticks > MaxValue.Ticks - ticks) return MaxValue;
    if (ticks < 0 && Ticks < MinValue.Ticks - ticks) return MinValue;
    return DateTime{Ticks + ticks};
}

DateTime DateTime::AddSeconds(double seconds) const {
    double ticks = std::round(seconds * TimeSpan::TicksPerSecond);
    // Spans as long as the whole range are settled while still a double, because casting a double
    // too large for int64 is undefined.
    if (ticks >= static_cast<double>(MaxValue.Ticks)) return ticks > 0 ? MaxValue : MinValue;
    if (ticks <= -static_cast<double>(MaxValue.Ticks)) return MinValue;
    return AddTicks(static_cast<std::int64_t>(ticks));
}

std::string DateTime::ToString() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(),
                  Minute(), Second());
    return text;
}
