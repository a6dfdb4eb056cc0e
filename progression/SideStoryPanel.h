#pragma once

#include <functional>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class SideStoryPanel_SideStoryItem;

// The side-story chooser of story 1, the same class in the title and the gameplay scene: up to
// twelve entries on three pages of four, locked or unlocked as the server's unlock list says, the
// two card stories always open. A start sets the shared selection and loads the gameplay scene
// (title) or rebuilds it in place (gameplay). Main thread only.
class SideStoryPanel : public UGUI_Panel_UI_Control, public SideStoryPanelOps {
public:
    static constexpr int kPages = 3;
    static constexpr int kPerPage = 4;
    // Array elements of the card stories (side stories 10 and 11).
    static constexpr int kFirstCardStory = 9;
    static constexpr int kLastCardStory = 10;

    engine::Ref<engine::Image> background;
    engine::Ref<engine::Text> fragmentCount;
    std::vector<engine::Ref<SideStoryPanel_SideStoryItem>> sideStoryItems;
    engine::Ref<engine::GameObject> nextButton, previousButton, getFragmentBoxObject;
    engine::Ref<engine::Button> getFragmentBoxButton, getFragmentByRouletteButton, getFragmentbyShopButton,
        closeFragmentBoxButton, ExitButton;
    int selectedSideID = 0;
    int page = 1;

    int SelectedSideID() const { return selectedSideID; }
    void SelectedSideID(int id) { selectedSideID = id; }

    void RefreshPage();
    void Show() override;
    void StartSideStory() override;
    void GoRoulette();
    void GoShop();
    void CloseGetFragmentBoxObject();
    void FinishButton_OnClick() override;
    void UnlockPermissionPassCheck(bool pass) override;
    void SetUP_Bychoosestory_V2(int storyid);
    void GetPlayerSideStoryFragmentRecord(int storyid, std::function<void(bool)> callback);
    void ResetSideStoryFragmentRecord();
    void GetPlayerSideStoryFragmentRecord_CallBack(bool success);

    // Sends the unlock of `selectedSideID` through the running scene's manager.
    void SendUnlock();
    // Shows or hides a part of the panel; one shown while the panel is open is switched on with it.
    void ShowPart(engine::GameObject* part, bool shown);

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(SideStoryPanel);
