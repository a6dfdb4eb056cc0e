// The chapter driver at the gameplay scene's side-story chooser (the story's end opens it): side story
// 1 is pressed, which unlocks it for nothing and starts it in place, or asks first when it is
// unlocked already; a chooser met again once it was started is left, which goes back to the title.
#include "autoplay/Autoplay.h"
#include "autoplay/SideStoryChoice.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "gameplay/GamePlay_Manager.h"
#include "progression/SideStoryPanel.h"
#include "progression/SideStoryPanel_SideStoryItem.h"

using sidestorychoice::kRoadSideStory;

namespace {

SideStoryPanel* OpenChooser() {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    auto* panel = host ? dynamic_cast<SideStoryPanel*>(host->SideStory_Panel.get()) : nullptr;
    return panel && panel->IsOpen() && panel->gameObject()->activeInHierarchy() ? panel : nullptr;
}

}  // namespace

bool Autoplay::SideStoriesWait() { return OpenChooser() != nullptr; }

bool Autoplay::ChooseSideStory() {
    SideStoryPanel* panel = OpenChooser();
    if (!panel) return false;
    WaitForServer();
    out_ << "  [side stories] " << sidestorychoice::Describe(*panel) << "\n";
    SideStoryPanel_SideStoryItem* entry = sidestorychoice::Entry(*panel, kRoadSideStory);
    if (!entry || sideStoriesStarted_.contains(kRoadSideStory)) {
        Press(panel->ExitButton.get(), "leave the side stories");
        return true;
    }
    if (engine::Button* turn = sidestorychoice::PageButtonTowards(*panel, *entry)) {
        Press(turn, "the chooser's page");
        return true;
    }
    // Pressed once: a refusal's box is read, and the chooser met again is left.
    sideStoriesStarted_.insert(kRoadSideStory);
    Press(entry->itembutton.get(), "side story " + std::to_string(kRoadSideStory) +
                                       (entry->fragmentLock ? " (locked: unlocked for nothing)" : ""));
    Frame();
    WaitForServer();
    return true;
}
