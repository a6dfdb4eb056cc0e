#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "story/kinds/KindTable.h"

class GamePlay_StorySceneHandler;

// The story trigger kinds that move the story between chat parts and location views and change what
// a view shows: 1, 2, 3, 7, 11, 16, 22, 26, 34, 52 and 61. Each takes the record's content text and
// returns false when the content is malformed (logged), which ends a trigger list that ran it.
struct ChatSceneKinds {
    // Its kinds and their runners, listed once.
    static std::span<const KindEntry> Kinds();

    // part, or x$part
    static bool ShowChat(std::string_view content);
    // items "id_flag" joined by ";"
    static bool ChangeGamePlaySceneObject(std::string_view content);
    // scene, counted from 1
    static bool SwitchToOtherScene(std::string_view content);
    // scene;part
    static bool SwitchToOtherSceneWithChat(std::string_view content);
    // "0" remembers the current view; anything else switches back to it
    static bool SaveLoadLastScene(GamePlay_StorySceneHandler& handler, std::string_view content);
    // background, or background$scene
    static bool ChangeSceneBackGround(std::string_view content);
    // position; "" is 0
    static bool LookScene(std::string_view content);
    // items "id:state" joined by ";"
    static bool SceneObjectStateUpdate(std::string_view content);
    // ids joined by ";"
    static bool ObjectStateForward(std::string_view content);
    static bool ObjectStateBack(std::string_view content);
    // "" or a trigger list run after the current view's objects are hidden
    static bool CurrentSceneAllSceneObjectsOff(GamePlay_StorySceneHandler& handler, std::string_view content);
};
