// The HUD over the chapter and the panel slot the back key acts on.
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/ButtonBinding.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/Save_Load.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "gameplay/Bag_ItemInformation_Panel.h"
#include "gameplay/Bag_Panel.h"
#include "gameplay/GamePlay_Manager.h"
#include "gameplay/SkipConfirm_Panel.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/notebook/NoteBookPanel.h"

namespace {

// Switches the whole button object; a button the scene lacks is skipped silently.
void Show(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

void NotBuilt(std::string_view what) {
    engine::Log::warning("gameplay: " + std::string(what) + " is missing from the scene; skipped");
}

}  // namespace

// Binds each HUD button to its handler, asks for the store list and fills in the key and diamond
// counts. The skip-ticket count is not set here but in UpdateAssetUI and
// ButtonsEnableForInvestigation.
void GamePlay_Manager::WireHudButtons() {
    // Handlers must be members without arguments, which is why the shop buttons go through
    // OpenShopPanel.
    auto wire = [this](const engine::Ref<engine::Button>& button, void (GamePlay_Manager::*handler)()) {
        BindClick(button, this, handler);
    };
    wire(Setting_Button, &GamePlay_Manager::SettingButton_OnClick);
    wire(Bag_Button, &GamePlay_Manager::BagButton_OnClick2);
    wire(Bag_Arrow_Button, &GamePlay_Manager::BagButton_OnClick2);
    wire(Ads_GetTips_Button, &GamePlay_Manager::AdsGetTipsButton_OnClick);
    wire(Menu_Button, &GamePlay_Manager::MenuButton_OnClick);
    wire(Notebook_MenuButton, &GamePlay_Manager::NoteBookButton_OnClick);
    wire(Notebook_DirectButton, &GamePlay_Manager::NoteBookButton_OnClick);
    wire(Map_PopUpButton, &GamePlay_Manager::MapButton_OnClick);
    wire(SideStoryButton, &GamePlay_Manager::SideStoryButton_OnClick);
    wire(Fav_Button, &GamePlay_Manager::FavButton_OnClick);
    wire(Log_Button, &GamePlay_Manager::LogButton_OnClick);
    wire(skipTicketButton, &GamePlay_Manager::SkipTicketOnClick);
    wire(AddKeyButton, &GamePlay_Manager::OpenShopPanel);
    wire(AddDiamondButton, &GamePlay_Manager::OpenShopPanel);
    RequestStoreItemlist();
    if (const PlayerData* account = PlayerData::Share()) {
        if (Key_Amount_Text) Key_Amount_Text->text = std::to_string(account->Get_Key_Total());
        if (Diamond_Amount_Text) Diamond_Amount_Text->text = std::to_string(account->Get_Diamond_Total());
    }
}

// A panel replaces the current one without remembering it; the panel to return to must be given
// through SetPreviousUI. Null steps back once and empties that slot. With A as previous and B as
// current, the first null makes A current and a second one leaves no current panel.
void GamePlay_Manager::SetCurrentUI(UGUI_Panel_UI_Control* panel) {
    if (panel) {
        currentUI = panel;
        return;
    }
    currentUI = previousUI_Panel;
    previousUI_Panel.reset();
}

// The slot is filled before Open runs, so anything Open sets off already finds this panel as the
// current one. A missing panel leaves the slot unchanged.
void GamePlay_Manager::OpenPanelAsCurrent(UGUI_Panel_UI_Control* panel, std::string_view what) {
    if (!panel) {
        NotBuilt(what);
        return;
    }
    SetCurrentUI(panel);
    panel->Open();
}

void GamePlay_Manager::CloseMenu() {
    if (menubutton) menubutton->PanelButton_OnClick(true);
}

void GamePlay_Manager::ShowOkBox(std::string_view key) {
    if (MessageBox* box = MessageBox::Share())
        box->Show(MessageBoxType::OK, Common_Valuable::GetTextByKey(key));
    else
        engine::Log::warning("gameplay: no message box to say '" + std::string(key) + "'");
}

void GamePlay_Manager::MenuButton_OnClick() {
    if (menubutton) menubutton->PanelButton_OnClick(!menubutton->opened);
}

void GamePlay_Manager::SettingButton_OnClick() {
    CloseMenu();
    OpenPanelAsCurrent(Setting_Panel.get(), "the settings panel");
}

// Opens the bag without the side-story and permission checks of BagButton_OnClick2.
void GamePlay_Manager::BagButton_OnClick() {
    if (!bagPanel) {
        NotBuilt("the bag panel");
        return;
    }
    bagPanel->Open();
    bagPanel->Setup_player_item_list(Player_Item_List);
}

// Serves both bag buttons, and what a click does depends on the bag. When closed, it opens and is
// filled with the player's items; when already open, the click shows the details of Geted_Item
// instead, or does nothing if there is none.
void GamePlay_Manager::BagButton_OnClick2() {
    // Side story 10 is the only one in which the bag responds.
    if (Common_Valuable::ISsidestory && Common_Valuable::choose_sidestoryid != 10) return;
    if (!Common_Valuable::ply_cur_GPState().itempanelpermission) {
        AltDebug::Debug::Log("bag: the story has put the bag away");
        return;
    }
    // Any tutorial flag set by BagTutorialStep lets this click remove the hint logo. It comes
    // after the permission check, so a refused click leaves the logo showing.
    if ((tutorial_a || tutorial_b || tutorial_c) && Bag_Button_TutorialLogo)
        Bag_Button_TutorialLogo->SetActive(false);
    if (!bagPanel) {
        NotBuilt("the bag panel");
        return;
    }
    // Sets the menu's flag and its animator together. MenuButton_OnClick works from the flag, so
    // changing only one would put the next click out of step with the picture.
    auto slideMenuAway = [this] {
        if (anim) anim->SetBool("show", true);
        if (menubutton) menubutton->opened = false;
        if (menuanim) menuanim->SetBool("open", false);
    };
    if (!bagPanel->IsOpen()) {
        bagPanel->Open();
        slideMenuAway();
        bagPanel->Setup_player_item_list(Player_Item_List);
        return;
    }
    if (!Geted_Item) return;
    if (!BagItemInformation_Panel) {
        NotBuilt("the item information panel");
        return;
    }
    // Geted_Item supplies only the id; the details shown come from the master record.
    if (const Item* master = Common_Resources::Get_Item(Geted_Item->id))
        BagItemInformation_Panel->SetUpPanel(*master);
    BagItemInformation_Panel->Open();
    slideMenuAway();
}

// Ignores the story's bag permission, but a click on the button still meets that check in
// BagButton_OnClick2.
void GamePlay_Manager::BagPanelButton_OnOff(bool enable) { Show(Bag_Button, enable); }

// In branch 0 trigger list 288 is fired before the hint memo opens. Side stories have no hints, so
// the click ends there.
void GamePlay_Manager::AdsGetTipsButton_OnClick() {
    AltDebug::Debug::Log("ADS_ONClick!");
    if (Common_Valuable::ISsidestory) return;
    if (Common_Valuable::choose_branch_id == 0) FireTriggerList("288");
    OpenPanelAsCurrent(TipsMemo_Panel.get(), "the hint memo");
}

// The flag is stored and saved along with the change, because EnableSystemUIShow reads it when it
// brings the HUD back.
void GamePlay_Manager::AdsGetKeyButton_Enable(bool enable) {
    Show(Ads_GetTips_Button, enable);
    Common_Valuable::ply_cur_GPState().isAdsBulbOn = enable;
    Save_Load::Save();
}

void GamePlay_Manager::SkipTicketOnClick() { OpenPanelAsCurrent(Skip_Panel.get(), "the skip-ticket panel"); }

// Null both when the panel is missing and when it is of another type.
SkipConfirm_Panel* GamePlay_Manager::SkipPanel() const {
    return dynamic_cast<SkipConfirm_Panel*>(Skip_Panel.get());
}

// The skip button is worth showing only if the panel has a row for the current branch.
bool GamePlay_Manager::SkipOffered() const {
    const SkipConfirm_Panel* panel = SkipPanel();
    return panel && panel->HasSkipRow(Common_Valuable::choose_branch_id);
}

// The menu closes even when the notebook is refused. In chapter 0 the click still stops the
// flashing, while in a side story the method returns before that.
void GamePlay_Manager::NoteBookButton_OnClick() {
    CloseMenu();
    if (Common_Valuable::ISsidestory) {
        ShowOkBox("SideStory_NotAvailable_Text");
        return;
    }
    if (Common_Valuable::choose_chapter_id == 0)
        ShowOkBox("Chapter0_NotAvailable_Text");
    else if (NoteBookPanel* notebook = Notebook())
        notebook->OpenNotebook();
    NotebookDirectButtonFlashStop();
}

void GamePlay_Manager::FavButton_OnClick() {
    CloseMenu();
    if (Common_Valuable::ISsidestory) {
        ShowOkBox("SideStory_NotAvailable_Text");
        return;
    }
    if (Common_Valuable::choose_chapter_id == 0) {
        ShowOkBox("Chapter0_NotAvailable_Text");
        return;
    }
    OpenPanelAsCurrent(Fav_Panel.get(), "the favourability panel");
}

// Refusal here depends on the branch, not the chapter as for the notebook and favourability
// buttons. The event is logged only for an accepted click; this method then requests the record
// and opens no panel itself.
void GamePlay_Manager::SideStoryButton_OnClick() {
    CloseMenu();
    if (Common_Valuable::ISsidestory) {
        ShowOkBox("SideStory_NotAvailable_Text");
        return;
    }
    if (Common_Valuable::choose_branch_id == 0) {
        ShowOkBox("Chapter0_NotAvailable_Text");
        return;
    }
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::SideStoryChoosePanelButtonOnClick, false);
    Connection_GetPlayerSideStoryRecord();
}

