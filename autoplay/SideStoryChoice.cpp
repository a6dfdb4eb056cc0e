/*
 * Finds, reaches and describes entries of a side-story chooser, reading the panel and leaving the
 * tap to the caller. A driver looks up an entry by id, taps the returned page button until none
 * comes back, and can then use the entry.
 */
#include "autoplay/SideStoryChoice.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "progression/SideStoryPanel.h"
#include "progression/SideStoryPanel_SideStoryItem.h"

namespace sidestorychoice {

SideStoryPanel_SideStoryItem* Entry(const SideStoryPanel& panel, int sideStory) {
    for (const auto& entry : panel.sideStoryItems)
        if (entry && entry->sideStory_id == sideStory) return entry.get();
    return nullptr;
}

engine::Button* PageButtonTowards(const SideStoryPanel& panel, const SideStoryPanel_SideStoryItem& entry) {
    if (entry.gameObject()->activeSelf()) return nullptr;
    // Rounds up, since ids and pages count from 1: were kPerPage 4, id 4 gives 7 / 4 = 1 and id 5
    // gives 8 / 4 = 2.
    const int page = (entry.sideStory_id + SideStoryPanel::kPerPage - 1) / SideStoryPanel::kPerPage;
    const auto& towards = page < panel.page ? panel.previousButton : panel.nextButton;
    return towards ? towards->GetComponent<engine::Button>() : nullptr;
}

std::string Describe(const SideStoryPanel& panel) {
    std::string text = "fragments " + (panel.fragmentCount ? panel.fragmentCount->text : std::string("?"));
    for (const auto& entry : panel.sideStoryItems)
        if (entry && entry->gameObject()->activeSelf())
            text += ", side story " + std::to_string(entry->sideStory_id) +
                    (entry->fragmentLock ? " locked" : " open");
    return text;
}

}  // namespace sidestorychoice
