/*
 * Derives the emitting and playing states from game time and a stored start, with no per-frame
 * update. Emission ends first, and the system keeps playing for startLifetime after that.
 */
#include "engine/media/ParticleSystem.h"

#include "engine/Time.h"

namespace engine {

void ParticleSystem::Play() {
    if (paused_) {
        paused_ = false;
        // Moving the start keeps the elapsed time unchanged, so emitStoppedAt_, which is relative
        // to it, stays valid.
        startAt_ = Time::time() - pausedAt_;
        return;
    }
    // A call while already playing is ignored, but after StopEmitting it starts afresh.
    if (isPlaying() && !emitStopped_) return;
    emitStopped_ = false;
    started_ = true;
    startAt_ = Time::time();
}

void ParticleSystem::Stop() {
    started_ = false;
    paused_ = false;
    emitStopped_ = false;
}

void ParticleSystem::StopEmitting() {
    if (!isEmitting()) return;
    emitStopped_ = true;
    emitStoppedAt_ = Time::time() - startAt_;
}

void ParticleSystem::Pause() {
    if (!isPlaying()) return;
    paused_ = true;
    pausedAt_ = Time::time() - startAt_;
}

bool ParticleSystem::isPlaying() const {
    if (!started_ || paused_) return false;
    // -1 means no end. Without loop, duration 5 and lifetime 5 play until 10; StopEmitting at 2
    // makes that 7.
    const float emitEnd = emitStopped_ ? emitStoppedAt_ : loop ? -1 : duration;
    return emitEnd < 0 || Time::time() - startAt_ < emitEnd + startLifetime;
}

bool ParticleSystem::isEmitting() const {
    if (!started_ || paused_ || emitStopped_) return false;
    return loop || Time::time() - startAt_ < duration;
}

void ParticleSystem::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("duration", duration);
    r("startLifetime", startLifetime);
    r("loop", loop);
    r("playOnAwake", playOnAwake);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

}  // namespace engine
