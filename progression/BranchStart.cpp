#include "progression/BranchStart.h"

#include <string>

#include "engine/Log.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "title/Title_Manager.h"

void BranchStart::Start(int branch, int fork, bool voice) {
    Common_Valuable::game().ply_cur_plystate = Player_Current_GameplayState();
    auto& state = Common_Valuable::ply_cur_GPState();
    if (voice) state.voiceMode = true;
    // The free key is not guessed here: the unlock and replay batches read it back from the server.
    if (!Common_Valuable::bosTransition.empty()) Common_Valuable::bosTransition.clear();
    if (fork != -1) Common_Valuable::forkIndex = fork;
    Common_Valuable::UpdateBranchVariables(branch);
    if (branch == 0) Common_Valuable::CurrentChapFav() = {{"1", 0}};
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
    if (Title_Manager* title = Title_Manager::Share())
        title->Connection_GetPlayerState_InServer(1, Common_Valuable::choose_chapter_id);
    else
        engine::Log::warning("branch start: no title controller; branch " + std::to_string(branch) +
                             " waits");
}