void GamePlay_Manager::LogButton_OnClick() {
    CloseMenu();
    if (Common_Valuable::ISsidestory) {
        ShowOkBox("SideStory_NotAvailable_Text");
        return;
    }
    if (Chat* chat = Chat::Share())
        chat->LogButton_OnClick();
    else
        NotBuilt("the backlog");
}

// In branch 0 only the hint button appears, and the skip button and its count stay as they were.
void GamePlay_Manager::ButtonsEnableForInvestigation() {
    Show(Ads_GetTips_Button, true);
    if (Common_Valuable::choose_branch_id == 0) return;
    Show(skipTicketButton, SkipOffered());
    if (SkipTicket_Amount_Text)
        if (const PlayerData* account = PlayerData::Share())
            SkipTicket_Amount_Text->text = std::to_string(account->Get_SkipTicket_Total());
}

// Without an account the old numbers stay on screen; each text is optional.
void GamePlay_Manager::UpdateAssetUI() {
    const PlayerData* account = PlayerData::Share();
    if (!account) return;
    if (Key_Amount_Text) Key_Amount_Text->text = std::to_string(account->Get_Key_Total());
    if (Diamond_Amount_Text) Diamond_Amount_Text->text = std::to_string(account->Get_Diamond_Total());
    if (SkipTicket_Amount_Text)
        SkipTicket_Amount_Text->text = std::to_string(account->Get_SkipTicket_Total());
}

