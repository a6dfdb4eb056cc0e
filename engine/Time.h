#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// The running engine's clock (see Engine). Game time advances by deltaTime = frame time × timeScale;
// unscaled and "real" time advance by the frame time the engine is stepped with, so a headless run
// is fully deterministic. Without a running engine the readers return zero (utcNow the system clock).
struct Time {
    static float deltaTime();  // inside FixedUpdate: fixedDeltaTime
    static float unscaledDeltaTime();
    static float time();  // scaled seconds since start (inside FixedUpdate: fixed time)
    static float unscaledTime();
    static float fixedTime();
    static float realtimeSinceStartup();
    static float timeScale();
    // 0 stops scaled waits, delayed calls, fixed steps and anything that runs on game time.
    static void setTimeScale(float scale);
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    static std::int64_t frameCount();

    // The UTC wall clock. Once set it runs on from the given instant with unscaled engine time, so
    // tests can stand at any date; useSystemClock goes back to the machine's clock.
    using Clock = std::chrono::system_clock;
    static Clock::time_point utcNow();
    static void setUtcNow(Clock::time_point now);
    static void useSystemClock();
};

}  // namespace engine
