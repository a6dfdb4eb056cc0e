/*
 * Checks when a loaded save counts as behind the server's story progress. One table drives it:
 * every row builds a fresh Game and a server record, asks BranchAhead on behalf of account 7, and
 * expects either the branch the server has unlocked or nothing.
 */
#include "foundation/StaleSavedGame.h"

#include <gtest/gtest.h>

#include "foundation/Game.h"
#include "tests/foundation/DataFolder.h"

namespace {

using StaleSavedGameTest = DataFolderTest;

TEST_F(StaleSavedGameTest, ASaveIsBehindOnlyWhenTheServerUnlockedPastWhatItKnewAndPlays) {
    struct Case {
        const char* name;
        int owner, known;
        bool playing;
        int branch, serverUnlocked;
        std::optional<int> ahead;
    };
    const Case cases[] = {
        {"paid for 12 after the save", 7, 11, true, 11, 12, 12},
        {"two branches on", 7, 11, true, 11, 21, 21},
        {"saved between branches", 7, 11, false, 0, 12, 12},
        {"as far as it knew", 7, 12, true, 12, 12, std::nullopt},
        {"a replay after 12 was unlocked", 7, 12, true, 11, 12, std::nullopt},
        // The unlock in play is learnt only at the branch's end: the branch it plays says it.
        {"playing the branch just unlocked", 7, 11, true, 12, 12, std::nullopt},
        {"an older save", 7, -1, true, 11, 12, std::nullopt},
        {"another account's save", 8, 11, true, 11, 12, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        game.ply_cur_plystate.ply_id = c.owner;
        // The unlock number alone does not decide: the row with known -1 expects nothing although
        // the server's 12 is greater, so a plain "known < unlocked" comparison would fail there.
        game.ply_cur_plystate.serverUnlockBranch = c.known;
        game.ply_cur_plystate.isplaying = c.playing;
        game.ply_cur_plystate.current_branch_no = c.branch;
        dbPlayerStoryRecord server;
        // The server's current chapter stays at 11 in all rows.
        server.CurrentChapter_ID = 11;
        server.UnlockChapter_ID = c.serverUnlocked;
        EXPECT_EQ(StaleSavedGame::BranchAhead(game, 7, server), c.ahead);
    }
}

}  // namespace