// Hiding applies at once, but showing brings back only what the stored state allows. With enable
// true outside investigation mode, for instance, the skip button stays hidden even if the branch
// offers a skip.
void GamePlay_Manager::EnableSystemUIShow(bool enable) {
    const auto& state = Common_Valuable::ply_cur_GPState();
    // The story's "no bag" holds until the story lifts it, whenever the HUD comes back.
    Show(Bag_Button, enable && state.itempanelpermission);
    Show(skipTicketButton, enable && state.isInvestigationMode && SkipOffered());
    Show(Ads_GetTips_Button, enable && state.isAdsBulbOn);
    // Only the picture is switched, so the button object stays active. In branch 0 outside a side
    // story it is left untouched.
    if (Common_Valuable::choose_branch_id != 0 || Common_Valuable::ISsidestory)
        if (Notebook_DirectButton)
            if (auto* picture = Notebook_DirectButton->gameObject()->GetComponent<engine::Image>())
                picture->setEnabled(enable);
    // Without map permission the button is not changed in either direction.
    if (state.mappermission) Show(Map_PopUpButton, enable);
    // An open bag is finished whether the HUD is being shown or hidden.
    if (bagPanel && bagPanel->IsOpen()) bagPanel->FinishButton_OnClick();
}

void GamePlay_Manager::SetMapPopUpButton(bool show) { Show(Map_PopUpButton, show); }

