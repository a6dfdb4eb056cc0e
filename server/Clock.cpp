/*
 * Formats unix seconds as game dates by shifting the count and reading it as UTC, so the host's
 * time zone plays no part.
 */
#include "server/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace server {

std::int64_t SystemClock::now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

namespace {

std::tm gameTm(std::int64_t unixSeconds) {
    // Second 0 becomes 28800, which gmtime_r splits into 1970-01-01 08:00:00.
    const std::time_t shifted = static_cast<std::time_t>(unixSeconds + kGameZoneSeconds);
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    return parts;
}

}  // namespace

std::string gameDateTime(std::int64_t unixSeconds) {
    const std::tm t = gameTm(unixSeconds);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// The date is the first ten characters of "YYYY-MM-DD hh:mm:ss".
std::string gameDay(std::int64_t unixSeconds) { return gameDateTime(unixSeconds).substr(0, 10); }

}  // namespace server
