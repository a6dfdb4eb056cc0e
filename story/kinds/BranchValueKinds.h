#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "story/kinds/KindTable.h"

class GamePlay_StorySceneHandler;

// The story trigger kinds that change what a branch run carries and keep it: 4 favourability,
// 57 the story wallet, 27 the milestone save, 32 the checkpoint save and 63 a fork of the next
// branch. Each takes the record's content text and returns false when the content is malformed
// (logged), which ends a trigger list that ran it.
struct BranchValueKinds {
    // Its kinds and their runners, listed once.
    static std::span<const KindEntry> Kinds();

    // character;mode;value: mode 2 sets, 1 adds, 0 sets with the effect of the change; others do nothing
    static bool ChangeFavorability(GamePlay_StorySceneHandler& story, std::string_view content);
    // amount: 0 resets the wallet to 1000 and forgets its record; others add the amount
    static bool ChangeWalletCashAmount(GamePlay_StorySceneHandler& story, std::string_view content);
    // slot: 0 empties the milestones, 1 to 5 store one
    static bool SavingMileStone(std::string_view content);
    // "-1" empties the checkpoint; anything else stores the current game as the checkpoint
    static bool SavingCheckpoint(std::string_view content);
    // branch;value: raises fork value / 10 - 1 of the branch to the value and keeps it for the branch end
    static bool UpdateBranchFork(std::string_view content);
};
