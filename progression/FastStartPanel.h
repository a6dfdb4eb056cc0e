#pragma once

#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
}

// Quick chapter start: button i starts chapter i (replay, continue or cancel when that chapter is
// the one in play).
class FastStartPanel : public UGUI_Panel_UI_Control {
public:
    std::vector<engine::Ref<engine::Button>> chapterBtn;

    void FastButtonOnClick(int btnIndex);
    // Starts `choose_chapter_id`.
    void StartChapter();

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(FastStartPanel);
