#include "story/PendingTriggerLists.h"

#include <algorithm>
#include <utility>

#include "foundation/Common_Valuable.h"

void PendingTriggerLists::Add(std::string_view list) {
    if (list.empty() || Common_Valuable::ISsidestory) return;
    Common_Valuable::ply_cur_GPState().pendingTriggerLists.emplace_back(list);
}

void PendingTriggerLists::Replace(std::string_view from, std::string_view to) {
    if (Common_Valuable::ISsidestory) return;
    auto& kept = Common_Valuable::ply_cur_GPState().pendingTriggerLists;
    const auto found = std::find(kept.begin(), kept.end(), from);
    if (found == kept.end()) return;
    if (to.empty())
        kept.erase(found);
    else
        *found = std::string(to);
}

std::vector<std::string> PendingTriggerLists::TakeAll() {
    return std::exchange(Common_Valuable::ply_cur_GPState().pendingTriggerLists, {});
}
