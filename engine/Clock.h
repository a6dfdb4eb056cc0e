#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace engine {

// The running engine's clock: written by Engine::step, read through engine::Time.
struct FrameClock {
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double realtime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    std::int64_t frameCount = 0;
    std::int64_t fixedStepCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
    std::optional<std::chrono::system_clock::time_point> utcBase;
    double utcBaseRealtime = 0;
};

namespace detail {
// The clock of Engine::current(), kept beside it so the per-frame readers are one load.
inline FrameClock* runningClock = nullptr;
}  // namespace detail

}  // namespace engine
