/*
 * Works out what would be playing from clock readings alone: a start stores the moment at which
 * position 0 plays, and the queries compare it with the current time. Positions are kept in real
 * seconds and multiplied by the absolute pitch only when reported. One-shots run beside the clip
 * as a list of end times, which a new Play or a Stop empties.
 */
#include "engine/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/resources/AssetField.h"

namespace engine {

double AudioSource::now() const { return Time::unscaledTime(); }

double AudioSource::clipSeconds(const AudioClip& c) const {
    // A pitch near 0 counts as 1e-6 to avoid a division by zero, and the sign is ignored: a 10 s
    // clip lasts 5 s at pitch 2 or -2.
    const double speed = std::abs(pitch) > 1e-6f ? std::abs(pitch) : 1e-6;
    return c.length / speed;
}

void AudioSource::PlayDelayed(float delaySeconds) {
    oneShotEnds_.clear();
    started_ = clip != nullptr;
    paused_ = false;
    if (!started_) return;
    startAt_ = now() + std::max(0.0f, delaySeconds);
    ++playCount_;
}

void AudioSource::Pause() {
    if (!started_ || paused_) return;
    // During a start delay the difference is negative and becomes 0, so UnPause then starts the
    // clip at once.
    pausedAt_ = std::max(0.0, now() - startAt_);
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    startAt_ = now() - pausedAt_;
}

void AudioSource::Stop() {
    started_ = false;
    paused_ = false;
    oneShotEnds_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> shot, float) {
    if (!shot) return;
    oneShotEnds_.push_back(now() + clipSeconds(*shot));
    ++playCount_;
}

bool AudioSource::isPlaying() const {
    const double t = now();
    // A running one-shot counts even while the clip itself is paused.
    if (std::any_of(oneShotEnds_.begin(), oneShotEnds_.end(), [t](double end) { return t < end; }))
        return true;
    if (!started_ || paused_ || !clip) return false;
    if (loop) return true;
    return t < startAt_ + clipSeconds(*clip);
}

float AudioSource::time() const {
    if (!started_ || !clip) return 0;
    const double position = paused_ ? pausedAt_ : std::max(0.0, now() - startAt_);
    const double length = clipSeconds(*clip);
    if (length <= 0) return 0;
    if (loop) return static_cast<float>(std::fmod(position, length) * std::abs(pitch));
    return static_cast<float>(std::min(position, length) * std::abs(pitch));
}

void AudioSource::setTime(float seconds) {
    if (!clip) return;
    // Inverse of time(): at pitch 2, seconds = 6 is stored as 3 real seconds.
    const double position = std::clamp<double>(seconds, 0, clip->length) / std::max(1e-6f, std::abs(pitch));
    if (paused_) {
        pausedAt_ = position;
    } else {
        startAt_ = now() - position;
    }
}

void AudioSource::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("clip", clip);
    r("volume", volume);
    r("pitch", pitch);
    r("loop", loop);
    r("mute", mute);
    r("playOnAwake", playOnAwake);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// A disabled source falls silent.
void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
