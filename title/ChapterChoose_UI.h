#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The title's chapter list. For now it holds its asset bar, its way back to the main menu and the
// prologue reset; the chapter cells and the branch chart come with chapter choice.
class ChapterChoose_UI : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> ExitButton, KeyButton, DiamondButton;
    engine::Ref<engine::Text> diamond_Amount_Text, key_Amount_Text, goldFreeKey_Amount_Text;
    // The branch chart; empty until it is part of the game.
    engine::Ref<UGUI_Panel_UI_Control> branchesPanel;
    bool onUpdate = false;

    // A fresh prologue run: a new saved game for a player without an account, a fresh play state,
    // branch 0, favourability {"1": 0}, voice on, saved.
    void UpdateChapterZeroBranchState();
    void OpenShopPanel();
    void Show() override;
    void FinishButton_OnClick() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(ChapterChoose_UI);
