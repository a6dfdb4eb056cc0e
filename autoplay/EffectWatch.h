#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"

namespace engine {
class Behaviour;
class GameObject;
}  // namespace engine
namespace PostProcess {
class BlinkEffect;
}

// Writes which camera effects came on and went off since the last look, read from the components
// on the camera-effect manager's object, and each blink of the eyelids as it starts. Which of the
// object's components are effects is read again only when the tree changed, and each component
// class is told from its type once.
class EffectWatch {
public:
    explicit EffectWatch(std::ostream& out) : out_(out) {}
    void Look();

private:
    struct Watched {
        engine::Ref<engine::Behaviour> effect;
        bool* on;  // in on_, by the effect's name
        std::string_view name;
    };
    void Learn(engine::GameObject& object);
    // The effect's name as the scene names it, empty for other components: asked once per class.
    const std::string& NameOf(const engine::Behaviour& b);

    std::ostream& out_;
    std::map<std::string, bool, std::less<>> on_;
    std::unordered_map<std::uint32_t, std::string> nameOfKind_;
    bool blinking_ = false;
    engine::Ref<engine::GameObject> object_;
    std::uint64_t learnedAt_ = 0;
    std::vector<Watched> effects_;
    engine::Ref<PostProcess::BlinkEffect> eyes_;
};
