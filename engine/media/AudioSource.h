#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/media/AudioClip.h"

namespace engine {

// Plays a clip for as long as the clip lasts, on the engine's unscaled clock (like real audio, it
// does not stop when game time does). Nothing is heard; only the timing is real.
class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;  // plays each time the source is enabled

    // From the start of the clip (a paused source starts over too; see UnPause).
    void Play() { PlayDelayed(0); }
    void PlayDelayed(float delaySeconds);
    void Pause();
    void UnPause();
    void Stop();
    // Plays `shot` once beside the clip, without changing it.
    void PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale = 1);

    // True from Play (also during its delay) until the clip has run out; always while looping; false
    // while paused or without a clip.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    float time() const;
    void setTime(float seconds);
    // How many times playback was started (Play, PlayDelayed, PlayOneShot).
    int playCount() const { return playCount_; }

    void reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    double now() const;
    double clipSeconds(const AudioClip& c) const;

    bool started_ = false;
    bool paused_ = false;
    double startAt_ = 0;   // unscaled time at which the clip's position 0 plays
    double pausedAt_ = 0;  // clip position when paused
    std::vector<double> oneShotEnds_;
    int playCount_ = 0;
};

ENGINE_REGISTER_COMPONENT(AudioSource);

}  // namespace engine
