/*
 * Runs the title's chapter panel: its buttons lead back to the main menu or into the shop, both by
 * way of Title_Manager, which tracks the current panel. Without a Title_Manager those clicks
 * change no panel. The prologue reset stands apart from the buttons and works on the shared game
 * data alone.
 */
#include "title/ChapterChoose_UI.h"

#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "title/Title_Manager.h"

void ChapterChoose_UI::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("ExitButton", ExitButton);
    r("KeyButton", KeyButton);
    r("DiamondButton", DiamondButton);
    r("diamond_Amount_Text", diamond_Amount_Text);
    r("key_Amount_Text", key_Amount_Text);
    r("goldFreeKey_Amount_Text", goldFreeKey_Amount_Text);
    r("branchesPanel", branchesPanel);
}

void ChapterChoose_UI::Init() {
    engine::Ref<ChapterChoose_UI> self(this);
    if (ExitButton)
        ExitButton->onClick.AddListener([self] {
            if (self) self->FinishButton_OnClick();
        });
    for (auto* button : {KeyButton.get(), DiamondButton.get()})
        if (button)
            button->onClick.AddListener([self] {
                if (self) self->OpenShopPanel();
            });
}

void ChapterChoose_UI::Show() {
    // The chapter cells and the branch chart are not part of the game yet.
    engine::Log::info("chapter choice: shown with its asset bar; the chapter list comes later");
}

void ChapterChoose_UI::FinishButton_OnClick() {
    onUpdate = false;
    Title_Manager* title = Title_Manager::Share();
    if (!title) return;
    title->SetCurrentUI(title->MainTitle_Panel.get());
    SwitchUI(title->MainTitle_Panel.get());
}

void ChapterChoose_UI::OpenShopPanel() {
    if (Title_Manager* title = Title_Manager::Share()) title->ShopButton_OnClick(title->currentUI.get());
}

// The saved game is replaced only when player_id is -1; with any other id it stays, and just the
// values set below start afresh.
void ChapterChoose_UI::UpdateChapterZeroBranchState() {
    if (Common_Valuable::player().player_id == -1) Game::current = Game();
    Common_Valuable::game().ply_cur_plystate = Player_Current_GameplayState();
    if (!Common_Valuable::bosTransition.empty()) Common_Valuable::bosTransition.clear();
    Common_Valuable::UpdateBranchVariables(0);
    // Assigning replaces the whole container, so entries from an earlier run go and "1" at 0 is
    // what remains.
    Common_Valuable::CurrentChapFav() = {{"1", 0}};
    Common_Valuable::ply_cur_GPState().voiceMode = true;
    // Last, so that the save follows every reset above.
    Save_Load::Save();
}
