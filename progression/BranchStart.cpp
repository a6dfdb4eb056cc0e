/*
 * Puts a chosen branch into the saved game and asks the server for its play state. Start is the
 * shared last step, run once an unlock or replay is settled. ResumePending reaches it after a
 * login by checking the kept record, sending its requests again and passing Start as their
 * completion.
 */
#include "progression/BranchStart.h"

#include <memory>
#include <string>

#include "engine/Log.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "gameplay/PendingBranchStart.h"
#include "net/protocol/APIRequestFunc.h"
#include "net/runner/HostRequests.h"
#include "progression/host/TitleHost.h"

void BranchStart::Start(int branch, int fork, bool voice) {
    // Replacing the whole state clears what the previous branch left, so voiceMode needs setting
    // just for a voiced start.
    Common_Valuable::game().ply_cur_plystate = Player_Current_GameplayState();
    auto& state = Common_Valuable::ply_cur_GPState();
    if (voice) state.voiceMode = true;
    // The free key is not guessed here: the unlock and replay batches read it back from the server.
    if (!Common_Valuable::bosTransition.empty()) Common_Valuable::bosTransition.clear();
    // Set before UpdateBranchVariables runs, so the fork is in place by then. A main line branch
    // leaves forkIndex as it was.
    if (fork != -1) Common_Valuable::forkIndex = fork;
    Common_Valuable::UpdateBranchVariables(branch);
    if (branch == 0) Common_Valuable::CurrentChapFav() = {{"1", 0}};
    // Saved before the server is asked, so the chosen branch is on record even when no title
    // controller is there to send the request.
    Save_Load::SaveCheckpoint(true);
    Save_Load::Save();
    engine::Log::info("REPLAY BRANCH DETAILS");
    engine::Log::info(std::to_string(Common_Valuable::currentBranchData.branchID));
    engine::Log::info(std::to_string(Common_Valuable::choose_branch_id));
    engine::Log::info(std::to_string(state.current_branch_no));
    engine::Log::info(std::to_string(Common_Valuable::forkIndex));
    engine::Log::info(std::to_string(state.currentForkIndex));
    engine::Log::info(std::to_string(state.nextForkIndex));
    engine::Log::info(std::to_string(Common_Valuable::currentChapterHighlight));
    if (TitleHost* title = TitleHost::Get())
        title->Connection_GetPlayerState_InServer(1, Common_Valuable::choose_chapter_id);
    else
        engine::Log::warning("branch start: no title controller; branch " + std::to_string(branch) +
                             " waits");
}

bool BranchStart::ResumePending(TitleRequests& title) {
    const auto pending = PendingBranchStart::Load();
    if (!pending) return false;
    const std::string what = "pending branch start of branch " + std::to_string(pending->branch);
    // A record exactly kKeepSeconds old is still sent. Each of the three rejections clears the
    // record, so it isn't examined again at the next login.
    if (Common_Valuable::GetTimeStamp() - pending->savedAt > PendingBranchStart::kKeepSeconds) {
        engine::Log::warning(what + ": older than a day; dropped");
        PendingBranchStart::Clear();
        return false;
    }
    if (const std::int32_t player = Common_Valuable::player().player_id; pending->player_id != player) {
        engine::Log::warning(what + ": kept by player " + std::to_string(pending->player_id) +
                             ", not by the logged-in player " + std::to_string(player) + "; dropped");
        PendingBranchStart::Clear();
        return false;
    }
    const auto& state = Common_Valuable::ply_cur_GPState();
    // The branch is already in the saved game, so sending again would restart it and replace its
    // play state.
    if (state.isplaying && state.current_branch_no == pending->branch) {
        engine::Log::info(what + ": the saved game plays it already; dropped");
        PendingBranchStart::Clear();
        return false;
    }
    engine::Log::info(what + ": sent again after the login");
    // The completion runs after this method has returned, so it captures its own copy of the
    // record.
    const PendingBranchStart start = *pending;
    auto begun = std::make_shared<bool>(false);
    auto started = [start, begun](bool success) {
        if (!success) return;
        *begun = true;
        Start(start.branch, start.fork, start.voice);
    };
    // Goes ahead of the unlock, in the same order as ConfirmUnlock, since a fork's state has to be
    // raised first.
    if (!start.divergence.empty()) title.SceneRequests().Connect_UpdateServerDivergenceKey(start.divergence);
    // Any request other than an unlock is treated as a replay. Both reuse the token saved with the
    // first attempt instead of making a new one.
    if (start.request == static_cast<int>(APIRequestFunc::PlayerUnlockNewStory))
        title.Connection_UnlockNewChapter(1, start.branch, start.voice, started, start.token);
    else
        title.Connection_ReplayWithKey(1, start.branch, start.voice, started, start.token);
    title.RunRoutine(PendingBranchStart::DropIfRefused(begun));
    // Means that the requests were handed over, not that they succeeded; `begun` records the
    // success later.
    return true;
}
