#pragma once

#include <cstdint>
#include <string_view>

class GamePlay_StorySceneHandler;

// The story trigger kinds of the camera: 13 (an effect number), 36 (an advanced effect), 42 (the
// scene shake) and 55 (the flashlight). Each returns false when its content is malformed (logged),
// which ends a trigger list that ran it.
struct CameraKinds {
    static bool Handles(std::int32_t kind);
    static bool Run(GamePlay_StorySceneHandler& story, std::int32_t kind, std::string_view content,
                    std::int32_t trigger_id);
};
