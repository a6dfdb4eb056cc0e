#pragma once

#include <chrono>
#include <cstdint>

#include "engine/Clock.h"

namespace engine {

// The running engine's clock (see Engine). Game time advances by deltaTime = frame time × timeScale;
// unscaled and "real" time advance by the frame time the engine is stepped with, so a headless run
// is fully deterministic. Without a running engine the readers return zero (utcNow the system clock).
struct Time {
    // inside FixedUpdate: fixedDeltaTime
    static float deltaTime() {
        const FrameClock* c = detail::runningClock;
        return c ? static_cast<float>(c->inFixedStep ? c->fixedDeltaTime : c->deltaTime) : 0;
    }
    static float unscaledDeltaTime() {
        const FrameClock* c = detail::runningClock;
        return c ? static_cast<float>(c->unscaledDeltaTime) : 0;
    }
    // scaled seconds since start (inside FixedUpdate: fixed time)
    static float time() {
        const FrameClock* c = detail::runningClock;
        return c ? static_cast<float>(c->inFixedStep ? c->fixedTime : c->time) : 0;
    }
    static float unscaledTime() {
        const FrameClock* c = detail::runningClock;
        return c ? static_cast<float>(c->unscaledTime) : 0;
    }
    static float fixedTime() {
        const FrameClock* c = detail::runningClock;
        return c ? static_cast<float>(c->fixedTime) : 0;
    }
    static float realtimeSinceStartup() {
        const FrameClock* c = detail::runningClock;
        return c ? static_cast<float>(c->realtime) : 0;
    }
    static float timeScale() {
        const FrameClock* c = detail::runningClock;
        return c ? c->timeScale : 1;
    }
    // 0 stops scaled waits, delayed calls, fixed steps and anything that runs on game time.
    static void setTimeScale(float scale);
    static float fixedDeltaTime() {
        const FrameClock* c = detail::runningClock;
        return c ? c->fixedDeltaTime : 0.02f;
    }
    static void setFixedDeltaTime(float seconds);
    static std::int64_t frameCount() {
        const FrameClock* c = detail::runningClock;
        return c ? c->frameCount : 0;
    }

    // The UTC wall clock. Once set it runs on from the given instant with unscaled engine time, so
    // tests can stand at any date; useSystemClock goes back to the machine's clock.
    using Clock = std::chrono::system_clock;
    static Clock::time_point utcNow();
    static void setUtcNow(Clock::time_point now);
    static void useSystemClock();
};

}  // namespace engine
