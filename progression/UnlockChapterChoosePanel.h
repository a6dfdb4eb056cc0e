#pragma once

#include <string_view>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/GameEnums.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// A dialog toward the shop or the card draw for a chapter that needs keys; in the title it returns
// to the chapter list, in play to the chapter-end panel.
class UnlockChapterChoosePanel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> CloseButton, ShopPanelButton, LuckyDrawPanelButton;
    engine::Ref<engine::Text> UnlockChapterText, ShopPanelButtonText, LuckyDrawButtonText;
    Story chooseunlockStory = Story::StoryOne;
    int chooseunlockchapter = -1;

    void Show() override;
    void FinishButton_OnClick() override;
    void ShopPanelButton_OnClick();
    void RoulettePanelButton_OnClick();
    void SetChooseunlockchapter(Story s, int c);
    void SetPanelText(std::string_view t);
    void SetButtonOnOff(bool L, bool R);
    void SetButtonText(std::string_view LT, std::string_view RT);

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(UnlockChapterChoosePanel);
