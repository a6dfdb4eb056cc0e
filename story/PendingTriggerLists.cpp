/*
 * Keeps unfinished story work as texts in one vector of the play state. Plain entries are trigger
 * lists, which Add puts in, Replace shortens and TakeAll hands back; entries starting with "@" are
 * other owed work, each mark having its own keep and take pair. In a side story the keeping calls
 * do nothing.
 */
#include "story/PendingTriggerLists.h"

#include <algorithm>
#include <utility>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/Common_Valuable.h"

namespace {

// No trigger list begins with "@".
constexpr std::string_view kCompositeMark = "@composite:";
constexpr std::string_view kBackupMark = "@backup";

bool Marked(std::string_view entry) { return entry.starts_with('@'); }

std::vector<std::string>& Kept() { return Common_Valuable::ply_cur_GPState().pendingTriggerLists; }

// The first kept entry beginning with `mark`.
std::vector<std::string>::iterator FindMarked(std::string_view mark) {
    auto& kept = Kept();
    return std::find_if(kept.begin(), kept.end(),
                        [mark](const std::string& entry) { return entry.starts_with(mark); });
}

}  // namespace

void PendingTriggerLists::Add(std::string_view list) {
    if (list.empty() || Common_Valuable::ISsidestory) return;
    Kept().emplace_back(list);
}

// An entry no longer kept is not added again, so a list that was taken out stays out while its old
// holder moves on.
void PendingTriggerLists::Replace(std::string_view from, std::string_view to) {
    if (Common_Valuable::ISsidestory) return;
    auto& kept = Kept();
    const auto found = std::find(kept.begin(), kept.end(), from);
    if (found == kept.end()) return;
    if (to.empty())
        kept.erase(found);
    else
        *found = std::string(to);
}

bool PendingTriggerLists::Take(std::string_view list) {
    // Nothing is kept in a side story, so a missing entry says nothing there and the caller may go
    // ahead.
    if (Common_Valuable::ISsidestory) return true;
    auto& kept = Kept();
    const auto found = std::find(kept.begin(), kept.end(), list);
    if (found == kept.end()) return false;
    kept.erase(found);
    return true;
}

std::vector<std::string> PendingTriggerLists::TakeAll() {
    auto& kept = Kept();
    std::vector<std::string> lists;
    std::vector<std::string> marked;
    // One pass preserves the order within both vectors; `kept` is overwritten only after its texts
    // have been moved out.
    for (std::string& entry : kept) (Marked(entry) ? marked : lists).push_back(std::move(entry));
    kept = std::move(marked);
    return lists;
}

// At most one entry holds results: the old one goes first, so {12, 7} leaves just
// "@composite:12;7" and an empty `items` leaves none.
void PendingTriggerLists::KeepCompositeResults(const std::vector<std::int32_t>& items) {
    if (Common_Valuable::ISsidestory) return;
    if (const auto found = FindMarked(kCompositeMark); found != Kept().end()) Kept().erase(found);
    if (items.empty()) return;
    std::string entry(kCompositeMark);
    for (std::size_t i = 0; i < items.size(); ++i) entry += (i ? ";" : "") + std::to_string(items[i]);
    Kept().push_back(std::move(entry));
}

std::vector<std::int32_t> PendingTriggerLists::TakeCompositeResults() {
    const auto found = FindMarked(kCompositeMark);
    if (found == Kept().end()) return {};
    // The text is moved out before the erase and must outlive the loop, whose ids are views into
    // it.
    const std::string entry = std::move(*found);
    Kept().erase(found);
    std::vector<std::int32_t> items;
    for (std::string_view id :
         textfields::Split(std::string_view(entry).substr(kCompositeMark.size()), ';')) {
        if (const auto number = textfields::ReadInt(id))
            items.push_back(*number);
        else
            engine::Log::warning("kept combination results '" + entry + "': '" + std::string(id) +
                                 "' is no item id; skipped");
    }
    return items;
}

// A second call while the mark is kept adds nothing, so one TakeBackupSave settles it.
void PendingTriggerLists::KeepBackupSave() {
    if (!Common_Valuable::ISsidestory && FindMarked(kBackupMark) == Kept().end())
        Kept().emplace_back(kBackupMark);
}

bool PendingTriggerLists::TakeBackupSave() {
    if (Common_Valuable::ISsidestory) return false;
    const auto found = FindMarked(kBackupMark);
    if (found == Kept().end()) return false;
    Kept().erase(found);
    return true;
}
