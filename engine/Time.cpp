#include "engine/Time.h"

#include "engine/Engine.h"

namespace engine {
namespace {
const Engine::Clock* clockOrNull() {
    Engine* e = Engine::tryCurrent();
    return e ? &e->clock() : nullptr;
}
}  // namespace

float Time::deltaTime() {
    auto* c = clockOrNull();
    if (!c) return 0;
    return static_cast<float>(c->inFixedStep ? c->fixedDeltaTime : c->deltaTime);
}
float Time::unscaledDeltaTime() {
    auto* c = clockOrNull();
    return c ? static_cast<float>(c->unscaledDeltaTime) : 0;
}
float Time::time() {
    auto* c = clockOrNull();
    if (!c) return 0;
    return static_cast<float>(c->inFixedStep ? c->fixedTime : c->time);
}
float Time::unscaledTime() {
    auto* c = clockOrNull();
    return c ? static_cast<float>(c->unscaledTime) : 0;
}
float Time::fixedTime() {
    auto* c = clockOrNull();
    return c ? static_cast<float>(c->fixedTime) : 0;
}
float Time::realtimeSinceStartup() {
    auto* c = clockOrNull();
    return c ? static_cast<float>(c->realtime) : 0;
}
float Time::timeScale() {
    auto* c = clockOrNull();
    return c ? c->timeScale : 1;
}
void Time::setTimeScale(float scale) {
    if (scale < 0) scale = 0;
    Engine::current().clock().timeScale = scale;
}
float Time::fixedDeltaTime() {
    auto* c = clockOrNull();
    return c ? c->fixedDeltaTime : 0.02f;
}
void Time::setFixedDeltaTime(float seconds) {
    if (seconds > 0) Engine::current().clock().fixedDeltaTime = seconds;
}
std::int64_t Time::frameCount() {
    auto* c = clockOrNull();
    return c ? c->frameCount : 0;
}

Time::Clock::time_point Time::utcNow() {
    auto* c = clockOrNull();
    if (!c || !c->utcBase) return Clock::now();
    const auto elapsed = std::chrono::duration<double>(c->realtime - c->utcBaseRealtime);
    return *c->utcBase + std::chrono::duration_cast<Clock::duration>(elapsed);
}
void Time::setUtcNow(Clock::time_point now) {
    auto& c = Engine::current().clock();
    c.utcBase = now;
    c.utcBaseRealtime = c.realtime;
}
void Time::useSystemClock() {
    Engine::current().clock().utcBase.reset();
}

}  // namespace engine
