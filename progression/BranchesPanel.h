#pragma once

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class BranchUnlockTipBox;

// The branch chart of one chapter: its group of branch buttons (scene data), the "here" mark on the
// branch of the saved play state, and after the main story the unlimited replay of the chapter,
// which makes every unlock and replay in it free.
class BranchesPanel : public UGUI_Panel_UI_Control, public BranchesPanelOps {
public:
    std::vector<engine::Ref<engine::GameObject>> subGroup;
    engine::Ref<engine::Button> replayUnlockButton, exitButton;
    engine::Ref<engine::Text> replayUnlockedText, chapterTitleText;
    engine::Ref<BranchUnlockTipBox> unlockTipBox;
    engine::Ref<engine::GameObject> hereIcon;
    engine::Ref<engine::GameObject> currentGroup;
    bool showIcon = false;
    bool isUnlimitReplayLocked = true;
    int unlimitReplayKeyReq = 0;

    bool UnlimitReplayLocked() const { return isUnlimitReplayLocked; }

    // The chart's title and group of `chapter_id`; called before Open.
    void SetSelectedBranchInterface(int chapter_id);
    void Show() override;
    void FinishButton_OnClick() override;
    void CheckReplayUnlocked();
    void UnlockButtonOnClick();
    void CheckMainEnded_Callback(bool success);
    void ConfirmUnlockFromServer() override;
    void UpdateChapterPanelUI(bool success);
    void TipBoxOff();
    // Not enough keys sends nothing: the shop / card draw / cancel box under "NotEnoughKey" and
    // `message`; the shop and the card draw come back to the chart when closed.
    void ShowNotEnoughKeys(const std::string& message);

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(BranchesPanel);
