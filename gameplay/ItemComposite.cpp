/*
 * Looks up what one item yields when used on another, reading three lists of the first item that
 * run in parallel. The position of the partner's number in compositeItem_id picks the result and
 * the follow-up trigger.
 */
#include "gameplay/ItemComposite.h"

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/Item.h"

std::optional<std::string> ItemComposite::Try_CompositeV2(Story story, const Item& A_item,
                                                          const Item& B_item) {
    if (story != Story::StoryOne) return std::nullopt;
    return Story01_CompositeV2(A_item, B_item);
}

std::optional<std::string> ItemComposite::Story01_CompositeV2(const Item& A_item, const Item& B_item) {
    for (std::size_t i = 0; i < A_item.compositeItem_id.size(); ++i) {
        // With entries "12", "" and "30", a partner with id 30 matches at index 2 and takes
        // outputItem_id[2]. The first match wins, so a later duplicate is never reached.
        const std::string& entry = A_item.compositeItem_id[i];
        if (entry.empty()) continue;
        const auto id = textfields::ReadDecimal(entry);
        if (!id) {
            engine::Log::error("item " + std::to_string(A_item.id) + ": combination entry '" + entry +
                               "' is not an item number; the lookup stops");
            return std::nullopt;
        }
        if (*id != B_item.id) continue;
        if (i >= A_item.outputItem_id.size() || A_item.outputItem_id[i].empty()) {
            engine::Log::error("item " + std::to_string(A_item.id) + " combines with " + entry +
                               " into nothing; the combination is refused");
            return std::nullopt;
        }
        // Written only on success; a failed lookup leaves the previous trigger in place.
        afterTriggerString = i < A_item.postTrigger_id.size() ? A_item.postTrigger_id[i] : "";
        return A_item.outputItem_id[i];
    }
    return std::nullopt;
}
