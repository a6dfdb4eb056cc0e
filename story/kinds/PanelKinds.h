#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "story/kinds/KindTable.h"

class GamePlay_StorySceneHandler;

// The story trigger kinds that open, play, key and close the chapter's cut-scene and puzzle panels
// by their index in its lists: 17, 18, 31, 46 and 47. An index that names no panel (past the end,
// negative, not a number) is logged with the kind and content and changes nothing, except that
// kind 17 still saves.
struct PanelKinds {
    // Its kinds and their runners, listed once.
    static std::span<const KindEntry> Kinds();

    // index;flag: "0" opens and records the panel, anything else closes it and clears the record
    static bool AnimationPanelSwitch(std::string_view content);
    // index or index;list: records and saves the panel's next part and the list, plays the part on
    // the interpreter, then runs the list
    static bool AnimationPanelPlay(GamePlay_StorySceneHandler& handler, std::string_view content);
    // index;flag: "0" records index + 1 and opens the puzzle, anything else records -1 and closes it
    static bool OrganPanelOnOffSwitch02(std::string_view content);
    // index;key: the key is the second field (a key holding ";" loses the rest)
    static bool SetOrganPanel_Key(std::string_view content);
    // index: opens the puzzle when its object is inactive, then starts its action
    static bool OrganPanel_MakeAction(std::string_view content);
    // id;flag, reached by no kind: "0" clicks the current view's object with that id, anything else
    // closes the puzzle of that puzzle hotspot
    static void OrganPanelOnOffSwitch(std::string_view content);
};
