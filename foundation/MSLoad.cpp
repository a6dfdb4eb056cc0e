/*
 * Loads the saved milestones when the panel starts, copies them into msSaves and binds the slot
 * buttons to that copy. A press makes the chosen copy the current game, saves it and then passes
 * the story and chapter to ContinueGame. Resetting changes the stored milestones and deploys
 * again, so labels and presses follow the new list.
 */
#include "foundation/MSLoad.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"

void MSLoad::Start() {
    Save_Load::LoadMileStone();
    DeployButtons();
}

void MSLoad::DeployButtons() {
    msSaves = Save_Load::savedMileStone;
    // Stops at the shorter of the assigned buttons and kSlots; further milestones get no button.
    for (int k = 0; k < static_cast<int>(msButtons.size()) && k < kSlots; ++k) {
        engine::Button* button = msButtons[static_cast<std::size_t>(k)].get();
        if (!button) continue;
        // Deploying runs again after a reset; without this, old listeners would pile up and an
        // emptied slot would still react.
        button->onClick.RemoveAllListeners();
        engine::Text* label = button->GetComponentInChildren<engine::Text>(true);
        if (k < static_cast<int>(msSaves.size())) {
            const auto& state = msSaves[static_cast<std::size_t>(k)].ply_cur_plystate;
            // The stored scene number counts from zero, so chapter 3 with scene 1 reads "C3S2".
            if (label)
                label->text = chapterNo + std::to_string(state.current_chapter_no) + sceneNo +
                              std::to_string(state.location_scene_no + 1);
            // k is captured by value, as the loop variable is gone when the press comes.
            button->onClick.AddListener([this, k] { LoadMileStone(k); });
        } else if (label) {
            label->text = kEmpty;
        }
    }
    if (reset) {
        reset->onClick.RemoveAllListeners();
        reset->onClick.AddListener([this] { ResetMileStones(); });
    }
}

void MSLoad::LoadMileStone(int k) {
    if (k < 0 || k >= static_cast<int>(msSaves.size())) return;
    engine::Log::info("Loading milestone: " + std::to_string(k));
    // Must precede Save(), so that the milestone is the current game by the time it is saved.
    Game::current = msSaves[static_cast<std::size_t>(k)];
    Save_Load::Save();
    Common_Valuable::UpdateBranchVariables(-1);
    if (ContinueGame)
        ContinueGame(static_cast<int>(Story::StoryOne), Common_Valuable::choose_chapter_id);
    else
        engine::Log::warning("MSLoad: no continue request bound; the milestone was loaded but not entered");
}

void MSLoad::ResetMileStones() {
    Save_Load::SaveMileStone(0);
    // Refreshes msSaves as well as the labels, since presses read the copy.
    DeployButtons();
}

void MSLoad::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("msButtons", msButtons);
    r("reset", reset);
    r("chapterNo", chapterNo);
    r("sceneNo", sceneNo);
}
