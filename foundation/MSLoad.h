#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/Game.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
}

// The title's milestone panel: five slot buttons labelled with each saved milestone's chapter and
// scene ("C3S2") or "EMPTY"; a slot loads its milestone and continues the game from it, and the
// reset button clears every milestone.
class MSLoad : public UGUI_Panel_UI_Control {
public:
    static constexpr int kSlots = 5;
    static constexpr const char* kEmpty = "EMPTY";

    std::vector<engine::Ref<engine::Button>> msButtons;  // the five slots, each labelled by a text below it
    engine::Ref<engine::Button> reset;
    std::vector<Game> msSaves;
    std::string chapterNo = "C";
    std::string sceneNo = "S";

    // The title's continue request (story, chapter), which leads into the gameplay scene; the
    // title controller binds it.
    std::function<void(int story_id, int chapter_id)> ContinueGame;

    void Start() override;
    void reflect(engine::Reflector& r) override;

    // Labels the slots from the milestones and binds their presses and the reset.
    void DeployButtons();
    void LoadMileStone(int k);
    void ResetMileStones();
};

ENGINE_REGISTER_COMPONENT(MSLoad);
