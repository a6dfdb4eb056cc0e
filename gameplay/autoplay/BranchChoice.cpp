#include "gameplay/autoplay/BranchChoice.h"

#include "foundation/Common_Valuable.h"
#include "foundation/Customer_XML_Process.h"
#include "foundation/Save_Load.h"

bool BranchChoice::Choose(int branch, std::string& error) {
    Common_Valuable::EnsureStaticInit();
    if (Common_Valuable::branchData.empty())
        Common_Valuable::branchData = Customer_XML_Process::GetBranchData();
    const BranchData* found = nullptr;
    for (const auto& data : Common_Valuable::branchData)
        if (data.branchID == branch) found = &data;
    if (!found) {
        error = "the branch settings have no branch " + std::to_string(branch);
        return false;
    }
    Common_Valuable::ISsidestory = false;
    Common_Valuable::UpdateBranchVariables(branch);
    auto& state = Common_Valuable::ply_cur_GPState();
    if (state.isplaying && state.current_branch_no == branch) return true;
    const int fork = Common_Valuable::forkIndex;
    state = Player_Current_GameplayState();
    state.current_branch_no = branch;
    state.current_chapter_no = branch / 10;
    state.current_story_no = 1;
    if (fork >= 0 && fork < static_cast<int>(found->startSceneNo.size()))
        state.location_scene_no = found->startSceneNo[static_cast<std::size_t>(fork)] - 1;
    Save_Load::Save();
    return true;
}