// Shows the banner for 2.2 seconds, then the buttons, and only then records investigation mode.
// Until that moment, an EnableSystemUIShow call still works from the earlier state.
engine::Routine GamePlay_Manager::ShowInvestigationHeadUp(std::string afterTrigger) {
    Play_Sound(243, false);
    if (investigationHeadUp) investigationHeadUp->SetActive(true);
    co_await engine::WaitForSeconds(2.2f);
    if (investigationHeadUp) investigationHeadUp->SetActive(false);
    ButtonsEnableForInvestigation();
    auto& state = Common_Valuable::ply_cur_GPState();
    state.isInvestigationMode = true;
    state.isAdsBulbOn = true;
    // Fired last, so the follow-up triggers already find investigation mode and the hint flag set.
    if (!afterTrigger.empty()) FireTriggerList(afterTrigger);
}

// A duration of -1 flashes until something calls the stop method, such as a click on the notebook
// button.
void GamePlay_Manager::NotebookDirectButtonFlashStart(float duration) {
    if (Notebook_DirectButton)
        if (auto* animator = Notebook_DirectButton->gameObject()->GetComponent<engine::Animator>())
            animator->SetBool("IsFlash", true);
    // The stop method is found by its name as text, so renaming it means changing this string too.
    if (duration != -1) Invoke("NotebookDirectButtonFlashStop", duration);
}

void GamePlay_Manager::NotebookDirectButtonFlashStop() {
    if (Notebook_DirectButton)
        if (auto* animator = Notebook_DirectButton->gameObject()->GetComponent<engine::Animator>())
            animator->SetBool("IsFlash", false);
}

// The item information goes first, then the bag it was opened from.
void GamePlay_Manager::CloseBagPanels() {
    if (BagItemInformation_Panel && BagItemInformation_Panel->IsOpen()) BagItemInformation_Panel->Close();
    CloseBagPanel();
}

void GamePlay_Manager::CloseBagPanel() {
    if (bagPanel && bagPanel->IsOpen()) bagPanel->Close();
}

void GamePlay_Manager::Init_ItemObject_ToClearColor() {
    if (bagPanel) bagPanel->Init_ItemObject_ToClearColor();
}

bool GamePlay_Manager::BagPanelOpen() const { return bagPanel && bagPanel->IsOpen(); }

// Steps 1 and 2 point at the bag button with the logo, which the next accepted bag click removes;
// step 3 closes the bag. The flags are only ever set here, never cleared.
void GamePlay_Manager::BagTutorialStep(int step) {
    switch (step) {
        case 1:
        case 2:
            (step == 1 ? tutorial_a : tutorial_b) = true;
            if (Bag_Button_TutorialLogo) Bag_Button_TutorialLogo->SetActive(true);
            break;
        case 3:
            tutorial_c = true;
            CloseBagPanel();
            break;
        default: break;
    }
}

// Leaves the stored state alone, so a later EnableSystemUIShow(true) can bring the buttons back.
void GamePlay_Manager::HideInvestigationButtons(bool tipsToo) {
    const auto hide = [](const engine::Ref<engine::Button>& button) {
        if (button) button->gameObject()->SetActive(false);
    };
    hide(skipTicketButton);
    if (tipsToo) hide(Ads_GetTips_Button);
}

// Null means no answer, whether the question has no entry or an empty one, so a non-null result
// has at least one element. It points into choicesSelection rather than to a copy, so don't hold
// it across changes to that entry.
const std::vector<int>* GamePlay_Manager::ChosenAnswers(int question) const {
    const auto entry = choicesSelection.find(question);
    return entry != choicesSelection.end() && !entry->second.empty() ? &entry->second : nullptr;
}

// Gives the shop call the argument-free form that WireHudButtons needs.
void GamePlay_Manager::OpenShopPanel() { ShopPanelButton_OnClick(nullptr); }
void GamePlay_Manager::OpenRewardPanel() { RewardButton_OnClick(nullptr); }

// Sets the panel that SetCurrentUI(nullptr) will return to; it does not open it or make it
// current.
void GamePlay_Manager::SetPreviousUI(UGUI_Panel_UI_Control* panel) { previousUI_Panel = panel; }

// Shows the button without asking SkipOffered, so the caller decides whether a skip applies.
void GamePlay_Manager::ShowSkipTicketButton() {
    if (skipTicketButton) skipTicketButton->gameObject()->SetActive(true);
}
