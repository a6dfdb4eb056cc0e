#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "story/kinds/KindTable.h"

class GamePlay_StorySceneHandler;

// The story trigger kinds of the camera: 13 (an effect number), 36 (an advanced effect), 42 (the
// scene shake) and 55 (the flashlight). Each returns false when its content is malformed (logged),
// which ends a trigger list that ran it.
struct CameraKinds {
    // Its kinds and their runners, listed once.
    static std::span<const KindEntry> Kinds();
};
