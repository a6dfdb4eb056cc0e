#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/media/VideoClip.h"
#include "engine/render/RenderTexture.h"
#include "engine/services/Signal.h"

namespace engine {

class AudioSource;

// Plays a video clip for its length on the unscaled clock. The end of the clip is reported once
// per play-through (each loop when looping), in the first frame update at or after it.
class VideoPlayer : public Behaviour {
public:
    enum class AudioOutputMode { None, AudioSource, Direct };

    std::shared_ptr<VideoClip> clip;
    bool isLooping = false;
    bool playOnAwake = false;
    AudioOutputMode audioOutputMode = AudioOutputMode::AudioSource;

    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    bool isPrepared() const { return clip != nullptr; }
    double time() const;
    long long frame() const;

    // The clip's audio track `track` plays on `source`.
    void SetTargetAudioSource(int track, AudioSource* source);
    AudioSource* GetTargetAudioSource(int track) const;

    // The picture being shown: a target the size of the clip, made when playback starts.
    std::shared_ptr<RenderTexture> texture() const { return texture_; }

    Signal<VideoPlayer&> loopPointReached;
    Signal<VideoPlayer&> started;

    void reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    double now() const;

    bool playing_ = false;
    bool paused_ = false;
    double startAt_ = 0;
    double pausedAt_ = 0;
    int loopsReported_ = 0;
    std::vector<Ref<AudioSource>> audioTargets_;
    std::shared_ptr<RenderTexture> texture_;
};

ENGINE_REGISTER_COMPONENT(VideoPlayer);

}  // namespace engine
