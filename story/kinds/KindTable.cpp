/*
 * Flattens the rows of the kind families into one array indexed by kind number, so finding a
 * runner takes a range check and one read. The build places the rows first, then walks the whole
 * range of kinds for accepted ones still without a runner. Problems are gathered as text instead
 * of stopping the build, and the game's shared table logs them when it is first built.
 */
#include "story/kinds/KindTable.h"

#include "engine/Log.h"
#include "story/kinds/BagKinds.h"
#include "story/kinds/BranchKinds.h"
#include "story/kinds/BranchValueKinds.h"
#include "story/kinds/CameraKinds.h"
#include "story/kinds/ChatSceneKinds.h"
#include "story/kinds/EndKinds.h"
#include "story/kinds/MediaKinds.h"
#include "story/kinds/NotebookKinds.h"
#include "story/kinds/PanelKinds.h"
#include "story/kinds/RewardServiceKinds.h"
#include "story/kinds/TimerKinds.h"

namespace {

std::string Describe(std::int32_t kind) {
    const std::string_view name = StoryTriggerKinds::Name(kind);
    return "trigger kind " + std::to_string(kind) + (name.empty() ? "" : " (" + std::string(name) + ")");
}

}  // namespace

KindTable::KindTable(std::span<const KindFamily> families) {
    // Needed only while building: it remembers which family took a kind first, so a clash can name
    // both.
    std::array<std::string_view, StoryTriggerKinds::Last + 1> owner{};
    for (const KindFamily& family : families) {
        for (const KindEntry& entry : family.kinds) {
            const auto kind = static_cast<std::int32_t>(entry.kind);
            // Such a row is dropped before its number is used as an index below.
            if (StoryTriggerKinds::IsRejected(kind) || StoryTriggerKinds::IsNoOp(kind) || !entry.run) {
                problems_.push_back(std::string(family.name) + " lists " + Describe(kind) +
                                    (entry.run ? ", which is not run" : " without a runner"));
                continue;
            }
            const auto at = static_cast<std::size_t>(kind);
            if (runners_[at]) {
                problems_.push_back(Describe(kind) + " has two handlers: " + std::string(owner[at]) +
                                    " and " + std::string(family.name));
                continue;
            }
            runners_[at] = entry.run;
            owner[at] = family.name;
        }
    }
    // This must follow the loop above, since a gap shows only once every family has been placed.
    for (std::int32_t kind = StoryTriggerKinds::First; kind <= StoryTriggerKinds::Last; ++kind) {
        if (StoryTriggerKinds::IsRejected(kind) || StoryTriggerKinds::IsNoOp(kind)) continue;
        if (!runners_[static_cast<std::size_t>(kind)])
            problems_.push_back(Describe(kind) + " has no handler");
    }
}

// Null means either a number outside the array or a kind with no runner, so a caller tests the
// result before calling it.
KindRunner KindTable::Find(std::int32_t kind) const {
    if (kind < 0 || kind > StoryTriggerKinds::Last) return nullptr;
    return runners_[static_cast<std::size_t>(kind)];
}

const KindTable& KindTable::Story() {
    // The static is initialised once, so later calls neither rebuild the table nor log its
    // problems again.
    static const KindTable table = [] {
        // A kind two families list goes to the first of them here.
        const std::array<KindFamily, 11> families{{
            {"ChatSceneKinds", ChatSceneKinds::Kinds()},
            {"BagKinds", BagKinds::Kinds()},
            {"MediaKinds", MediaKinds::Kinds()},
            {"NotebookKinds", NotebookKinds::Kinds()},
            {"PanelKinds", PanelKinds::Kinds()},
            {"CameraKinds", CameraKinds::Kinds()},
            {"TimerKinds", TimerKinds::Kinds()},
            {"BranchKinds", BranchKinds::Kinds()},
            {"RewardServiceKinds", RewardServiceKinds::Kinds()},
            {"BranchValueKinds", BranchValueKinds::Kinds()},
            {"EndKinds", EndKinds::Kinds()},
        }};
        KindTable built(families);
        for (const std::string& problem : built.Problems()) engine::Log::error("story kinds: " + problem);
        return built;
    }();
    return table;
}
