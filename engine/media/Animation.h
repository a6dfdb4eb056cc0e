#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/resources/Resources.h"

namespace engine {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

// A clip of the legacy clip player, from a .anim.json file: {"length": 1.5, "wrapMode": "loop"}
// ("once", "loop", "pingPong", "clampForever").
struct AnimationClip {
    std::string name;
    std::string resourcePath;
    float length = 1;
    WrapMode wrapMode = WrapMode::Once;
};

template <>
struct AssetLoader<AnimationClip> {
    static std::shared_ptr<AnimationClip> load(const std::filesystem::path& base, std::string_view path);
};

// The legacy clip player: plays one named clip at a time on game time.
class Animation : public Behaviour {
public:
    std::shared_ptr<AnimationClip> clip;  // the default clip
    std::vector<std::shared_ptr<AnimationClip>> clips;
    bool playAutomatically = true;
    float speed = 1;

    // Plays the default clip, or the named one; false when there is no such clip.
    bool Play();
    bool Play(std::string_view clipName);
    bool CrossFade(std::string_view clipName) { return Play(clipName); }
    void Stop();
    void Rewind() { time_ = 0; }
    bool isPlaying() const { return playing_ != nullptr; }
    bool IsPlaying(std::string_view clipName) const;
    // Seconds into the playing clip.
    float time() const { return time_; }
    const AnimationClip* playingClip() const { return playing_.get(); }
    std::shared_ptr<AnimationClip> GetClip(std::string_view clipName) const;

    void reflect(Reflector& r) override;
    void OnEnable() override;
    void Update() override;

private:
    std::shared_ptr<AnimationClip> playing_;
    float time_ = 0;
};

ENGINE_REGISTER_COMPONENT(Animation);

}  // namespace engine
