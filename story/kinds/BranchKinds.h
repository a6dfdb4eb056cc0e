#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "story/kinds/KindTable.h"

class GamePlay_StorySceneHandler;

// The story trigger kinds that test one fact of the play state and run one of the lists in their
// content: 21, 23, 33, 35, 49, 50, 58, 60 and 64. The chosen list runs through DirectTriggerByID;
// "" and "-1" run nothing. Each returns false when the content is malformed (logged), which ends a
// trigger list that ran it.
struct BranchKinds {
    // Its kinds and their runners, listed once.
    static std::span<const KindEntry> Kinds();

    // question%list1%list2...: the list of the answer last chosen to that chat part
    static bool CheckSelectionPass(GamePlay_StorySceneHandler& handler, std::string_view content);
    // id:state:same:other, and id:state:larger:other, on the first object set of that id in any view
    static bool StateToTrigger(GamePlay_StorySceneHandler& handler, std::string_view content);
    static bool StateLargerToTrigger(GamePlay_StorySceneHandler& handler, std::string_view content);
    // character:minimum:ok:below, on this run's favourability
    static bool CheckMinimalFavorability(GamePlay_StorySceneHandler& handler, std::string_view content);
    // list1:list2: list2 when the server's player-state flag is set
    static bool StandardTrigger(GamePlay_StorySceneHandler& handler, std::string_view content);
    // item;yes;no
    static bool CheckBagItemExist(GamePlay_StorySceneHandler& handler, std::string_view content);
    // clues joined by ";", then %all%missing
    static bool CheckClueCollectFinished(GamePlay_StorySceneHandler& handler, std::string_view content);
    // minimum%enough%less
    static bool CheckWalletCashAmount(GamePlay_StorySceneHandler& handler, std::string_view content);
    // fork;same;other
    static bool CheckCurrentForkIndex(GamePlay_StorySceneHandler& handler, std::string_view content);
};
