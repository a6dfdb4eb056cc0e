/*
 * Selects a branch and makes the play state fit it, either by keeping a game in progress or by
 * writing a new record. The branch settings are loaded first, since both the lookup and the walk
 * along later branches read that list. An unknown branch is refused before the play state is
 * touched. Only a new record is saved here.
 */
#include "autoplay/BranchChoice.h"

#include <algorithm>
#include <iterator>

#include "foundation/Common_Valuable.h"
#include "foundation/Customer_XML_Process.h"
#include "foundation/Save_Load.h"

namespace {

std::vector<BranchData>::const_iterator Find(int branch) {
    const auto& branches = Common_Valuable::branchData;
    return std::find_if(branches.begin(), branches.end(),
                        [branch](const BranchData& data) { return data.branchID == branch; });
}

// The branch end of a branch that is not its chapter's last goes on to the next branch of the
// settings: true when the game can have gone on from `branch` to `later` that way, once or more.
bool ReachedThroughBranchEnd(int branch, int later) {
    // The walk follows the order of the settings and stops at a chapter's last branch. With 11, 12
    // and 13 in a row and 13 the last, 11 reaches 12 and 13, but 13 reaches nothing.
    const auto end = Common_Valuable::branchData.end();
    for (auto at = Find(branch); at != end && !at->isChapterLastBranch && std::next(at) != end; ++at)
        if (std::next(at)->branchID == later) return true;
    return false;
}

void LoadBranchSettings() {
    Common_Valuable::EnsureStaticInit();
    if (Common_Valuable::branchData.empty())
        Common_Valuable::branchData = Customer_XML_Process::GetBranchData();
}

}  // namespace

bool BranchChoice::Choose(int branch, std::string& error) {
    LoadBranchSettings();
    const auto found = Find(branch);
    if (found == Common_Valuable::branchData.end()) {
        error = "the branch settings have no branch " + std::to_string(branch);
        return false;
    }
    Common_Valuable::ISsidestory = false;
    auto& state = Common_Valuable::ply_cur_GPState();
    if (state.isplaying &&
        (state.current_branch_no == branch || ReachedThroughBranchEnd(branch, state.current_branch_no))) {
        // The saved branch is selected, not the one asked for: asking for 11 with 12 in play goes
        // on with 12.
        Common_Valuable::UpdateBranchVariables(state.current_branch_no);
        return true;
    }
    Common_Valuable::UpdateBranchVariables(branch);
    // Read once the branch variables are updated and before the record is replaced. The iterator
    // found is used again below, so the settings list must not be reassigned in between.
    const int fork = Common_Valuable::forkIndex;
    state = Player_Current_GameplayState();
    state.current_branch_no = branch;
    // Integer division drops the last digit, so branch 23 belongs to chapter 2.
    state.current_chapter_no = branch / 10;
    state.current_story_no = 1;
    // The scene stored is one below the fork's start scene: a start of 5 is stored as 4. A fork
    // outside the list leaves the fresh record's own value.
    if (fork >= 0 && fork < static_cast<int>(found->startSceneNo.size()))
        state.location_scene_no = found->startSceneNo[static_cast<std::size_t>(fork)] - 1;
    Save_Load::Save();
    return true;
}
