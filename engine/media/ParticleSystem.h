#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"

namespace engine {

// Emits for `duration` seconds of game time (forever when looping); its last particles live
// `startLifetime` longer. No particles are simulated.
class ParticleSystem : public Behaviour {
public:
    float duration = 5;
    float startLifetime = 5;
    bool loop = true;
    bool playOnAwake = true;

    void Play();
    // Stops emitting and clears what was emitted.
    void Stop();
    // Stops emitting; what was emitted lives out its lifetime.
    void StopEmitting();
    void Pause();
    void Clear() {}
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !isPlaying() && !paused_; }
    bool isEmitting() const;

    void reflect(Reflector& r) override;
    void OnEnable() override;

private:
    bool started_ = false;
    bool paused_ = false;
    float startAt_ = 0;
    float pausedAt_ = 0;
    bool emitStopped_ = false;
    float emitStoppedAt_ = 0;  // seconds after the start
};

ENGINE_REGISTER_COMPONENT(ParticleSystem);

}  // namespace engine
