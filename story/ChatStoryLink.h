#pragma once

#include "story/ChatInterfaces.h"

// The dialogue's road to the scene's story trigger engine (GamePlay_StorySceneHandler::Share); a call
// made while the scene has none is logged and dropped.
struct ChatStoryLink {
    static ChatStoryActions& SceneHandler();
};
