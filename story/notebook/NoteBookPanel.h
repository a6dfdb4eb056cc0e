#pragma once

#include <string_view>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class InvestigationManager;
class NewMap_Panel;

// The notebook of the gameplay scene: a profile page, the map of places and the investigation book,
// one tab at a time, over a background, with the run's wallet cash. Set up at every chapter start;
// opened by the HUD's notebook buttons, the story and the achievement pop-up.
class NoteBookPanel : public UGUI_Panel_UI_Control {
public:
    enum Tab { ProfileTab = 1, MapTab = 2, InvestigationTab = 3 };

    engine::Ref<engine::GameObject> background, profilePanel, tagClues;
    engine::Ref<NewMap_Panel> map;
    engine::Ref<InvestigationManager> im;
    engine::Ref<engine::Button> profileButton, mapButton, investigationButton, exitButton, messageBlocker;
    engine::Ref<engine::Text> blockText, coinText;
    // The tab shown when the notebook opens; other values show none.
    int activePanelIndex = ProfileTab;

    void NotebookInitiation();
    void OpenNotebook();
    void ActivePanelIndex(int index) { activePanelIndex = index; }
    void DirectCallProfilePanel();
    void DirectCallMapPanel();
    void DirectCallInvestigationPanel();
    void ShowActivePanel();
    void ShowProfilePanel();
    void ShowMapPanel();
    void ShowInvestigationPanel();
    // False when the clue is already recorded; else unlocks and shows it.
    bool UnlockNewClue(int newClueID);
    void StartInvestigationTagButton();
    void UpdateWalletCashAmount();
    void OpenMessageBlocker(std::string_view msg);
    void CloseMessageBlocker();
    void TurnOffUGUI();

    void Show() override;
    void FinishButton_OnClick() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    // Shows a part; while the notebook is open its pictures, texts and buttons come on with it.
    void Reveal(engine::GameObject* part);
    void ShowTabs(bool profile, bool mapTab, bool book);
};

ENGINE_REGISTER_COMPONENT(NoteBookPanel);
