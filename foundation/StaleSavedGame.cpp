#include "foundation/StaleSavedGame.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Game.h"
#include "foundation/PlayerData.h"
#include "foundation/Save_Load.h"

namespace StaleSavedGame {

void Stamp(Game& game) {
    if (!engine::Engine::tryCurrent()) return;  // no engine, no account snapshot (a save tool, a test)
    const PlayerData* account = PlayerData::Share();
    if (!account || !account->GetStoryRecord()) return;  // what an earlier save knew stands
    game.ply_cur_plystate.serverUnlockBranch = account->GetStoryRecord()->UnlockChapter_ID;
}

std::optional<int> BranchAhead(const Game& game, int playerId, const dbPlayerStoryRecord& server) {
    const Player_Current_GameplayState& state = game.ply_cur_plystate;
    if (playerId == -1 || state.ply_id != playerId || state.serverUnlockBranch == -1) return std::nullopt;
    // A branch replayed after a later one was unlocked is not behind: the save knew of the later one.
    const int reached = std::max(state.serverUnlockBranch, state.isplaying ? state.current_branch_no : -1);
    if (server.UnlockChapter_ID <= reached) return std::nullopt;
    return server.UnlockChapter_ID;
}

bool CatchUp() {
    const PlayerData* account = PlayerData::Share();
    if (!account || !account->GetStoryRecord()) return false;
    const dbPlayerStoryRecord& server = *account->GetStoryRecord();
    Game& game = Common_Valuable::game();
    const auto branch = BranchAhead(game, Common_Valuable::player().player_id, server);
    if (!branch) return false;
    const auto& branches = Common_Valuable::branchData;
    const std::string was =
        "saved game: saved in branch " + std::to_string(game.ply_cur_plystate.current_branch_no) +
        " knowing branches up to " + std::to_string(game.ply_cur_plystate.serverUnlockBranch) +
        ", the server has unlocked branch " + std::to_string(*branch);
    if (std::none_of(branches.begin(), branches.end(),
                     [&](const BranchData& b) { return b.branchID == *branch; })) {
        engine::Log::error(was + ", which the branch settings lack; the saved game is kept");
        return false;
    }
    engine::Log::warning(was + ": it goes on from that branch's start, paid for already");
    // As the branch end leaves it once the next branch is paid for: a fresh play state naming the branch.
    Player_Current_GameplayState fresh;
    fresh.voiceMode = game.ply_cur_plystate.voiceMode;  // the server does not say; the player's last choice
    fresh.isplaying = true;
    fresh.current_story_no = 1;
    fresh.current_branch_no = *branch;
    fresh.current_chapter_no = *branch / 10;
    fresh.paidBranchChange = Player_Current_GameplayState::kPaidBranchStart;
    game.ply_cur_plystate = std::move(fresh);
    game.chapterFavorability = {{"1", 0}};
    game.walletCash = 1000;
    Common_Valuable::forkIndex = 0;
    Common_Valuable::UpdateBranchVariables(*branch);
    // A revival belongs to the branch left behind.
    Save_Load::SaveCheckpoint(true);
    Save_Load::Save();
    return true;
}

}  // namespace StaleSavedGame
