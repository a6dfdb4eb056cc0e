#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace server {

// The server's time, in unix seconds. Tests hand the server a ManualClock and step it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now() const = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t now() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t start) : now_(start) {}
    std::int64_t now() const override { return now_.load(); }
    void advance(std::int64_t seconds) { now_ += seconds; }

private:
    std::atomic<std::int64_t> now_;
};

// Dates are the game's own, UTC+8, like the client's game clock.
constexpr std::int64_t kGameZoneSeconds = 8 * 3600;
std::string gameDateTime(std::int64_t unixSeconds);  // "2026-12-18 20:30:00"
std::string gameDay(std::int64_t unixSeconds);       // "2026-12-18"

}  // namespace server
