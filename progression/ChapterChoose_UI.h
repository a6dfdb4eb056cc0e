#pragma once

#include <memory>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Scrollbar;
class Sprite;
class Text;
}  // namespace engine
class BranchesPanel;

// One chapter cell of the chapter list.
class ChapterChoose_UI_ChooseObject : public engine::Behaviour {
public:
    engine::Ref<engine::Button> ObjectButton;
    engine::Ref<engine::Image> Lock_Image, Clear_Image, Chapter_Image;
    engine::Ref<engine::Text> ChapterName;
    engine::Ref<engine::GameObject> KeyImage;
    engine::Ref<engine::Text> keyamount;
    int chapter = 0;
    bool chapter_lock = true;

    // The cell's chapter; its name takes the font of the text language.
    void setChapter(int choose_chapter);
    // Shows the lock when locked and tints the cell grey (unlocking keeps the tint).
    void set_chapterlock(bool is_lock);
    void setclear_image(bool enable);
    void showobject();
    void ToggleGlow(bool) {}
    void ObjectButton_OnClick() {}

    void reflect(engine::Reflector& r) override;
};

// The title's chapter list of the main story: one cell per chapter, the highlighted chapter's
// title area, the entry to its branch chart and the prologue start.
class ChapterChoose_UI : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> ExitButton, BranchPanelButton, KeyButton, DiamondButton;
    engine::Ref<BranchesPanel> branchesPanel;
    engine::Ref<engine::Text> diamond_Amount_Text, key_Amount_Text, goldFreeKey_Amount_Text;
    std::vector<engine::Ref<ChapterChoose_UI_ChooseObject>> ChapterChooseObjects;
    std::vector<std::shared_ptr<engine::Sprite>> ChapterChooseBackground;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Text> titleChapterText, titleNameText, titleTaglineText, branchButtonText;
    engine::Ref<engine::GameObject> glowObject;
    engine::Ref<engine::Scrollbar> bar;
    bool onUpdate = false;

    // The title area of `chapID`, which becomes the highlighted chapter.
    void SetChapterTitles(int chapID);
    // The first click highlights a chapter; a click on the highlighted one opens its chart.
    void ChapterButtonOnClick(int chapterID);
    void BranchPanelButtonOnClick();
    // A fresh prologue run: a new saved game for a player without an account, a fresh play state,
    // branch 0, favourability {"1": 0}, voice on, saved.
    void UpdateChapterZeroBranchState();
    void OpenShopPanel();
    void Show() override;
    void FinishButton_OnClick() override;
    void LateUpdate() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    // Resets the prologue and asks for its play state (which loads the gameplay scene).
    void StartPrologueAfresh();
};

ENGINE_REGISTER_COMPONENT(ChapterChoose_UI_ChooseObject);
ENGINE_REGISTER_COMPONENT(ChapterChoose_UI);
