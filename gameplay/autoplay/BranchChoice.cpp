/*
 * Reports the branch of a saved game, or prepares the play state for a requested one. Both calls
 * first load the branch settings if their list is empty, because branches are looked up there.
 * Choose either goes on with a fitting saved game or replaces the play state and saves it.
 */
#include "gameplay/autoplay/BranchChoice.h"

#include "foundation/Common_Valuable.h"
#include "foundation/Customer_XML_Process.h"
#include "foundation/Save_Load.h"

namespace {

const BranchData* Find(int branch) {
    // The search runs to the end, so the last entry wins if an id repeats. The pointer refers into
    // the shared list and holds only while that list is unchanged.
    const BranchData* found = nullptr;
    for (const auto& data : Common_Valuable::branchData)
        if (data.branchID == branch) found = &data;
    return found;
}

bool Known(int branch) {
    return Find(branch) != nullptr;
}

void LoadBranchSettings() {
    Common_Valuable::EnsureStaticInit();
    if (Common_Valuable::branchData.empty())
        Common_Valuable::branchData = Customer_XML_Process::GetBranchData();
}

}  // namespace

std::optional<int> BranchChoice::SavedBranch() {
    LoadBranchSettings();
    const auto& state = Common_Valuable::ply_cur_GPState();
    if (!state.isplaying || !Known(state.current_branch_no)) return std::nullopt;
    return state.current_branch_no;
}

bool BranchChoice::Choose(int branch, std::string& error) {
    LoadBranchSettings();
    const BranchData* found = Find(branch);
    if (!found) {
        error = "the branch settings have no branch " + std::to_string(branch);
        return false;
    }
    Common_Valuable::ISsidestory = false;
    // Dividing by ten gives the chapter. Asked for 32, a game saved in 34 goes on in 34, while one
    // saved in 31 or 41 is replaced.
    auto& state = Common_Valuable::ply_cur_GPState();
    // A game saved in a later branch of the chapter went on from this one's branch end: it goes on.
    if (state.isplaying && state.current_branch_no / 10 == branch / 10 && state.current_branch_no >= branch &&
        Known(state.current_branch_no)) {
        Common_Valuable::UpdateBranchVariables(state.current_branch_no);
        return true;
    }
    Common_Valuable::UpdateBranchVariables(branch);
    const int fork = Common_Valuable::forkIndex;
    state = Player_Current_GameplayState();
    state.current_branch_no = branch;
    state.current_chapter_no = branch / 10;
    state.current_story_no = 1;
    // Scene numbers in the settings are one higher than the saved index: 4 is stored as 3. A fork
    // outside the list leaves the fresh state's default.
    if (fork >= 0 && fork < static_cast<int>(found->startSceneNo.size()))
        state.location_scene_no = found->startSceneNo[static_cast<std::size_t>(fork)] - 1;
    Save_Load::Save();
    return true;
}
