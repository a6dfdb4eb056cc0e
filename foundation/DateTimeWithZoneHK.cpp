/*
 * Serves the current time from one shared atomic tick count: a stored instant is returned as it
 * is, while kDeviceClock sends the read to the engine's clock.
 */
#include "foundation/DateTimeWithZoneHK.h"

#include <atomic>
#include <chrono>

#include "engine/Time.h"

namespace {

// Ticks of a valid DateTime start at 0, so -1 cannot be mistaken for a fixed instant.
constexpr std::int64_t kDeviceClock = -1;

std::atomic<std::int64_t>& fixedUtcTicks() {
    static std::atomic<std::int64_t> ticks{kDeviceClock};
    return ticks;
}

}  // namespace

void DateTimeWithZoneHK::SetUtcClock(std::optional<DateTime> utcNow) {
    fixedUtcTicks().store(utcNow ? utcNow->Ticks : kDeviceClock);
}

DateTime DateTimeWithZoneHK::UtcNow() {
    // Loaded once, so the value tested is the value returned even if another thread sets the clock
    // in between.
    auto ticks = fixedUtcTicks().load();
    if (ticks != kDeviceClock) return DateTime{ticks};
    return DateTime::FromSystemTime(engine::Time::utcNow());
}

DateTime DateTimeWithZoneHK::Now() { return UtcNow() + kOffset; }
