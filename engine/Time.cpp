/*
 * Sets values on the running engine's clock and derives UTC from it: setUtcNow stores an instant
 * with the realtime it was set at, and utcNow adds the realtime elapsed since.
 */
#include "engine/Time.h"

#include "engine/Engine.h"

namespace engine {
namespace {
const Engine::Clock* clockOrNull() { return detail::runningClock; }
}  // namespace

void Time::setTimeScale(float scale) {
    if (scale < 0) scale = 0;
    Engine::current().clock().timeScale = scale;
}
void Time::setFixedDeltaTime(float seconds) {
    // Zero or a negative step is ignored and the old one stays.
    if (seconds > 0) Engine::current().clock().fixedDeltaTime = seconds;
}
Time::Clock::time_point Time::utcNow() {
    auto* c = clockOrNull();
    if (!c || !c->utcBase) return Clock::now();
    // Set at realtime 10 and read at 12.5, this adds 2.5 seconds.
    const auto elapsed = std::chrono::duration<double>(c->realtime - c->utcBaseRealtime);
    return *c->utcBase + std::chrono::duration_cast<Clock::duration>(elapsed);
}
void Time::setUtcNow(Clock::time_point now) {
    auto& c = Engine::current().clock();
    c.utcBase = now;
    c.utcBaseRealtime = c.realtime;
}
void Time::useSystemClock() { Engine::current().clock().utcBase.reset(); }

}  // namespace engine
