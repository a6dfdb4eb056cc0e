#pragma once

#include <memory>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Sprite;
class Text;
}  // namespace engine
struct NextBranchOffer;

// The end of a chapter of the main story: the next chapter's title and description, the chapter-clear
// event, and the next branch offered for keys (unlocked or replayed, with or without voice). After the
// story's last branch the same button leads to the side-story chooser instead.
class ChapterEndPanel : public UGUI_Panel_UI_Control {
public:
    // The location view's background while the panel shows: element 0 after the story's last branch,
    // else element choose_chapter_id + 1.
    std::vector<std::shared_ptr<engine::Sprite>> transitionBackgrounds;
    // The box with the next chapter and its buttons; the other block is the animator's.
    engine::Ref<engine::GameObject> nextChapterBlock, chapterEndBlock;
    engine::Ref<engine::Text> nextTitleText, fixedText, nextDescriptionText;
    // States and trigger used: "ChapterNew", "Next".
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Button> NextChapter_Button, ReturnTitle_Button, ConfirmEnd_Button;

    // A press of the next button is being handled (a dialog or its request).
    bool clicked = false;
    int nextBranchID = -1;
    bool nextHasVoice = false;
    // Unset only while unlimited replay is open for the next chapter: every unlock or replay is free.
    bool unlimitReplayLocked = true;

    void Show() override;
    void FinishButton_OnClick() override;
    void NextChapterButton_OnClick();
    void UnlockBranch(bool loadVoice);
    void ReplayBranch(bool loadVoice);
    void UnlockNewChapterBranchEnd(bool isLoadVoice);
    void ReplayNextBranchFromBranchEnd(bool isLoadVoice);
    void ReplayChapterWithUseKey_CallBack01(bool success);
    // Every dialog's cancel: the box back, the button pressable again.
    void ReturnChapterEndBox();
    void ReturnTitleButton_OnClick();
    void CloseChapterEndBlock();
    void PlayChapterNew();
    void SetClicked();

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    // This panel's offer of nextBranchID: its cancel returns the box, its shop comes back here.
    NextBranchOffer Offer();
    // No price for the next branch: an OK box saying so, then the title.
    void NoNextChapter();
};

ENGINE_REGISTER_COMPONENT(ChapterEndPanel);
