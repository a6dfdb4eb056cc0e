#pragma once

#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/GameEnums.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class GameObject;
class ParticleSystem;
class Scrollbar;
}  // namespace engine
class StoryChoose_UI;

// One entry of the story list: its story, its pick button (shows the entry's chapter file) and a
// buy-all-chapters button that is not offered yet.
class StoryChoose_UI_ChooseObject : public UGUI_Panel_UI_Control {
public:
    Story choose_story = Story::StoryOne;
    engine::Ref<engine::Button> StoryChoose_Button, BuyAllChapter_Button;
    engine::Ref<StoryChoose_UI> main;
    engine::Ref<engine::GameObject> Chapterfile;

    void StoryChoosebutton_OnClick();
    void SetChoose_Story(Story story) { choose_story = story; }
    void BuyAllChapterButton_OnClick();

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

// The list of stories with its scroll arrows; only story 1 exists.
class StoryChoose_UI : public UGUI_Panel_UI_Control {
public:
    static constexpr const char* kNoBuyAllYet = "暫時沒有此功能，敬請期待。";

    engine::Ref<engine::Button> ExitButton;
    std::vector<engine::Ref<StoryChoose_UI_ChooseObject>> Panel_Storys;
    engine::Ref<engine::ParticleSystem> fog;
    engine::Ref<engine::Scrollbar> Target;
    int num = 0;
    engine::Ref<engine::Button> Up, Down;
    // Set by the arrows and never cleared here: the arrows' own scroll components move the list.
    bool goingUp = false;
    bool goingDown = false;
    float tempvalue = 0;

    void Show() override;
    void FinishButton_OnClick() override;
    void OpenBuyAllChapter_Panel();
    void UpButton_OnClick();
    void DownButton_OnClick();
    void NewSeasonPreview_OnClick() {}

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void Increment();
    void Decrement();
};

ENGINE_REGISTER_COMPONENT(StoryChoose_UI_ChooseObject);
ENGINE_REGISTER_COMPONENT(StoryChoose_UI);
