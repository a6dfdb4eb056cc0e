/*
 * Caches the audio source of its own object in Start and replays or stops it on request; without a
 * source, both calls do nothing.
 */
#include "title/AudioControl.h"

#include "engine/GameObject.h"
#include "engine/media/AudioSource.h"

namespace {

// In seconds, the unit PlayDelayed takes.
constexpr float kStartDelay = 0.01f;

}  // namespace

void AudioControl::Start() { a = gameObject()->GetComponent<engine::AudioSource>(); }

void AudioControl::PlayAudio() {
    if (!a) return;
    if (a->isPlaying()) a->Stop();
    a->PlayDelayed(kStartDelay);
}

void AudioControl::StopAudio() {
    if (a) a->Stop();
}

void AudioControl::bindMethods(engine::MethodBinder& m) {
    Behaviour::bindMethods(m);
    m("PlayAudio", &AudioControl::PlayAudio);
    m("StopAudio", &AudioControl::StopAudio);
}
