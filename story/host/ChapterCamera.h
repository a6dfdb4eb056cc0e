#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Routine.h"

namespace engine {
class Sprite;
}  // namespace engine

// The chapter's camera effects: the story's effect numbers, the advanced effects and the shake.
class ChapterCamera {
public:
    virtual ~ChapterCamera() = default;

    // Runs an effect number; `followUp` (may be empty) is started when the effect allows, at once for
    // -1 and for numbers without an effect.
    virtual void Camera_ImageEffect_Effect(std::int32_t effect_no, std::string triggerIDString,
                                           engine::Routine followUp) = 0;
    virtual void AdvanceCameraEffect(std::int32_t effect, std::string content, std::int32_t trigger_id) = 0;
    virtual engine::Routine ShakeScene(float duration, float strength,
                                       std::shared_ptr<engine::Sprite> bottom) = 0;
    // A faded view switch or a map travel runs; an advanced camera effect runs.
    virtual bool SceneChangeRunning() const = 0;
    virtual bool AdvanceEffectRunning() const = 0;
};
