// The title driver once the account's story is done: the title offers unlimited replay and the side
// stories. Side story 1 still locked on the chooser has not been played: it is unlocked (for nothing,
// without a confirmation) and played; unlocked, the run stops at the main menu.
#include "autoplay/SideStoryChoice.h"
#include "autoplay/TitleAutoplay.h"
#include "autoplay/TitleScreenReading.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "foundation/PlayerData.h"
#include "progression/SideStoryPanel.h"
#include "progression/SideStoryPanel_SideStoryItem.h"
#include "title/Title_Manager.h"

using sidestorychoice::kRoadSideStory;
using titleread::Usable;

std::optional<std::optional<TitleAutoplay::Result>> TitleAutoplay::OnStoryDone(Title_Manager& title) {
    const PlayerData* account = PlayerData::Share();
    if (!account || !account->MainStoryEnded()) return std::nullopt;
    constexpr std::string_view kDone =
        "the story is done: the title offers unlimited replay and side stories";
    auto* chooser = dynamic_cast<SideStoryPanel*>(title.SideStory_Panel.get());
    if (!chooser || !Usable(title.SideStoryButton.get()))
        return Result{Stop::StoryDone, std::string(kDone) + " (no side-story button to press)", {}};
    out_ << "[menu] the story is done\n";
    Press(title.SideStoryButton.get(), "side stories");
    if (!WaitForOutcome(chooser) || !chooser->IsOpen())
        return Result{Stop::StoryDone, std::string(kDone) + " (the side stories did not open)", {}};
    out_ << "[side stories] " << sidestorychoice::Describe(*chooser) << "\n";
    SideStoryPanel_SideStoryItem* entry = sidestorychoice::Entry(*chooser, kRoadSideStory);
    if (entry && entry->fragmentLock && !sideStoryPressed_) {
        for (int page = 0; page < SideStoryPanel::kPages; ++page)
            if (engine::Button* turn = sidestorychoice::PageButtonTowards(*chooser, *entry)) {
                Press(turn, "the chooser's page");
                Frame();
            }
        sideStoryPressed_ = true;
        Press(entry->itembutton.get(),
              "side story " + std::to_string(kRoadSideStory) + " (locked: unlocked for nothing)");
        // The unlock, then the gameplay scene's load.
        WaitForSceneChange();
        return std::optional<Result>{};
    }
    Press(chooser->ExitButton.get(), "leave the side stories");
    Frame();
    return Result{Stop::StoryDone,
                  std::string(kDone) + (entry && !entry->fragmentLock ? "; side story 1 is unlocked" : ""),
                  {}};
}
