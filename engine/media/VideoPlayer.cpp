/*
 * Times a video against the unscaled clock: Play stores a start time, the queries derive position
 * and frame from it, and Update reports the ends. Pausing keeps the elapsed seconds, and resuming
 * moves the start so that they carry on. Disabling the player stops it.
 */
#include "engine/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/media/AudioSource.h"
#include "engine/resources/AssetField.h"

namespace engine {

double VideoPlayer::now() const { return Time::unscaledTime(); }

void VideoPlayer::Play() {
    if (!clip) return;  // nothing to play: no picture, no end
    // Resuming returns before the code below, so `started` is not raised again and the loop count
    // is kept.
    if (paused_) {
        paused_ = false;
        startAt_ = now() - pausedAt_;
        return;
    }
    if (playing_) return;
    playing_ = true;
    startAt_ = now();
    loopsReported_ = 0;
    // A texture of the right size is reused on replay; a clip without dimensions still gets at
    // least 1 by 1.
    if (!texture_ || texture_->width() != clip->width || texture_->height() != clip->height)
        texture_ = std::make_shared<RenderTexture>(std::max(1, clip->width), std::max(1, clip->height));
    started.Invoke(*this);
}

void VideoPlayer::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    pausedAt_ = now() - startAt_;
}

void VideoPlayer::Stop() {
    playing_ = false;
    paused_ = false;
    loopsReported_ = 0;
}

bool VideoPlayer::isPlaying() const {
    if (!playing_ || paused_ || !clip) return false;
    if (isLooping) return true;
    return now() - startAt_ < clip->length;
}

double VideoPlayer::time() const {
    if (!playing_ || !clip) return 0;
    const double position = paused_ ? pausedAt_ : now() - startAt_;
    if (clip->length <= 0) return 0;
    return isLooping ? std::fmod(position, clip->length) : std::min(position, clip->length);
}

long long VideoPlayer::frame() const {
    if (!playing_ || !clip) return -1;
    // At 30 frames per second, 2.5 s gives frame 75; -1 above means nothing is playing.
    return static_cast<long long>(std::floor(time() * clip->frameRate));
}

void VideoPlayer::SetTargetAudioSource(int track, AudioSource* source) {
    if (track < 0) return;
    // Tracks skipped by the growth stay null: setting track 2 first leaves 0 and 1 empty.
    if (audioTargets_.size() <= static_cast<std::size_t>(track)) audioTargets_.resize(track + 1);
    audioTargets_[track] = source;
}

AudioSource* VideoPlayer::GetTargetAudioSource(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= audioTargets_.size()) return nullptr;
    return audioTargets_[track].get();
}

void VideoPlayer::Update() {
    if (!playing_ || paused_ || !clip) return;
    const double elapsed = now() - startAt_;
    // A clip without a length never reports an end.
    if (clip->length <= 0 || elapsed < clip->length) return;
    if (!isLooping) {
        // Cleared before the signal, so a handler that calls Play starts a new run instead of
        // being ignored.
        playing_ = false;
        loopPointReached.Invoke(*this);
        return;
    }
    // A long frame can pass several ends: 25 s into a looping 10 s clip gives 2, and each one not
    // yet reported is raised in turn.
    const int loops = static_cast<int>(std::floor(elapsed / clip->length));
    while (loopsReported_ < loops) {
        ++loopsReported_;
        loopPointReached.Invoke(*this);
    }
}

void VideoPlayer::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("clip", clip);
    r("isLooping", isLooping);
    r("playOnAwake", playOnAwake);
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

}  // namespace engine
