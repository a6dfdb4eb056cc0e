// The title's life cycle: the start paths, the tap, the main menu with its asset bar and panel
// slot, the back key and the scene loads.
#include "title/Title_Manager.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WhileLives.h"
#include "engine/input/Input.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/VideoPlayer.h"
#include "engine/resources/AssetField.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/Customer_XML_Process.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/Save_Load.h"
#include "foundation/TextLocalization.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "gameplay/AndroidLocalNotification.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "gameplay/IOSLocalNotification.h"
#include "net/runner/ConnectionManager.h"
#include "net/runner/PendingRewards.h"
#include "panels/helpers/BackGround_Scale_Tool.h"
#include "progression/ChapterChoose_UI.h"
#include "progression/EconomyScene.h"
#include "title/SplashPlay.h"
#include "title/TitleLinks.h"
#include "title/VideoPlayer_Texture.h"

namespace {

// The one stored reference behind Share. Being a local static, it is built on first use and does
// not depend on the initialisation order of other files.
engine::Ref<Title_Manager>& Stored() {
    static engine::Ref<Title_Manager> stored;
    return stored;
}

constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// The label of a button: the text on its first child.
engine::Text* LabelOf(engine::Button* button) {
    if (!button) return nullptr;
    return button->gameObject()->GetComponentInChildren<engine::Text>(true);
}

// A button the scene leaves empty is skipped, so the callers can pass each field without testing
// it first.
void Wire(engine::Button* button, std::function<void()> handler) {
    if (button) button->onClick.AddListener(std::move(handler));
}

}  // namespace

// Searches the scene when nothing is stored and keeps what it finds. If the search finds no title
// the result is null and the next call searches again, so callers have to test it.
Title_Manager* Title_Manager::Share() {
    auto& stored = Stored();
    if (!stored) {
        stored.reset(engine::FindObjectOfType<Title_Manager>());
        Common_Valuable::SetShareReset(ShareHost::Title_Manager, &Title_Manager::Reset_Share);
    }
    return stored.get();
}

void Title_Manager::Reset_Share() { Stored().reset(); }

// Ties the members to the keys the reflector knows them by. The keys are plain strings, so the
// compiler does not notice a misspelt one or a member left out.
void Title_Manager::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("LoginButton", LoginButton);
    r("CSButton", CSButton);
    r("StartGameButton", StartGameButton);
    r("NoticeButton", NoticeButton);
    r("Setting_Button", Setting_Button);
    r("ShopButton", ShopButton);
    r("RouletteButton", RouletteButton);
    r("ContinueButton", ContinueButton);
    r("SevenDaysButton", SevenDaysButton);
    r("LoadMSButton", LoadMSButton);
    r("TransAccountPanelButton", TransAccountPanelButton);
    r("EarlyTransferAccountButton", EarlyTransferAccountButton);
    r("ExtraMenuButton", ExtraMenuButton);
    r("SideStoryButton", SideStoryButton);
    r("KeyButton", KeyButton);
    r("DiamondButton", DiamondButton);
    r("SkipTicketButton", SkipTicketButton);
    r("ChangeSkinButton", ChangeSkinButton);
    r("fbButton", fbButton);
    r("lineButton", lineButton);
    r("ChooseLoginPanelButton", ChooseLoginPanelButton);
    r("seasonImage", seasonImage);
    r("titleLogo", titleLogo);
    r("splashPlayBackground", splashPlayBackground);
    r("freeDrawNotification", freeDrawNotification);
    r("player_id_Text", player_id_Text);
    r("lastlogindate_Text", lastlogindate_Text);
    r("logintimes_Text", logintimes_Text);
    r("diamond_Amount_Text", diamond_Amount_Text);
    r("key_Amount_Text", key_Amount_Text);
    r("skipTicket_Amount_Text", skipTicket_Amount_Text);
    r("VersionNo_Text", VersionNo_Text);
    r("Loading_Panel", Loading_Panel);
    r("Setting_Panel", Setting_Panel);
    r("CS_Panel", CS_Panel);
    r("choose_chapter_panel", choose_chapter_panel);
    r("Fav_Panel", Fav_Panel);
    r("CharacterIntroduction_Panel", CharacterIntroduction_Panel);
    r("Extra_content_panel", Extra_content_panel);
    r("SideStory_Panel", SideStory_Panel);
    r("CG_Panel", CG_Panel);
    r("SevenDayAdReward_Panel", SevenDayAdReward_Panel);
    r("achievemessage", achievemessage);
    r("ChangeSkin_Panel", ChangeSkin_Panel);
    r("MainTitle_Panel", MainTitle_Panel);
    r("S2_ShopPanel", S2_ShopPanel);
    r("MS_Panel", MS_Panel);
    r("ResetPlayeridPanel", ResetPlayeridPanel);
    r("TransferAccountTypePanel", TransferAccountTypePanel);
    r("GenTransferCodePanel", GenTransferCodePanel);
    r("InputTransferPanel", InputTransferPanel);
    r("ChooseLoginPanel", ChooseLoginPanel);
    r("SwitchLoginPanel", SwitchLoginPanel);
    r("Unlockchapterchoosepanel", Unlockchapterchoosepanel);
    r("FastStartChapterPanel", FastStartChapterPanel);
    r("Notice_Panel", Notice_Panel);
    r("Reward_Panel", Reward_Panel);
    r("BackGround", BackGround);
    r("Sound_AudioSource", Sound_AudioSource);
    r("Music_AudioSource", Music_AudioSource);
    r("Voice_AudioSource", Voice_AudioSource);
    r("videoPlayer", videoPlayer);
    r("videoTexturePanel", videoTexturePanel);
    r("fog", fog);
    r("instructionObject", instructionObject);
}

// Returns nothing, so that a void handler can log and leave in a single return statement.
void Title_Manager::NotPartOfTheGameYet(std::string_view what) {
    engine::Log::warning("title: " + std::string(what) + " is missing from the scene; nothing opens");
}

void Title_Manager::Awake() {
    engine::Application::setTargetFrameRate(30);
    engine::Ref<Title_Manager> self(this);
    // Keeps messageBox_onShow in step with the box, which the back key handling reads to tell
    // whether a box is in front.
    MessageBox::SetSceneMessageBoxOnShow = [self](bool shown) {
        if (self) self->messageBox_onShow = shown;
    };
    linked_ = true;
}

void Title_Manager::OnDestroy() {
    // Clears the stored reference only when it points at this object, so a different title already
    // stored there is kept.
    if (Stored().get() == this) Reset_Share();
    // linked_ is set in Awake, so an object that never set the hook does not remove one that
    // another object set.
    if (linked_) MessageBox::SetSceneMessageBoxOnShow = nullptr;
}

// ---- start-up

void Title_Manager::BeforeLogin() {
    CustomFlurryAnalyticsManager::startSession(CustomFlurryAnalyticsManager::apiKey(), false);
    if (auto* ads = Customer_Ads_Manager::Share()) ads->IronSource_InitRewardedVideo();
    Common_Valuable::inTitleScene = true;
    SetCurrentUI(MainTitle_Panel.get());
}

// Takes one of three ways. A device without an account that has not played the trailer plays it
// and stops there, with no button wired yet. Otherwise the controls are wired and the title waits
// for the tap. If the player is already logged in, the player information is fetched at once and
// the main menu follows without a tap.
void Title_Manager::Start() {
    startedUp_ = true;
    test = false;
    // A give-up in this scene goes back to the splash on the runner, which outlives the scene.
    if (ConnectionManager* runner = ConnectionManager::Share()) {
        runner->SetLoadingToSplashScene([]() -> engine::Routine {
            Title_Manager* title = Title_Manager::Share();
            // With no title left, the load runs on an empty reference and leaves the panels alone.
            return title ? title->LoadingToSplashScene() : LoadRoutine(nullptr, "Splash_Screen", false);
        });
        runner->SetAccountMoved([] {
            if (Title_Manager* title = Title_Manager::Share()) title->ShowAccountMovedChoices();
        });
    }
    // Comes before the trailer branch, so the analytics session, the ads and the current panel are
    // set up on each way through Start.
    BeforeLogin();
    Player& profile = Common_Valuable::player();
    if (profile.player_id == -1 && profile.trailerPlayed == 0) {
        // Read here as well as further down, because the return below skips the other read.
        Common_Valuable::branchData = Customer_XML_Process::GetBranchData();
        Play_Video(kTrailerVideo, "");
        return;
    }
    WireControls();
    Play_Music(kTitleMusic, true);
    WireAccountControls();
    if (engine::Text* label = LabelOf(LoginButton.get())) {
        // The tap logs in whenever the device has an account, so only one without offers the prologue.
        if (profile.player_id == -1 && !profile.prologuePlayed) {
            // The label's own localisation would put the tap text back.
            if (auto* local = label->gameObject()->GetComponent<TextLocalization>()) local->setEnabled(false);
            label->text = Common_Valuable::GetTextByKey("ContinueGame");
        } else {
            label->text = Common_Valuable::GetTextByKey("StartTap");
        }
    }
    WireOptionalControls();
    // test was set to false at the top of Start, so this hides the button.
    if (LoadMSButton) LoadMSButton->gameObject()->SetActive(test);
    if (VersionNo_Text) VersionNo_Text->text = kVersionText;
    Common_Valuable::fixClueTable = Customer_XML_Process::GetClueFixTable();
    Common_Valuable::branchData = Customer_XML_Process::GetBranchData();
    // The first hint is for a device with an account whose title instruction has not been played;
    // StartGameButton_OnClick later swaps it for the second hint.
    if (profile.player_id != -1 && !profile.titleInstructionPlayed && !instructionObject.empty() &&
        instructionObject[0])
        instructionObject[0]->SetActive(true);
    if (Common_Valuable::logined) {
        if (splashPlayBackground) splashPlayBackground->InstantTransition();
        // A failed reply leaves the title as it is, since InGameReloadToMain acts on success
        // alone.
        Connect_GetPlayerInformation(engine::WhileLives(*this, &Title_Manager::InGameReloadToMain), -1);
    }
}

void Title_Manager::WireControls() {
    engine::Ref<Title_Manager> self(this);
    // Turns a member function into a click handler that first checks whether the title still
    // exists, so a late click does not reach a destroyed object.
    auto call = [self](void (Title_Manager::*method)()) {
        return [self, method] {
            if (self) ((*self).*method)();
        };
    };
    auto shop = [self] {
        if (self) self->ShopButton_OnClick(self->MainTitle_Panel.get());
    };
    Wire(LoginButton.get(), call(&Title_Manager::LoginButton_OnClick));
    Wire(CSButton.get(), call(&Title_Manager::CustomerServiceButton_OnClick));
    Wire(StartGameButton.get(), call(&Title_Manager::StartGameButton_OnClick));
    Wire(NoticeButton.get(), call(&Title_Manager::NoticeButton_OnClick));
    Wire(Setting_Button.get(), call(&Title_Manager::SettingButton_OnClick));
    Wire(ContinueButton.get(), call(&Title_Manager::ContinueButton_OnClick));
    Wire(LoadMSButton.get(), call(&Title_Manager::MSButton_OnClick));
    // Four buttons share one handler: the shop button and the three asset buttons open the same
    // shop, with the main panel as the place to return to.
    for (auto* button : {ShopButton.get(), KeyButton.get(), DiamondButton.get(), SkipTicketButton.get()})
        Wire(button, shop);
    Wire(RouletteButton.get(), [self] {
        if (self) self->RewardButton_OnClick(self->MainTitle_Panel.get());
    });
    Wire(SevenDaysButton.get(), [self] {
        if (self)
            self->ServerGetPlayerDailyAdRewardRecord(
                engine::WhileLives(*self, &Title_Manager::ServerGetDailyAdRewardRecordCallback));
    });
    Wire(ChangeSkinButton.get(), call(&Title_Manager::ChangeSkinButton_OnClick));
    Wire(fbButton.get(), call(&Title_Manager::FacebookButton_Onclick));
    Wire(lineButton.get(), call(&Title_Manager::LineButton_OnClick));
}

void Title_Manager::WireOptionalControls() {
    engine::Ref<Title_Manager> self(this);
    Wire(ExtraMenuButton.get(), [self] {
        if (self) self->ExtraMenuButton_OnClick();
    });
    Wire(SideStoryButton.get(), [self] {
        if (self) self->SideStoryButtonOnClick();
    });
}

// ---- the tap

void Title_Manager::LoginButton_OnClick() {
    Play_Sound(kTapSound);
    // Disabled before anything else starts, so a second tap cannot run the animation and the login
    // twice.
    if (LoginButton) LoginButton->interactable = false;
    // The cast gives null both for an empty panel and for one that is not a shop, and the request
    // is then skipped.
    if (auto* shop = dynamic_cast<ShopPanelOps*>(S2_ShopPanel.get())) shop->RequestStoreItemlist();
    const Player& profile = Common_Valuable::player();
    // Either an account or a finished prologue leads to the login. With player_id -1 and
    // prologuePlayed false, the tap goes to the prologue instead, matching the label chosen in
    // Start.
    if (profile.player_id != -1 || profile.prologuePlayed)
        StartCoroutine(StartLoginAnimation());
    else
        StartCoroutine(ContinueGameBeforeLogin());
}

engine::Routine Title_Manager::StartLoginAnimation() {
    // The animation is started on the splash object and awaited here, so the login begins only
    // after it has ended. Without a splash the login follows directly.
    if (SplashPlay* splash = splashPlayBackground.get()) co_await splash->StartCoroutine(splash->StartPlay());
    SetCurrentUI(MainTitle_Panel.get());
    // A session that is already logged in only refreshes the player information; a second login is
    // not made.
    if (Common_Valuable::logined)
        Connect_GetPlayerInformation(engine::WhileLives(*this, &Title_Manager::Login_Callback), -1);
    else
        Connect_Login();
}

engine::Routine Title_Manager::ContinueGameBeforeLogin() {
    if (SplashPlay* splash = splashPlayBackground.get()) co_await splash->StartCoroutine(splash->StartPlay());
    ContinueChapterZeroWithoutPlayerID();
}

void Title_Manager::ContinueChapterZeroWithoutPlayerID() {
    // With saved data the prologue is resumed from it. Without any, the player is told first, and
    // the OK handler resets chapter zero before the scene load.
    if (Save_Load::have_saved_data()) {
        Common_Valuable::UpdateBranchVariables(-1);
        auto& state = Common_Valuable::ply_cur_GPState();
        // The prologue is resumed with voice mode on, whatever the save held.
        if (!state.voiceMode) state.voiceMode = true;
        StartCoroutine(LoadingScene());
        return;
    }
    engine::Ref<Title_Manager> self(this);
    // The load belongs in the OK handler: the call only shows the box and returns, so code placed
    // after it would run before the player has answered.
    ShowOkBox("ErrorMessage02", [self] {
        if (!self) return;
        if (self->choose_chapter_panel)
            self->choose_chapter_panel->UpdateChapterZeroBranchState();
        else
            engine::Log::warning("title: no chapter choice; the prologue is not reset");
        self->StartCoroutine(self->LoadingScene());
    });
}

// If there is no message box, onOk is never called; whatever a caller puts there does not happen
// and only the warning is logged.
void Title_Manager::ShowOkBox(std::string_view key, std::function<void()> onOk) {
    MessageBox* box = MessageBox::Share();
    if (!box) {
        engine::Log::warning("title: no message box for '" + std::string(key) + "'");
        return;
    }
    box->Show(MessageBoxType::OK, Common_Valuable::GetTextByKey(key), std::move(onOk));
}

// ---- main menu

void Title_Manager::TransitionToMainMenu() {
    // The amounts are written before the panel opens, so the menu does not come up with old
    // numbers.
    UpdateAssetUI();
    if (LoginButton) LoginButton->gameObject()->SetActive(false);
    if (seasonImage) seasonImage->setEnabled(false);
    if (titleLogo) titleLogo->setEnabled(false);
    if (auto* shop = dynamic_cast<ShopPanelOps*>(S2_ShopPanel.get())) shop->RequestStoreItemlist();
    SetCurrentUI(MainTitle_Panel.get());
    if (MainTitle_Panel) MainTitle_Panel->Open();
    SetContinueButton();
    const PlayerData* account = PlayerData::Share();
    // On the account's first login, while the player has not played yet, the start button's text
    // is switched to "NewGame". The text is looked for on the button's first child, and a button
    // without one keeps its label.
    if (account && account->GetTotalLogin() <= 1 && !Common_Valuable::player().played && StartGameButton)
        if (auto* first = StartGameButton->gameObject()->GetChild(0))
            if (auto* local = first->GetComponent<TextLocalization>())
                local->TextLocalizationChangeWithKey("NewGame");
    // Goes on as if the start button had been pressed, which takes the player from the menu
    // straight to the story state check.
    if (Common_Valuable::loadCurrentBranchChart) StartGameButton_OnClick();
    Connection_CheckDailyDrawFirstAd(
        engine::WhileLives(*this, &Title_Manager::SetNotificationOfFreeDailyRewardNoAdFromCallback));
    EconomyScene::SendUnshownDraws();
    PendingRewards::SendKept(false, nullptr);  // a watched video's reward a stop cut off
}

// Decides whether there is something to continue. The state must belong to the current player, and
// either a game is in progress or a checkpoint can be loaded. Another player's state therefore
// disables the button even if a game is running in it.
void Title_Manager::SetContinueButton() {
    if (!ContinueButton) return;
    const auto& state = Common_Valuable::ply_cur_GPState();
    const bool mine = state.ply_id == Common_Valuable::player().player_id;
    bool resumable = false;
    if (mine && state.isplaying) {
        resumable = true;
    } else if (mine && Save_Load::have_checkpoint_data()) {
        // Fills savedCheckpoint now, because ContinueButton_OnClick reads the list without loading
        // it again.
        Save_Load::LoadCheckpoint();
        resumable = !Save_Load::savedCheckpoint.empty();
    }
    ContinueButton->interactable = resumable;
    if (engine::Text* label = LabelOf(ContinueButton.get()))
        label->color = resumable ? engine::Color::white() : kGrey;
    // The button's picture is greyed only when the state belongs to another player; with nothing
    // to resume in the player's own state, just the label turns grey.
    if (!mine)
        if (auto* picture = ContinueButton->gameObject()->GetComponent<engine::Image>())
            picture->color = kGrey;
}

void Title_Manager::InGameReloadToMain(bool success) {
    if (success) TransitionToMainMenu();
}

void Title_Manager::UpdateAssetUI() {
    const PlayerData* account = PlayerData::Share();
    // Without an account the amounts show as 0 instead of keeping the last player's numbers.
    const int diamonds = account ? account->Get_Diamond_Total() : 0;
    const int keys = account ? account->Get_Key_Total() : 0;
    if (player_id_Text) player_id_Text->text = std::to_string(Common_Valuable::player().player_id);
    if (diamond_Amount_Text) diamond_Amount_Text->text = std::to_string(diamonds);
    if (key_Amount_Text) key_Amount_Text->text = std::to_string(keys);
    if (skipTicket_Amount_Text)
        skipTicket_Amount_Text->text = std::to_string(account ? account->Get_SkipTicket_Total() : 0);
    // The chapter choice has its own copies of the amounts, so they are written here too;
    // otherwise the two panels could show different numbers.
    if (ChapterChoose_UI* chapters = choose_chapter_panel.get()) {
        if (chapters->diamond_Amount_Text) chapters->diamond_Amount_Text->text = std::to_string(diamonds);
        if (chapters->key_Amount_Text) chapters->key_Amount_Text->text = std::to_string(keys);
        if (chapters->goldFreeKey_Amount_Text)
            chapters->goldFreeKey_Amount_Text->text = std::to_string(account ? account->GoldFreeKey() : 0);
    }
}

// Null means "go back": the previous panel becomes the current one and its slot is emptied. After
// the main menu opens the shop, the current panel is the shop and the previous one the main menu.
// One null call makes the main menu current again, and a second leaves no current panel. Only a
// single step back is remembered.
void Title_Manager::SetCurrentUI(UGUI_Panel_UI_Control* control) {
    if (control) {
        currentUI = control;
        return;
    }
    currentUI = previousUI_Panel;
    previousUI_Panel = nullptr;
}

// ---- menu buttons

void Title_Manager::StartGameButton_OnClick() {
    // Pressing start while the first hint is showing moves on to the second. The size test comes
    // first because both entries are read.
    if (instructionObject.size() > 1 && instructionObject[0] && instructionObject[0]->activeSelf()) {
        instructionObject[0]->SetActive(false);
        if (instructionObject[1]) instructionObject[1]->SetActive(true);
    }
    Connection_CheckPlayerStoryState(
        1, engine::WhileLives(*this, &Title_Manager::CheckPlayerStoryState_CallBack));
}

void Title_Manager::ContinueButton_OnClick() {
    auto& state = Common_Valuable::ply_cur_GPState();
    // The state belongs to another player, so it cannot be continued. After the OK it is replaced
    // by a blank game and the splash is loaded.
    if (state.ply_id != Common_Valuable::player().player_id) {
        engine::Ref<Title_Manager> self(this);
        ShowOkBox("ErrorMessage01", [self] {
            // Emptied before Save, so that the blank game is what gets written.
            Game::current = Game();
            Save_Load::Save();
            if (self) self->StartCoroutine(self->LoadingToSplashScene());
        });
        return;
    }
    if (state.isplaying) {
        Common_Valuable::UpdateBranchVariables(-1);
        // A device without an account has no state on the server to ask about and loads the story
        // directly; with an account the server is asked first.
        if (Common_Valuable::player().player_id == -1)
            StartCoroutine(LoadingScene());
        else
            Connection_GetContinueGameState_InServer(1, Common_Valuable::choose_chapter_id);
        return;
    }
    // Nothing is in progress, so the first checkpoint in the list becomes the current game. It has
    // to be in place and saved before the branch variables are updated and the server is asked, as
    // these steps continue from the current game.
    if (Save_Load::have_checkpoint_data() && !Save_Load::savedCheckpoint.empty()) {
        Game::current = Save_Load::savedCheckpoint.front();
        Save_Load::Save();
        Common_Valuable::UpdateBranchVariables(-1);
        Connection_GetContinueGameState_InServer(1, Common_Valuable::choose_chapter_id);
    }
}

void Title_Manager::ShopButton_OnClick(UGUI_Panel_UI_Control* lastPanel) {
    if (!S2_ShopPanel) return NotPartOfTheGameYet("the shop");
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::ShopButton_OnClick, false);
    SetCurrentUI(S2_ShopPanel.get());
    // Set after SetCurrentUI, which leaves this slot alone when given a real panel. A later
    // SetCurrentUI with null then returns to lastPanel.
    previousUI_Panel = lastPanel;
    // Unlike RewardButton_OnClick, this does not open the panel itself; it only asks for the item
    // list.
    Connection_GetShopitemlist(1);
}

void Title_Manager::RewardButton_OnClick(UGUI_Panel_UI_Control* lastPanel) {
    if (!Reward_Panel) return NotPartOfTheGameYet("the card-draw panel");
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::LuckydrawButtonOnClick, false);
    SetCurrentUI(Reward_Panel.get());
    previousUI_Panel = lastPanel;
    Reward_Panel->Open();
}

void Title_Manager::SettingButton_OnClick() {
    if (!Setting_Panel) return NotPartOfTheGameYet("the settings panel");
    SetCurrentUI(Setting_Panel.get());
    Setting_Panel->Open();
}

void Title_Manager::SideStoryButtonOnClick() {
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::SideStoryChoosePanelButtonOnClick, false);
    Connection_GetPlayerSideStoryRecord();
}

void Title_Manager::GalleryButtonOnClick() {
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::GalleryPanelButtonOnClick, false);
    Connection_GetPlayerAchievementRecord(
        1, engine::WhileLives(*this, &Title_Manager::GetPlayerAchievementRecord_CallBack));
}

void Title_Manager::FacebookButton_Onclick() { engine::Application::OpenURL(TitleLinks::Current().fbLink); }

void Title_Manager::LineButton_OnClick() { engine::Application::OpenURL(TitleLinks::Current().lineLink); }

void Title_Manager::MSButton_OnClick() {
    if (!MS_Panel) return;
    // The same button opens and closes the panel.
    if (MS_Panel->IsOpen())
        MS_Panel->Close();
    else
        MS_Panel->Open();
}

void Title_Manager::ExitButton_OnClick() {
    if (MessageBox* box = MessageBox::Share())
        box->Show(MessageBoxType::OKCancel, "ExitGame", [] { engine::Application::Quit(); });
}

// ---- back key and diagnostics

void Title_Manager::Update() { OnClickKeyBoard(); }

void Title_Manager::OnClickKeyBoard() {
    using engine::Input;
    using engine::KeyCode;
    // The back key is ignored while a connection is running. Otherwise the front-most thing takes
    // it: an open message box is closed first, then the main menu asks whether to quit, and
    // another current panel gets its own finish button pressed. With no current panel nothing
    // happens.
    if (Input::GetKeyDown(KeyCode::Escape) && !Common_Valuable::isconnecting) {
        if (messageBox_onShow) {
            if (MessageBox* box = MessageBox::Share()) box->EndShow();
            // Cleared here as well, so the next press goes to the panel even if closing the box
            // did not report back.
            messageBox_onShow = false;
        } else if (!currentUI) {
        } else if (currentUI.get() == MainTitle_Panel.get()) {
            if (MessageBox* box = MessageBox::Share()) {
                engine::Ref<Title_Manager> self(this);
                box->Show(
                    MessageBoxType::OKCancel, Common_Valuable::GetTextByKey("exitgame"),
                    [] { engine::Application::Quit(); },
                    [self] {
                        if (self) self->messageBox_onShow = false;
                    });
            }
        } else {
            currentUI->FinishButton_OnClick();
        }
    }
    using AltDebug::Debug;
    if (Input::GetKeyDown(KeyCode::F4))
        Debug::Log("Time since start-up: " + std::to_string(engine::Time::realtimeSinceStartup()));
    if (Input::GetKeyUp(KeyCode::F9)) {
        std::string list;
        // Each number is followed by a semicolon, the last one too: chapters 3 and 5 are logged as
        // "3;5;".
        for (int chapter : Common_Valuable::unlimitReplayChapterList) list += std::to_string(chapter) + ";";
        Debug::Log("Unlimited replay chapters: " + list);
    }
    if (Input::GetKeyUp(KeyCode::F10)) {
        std::string list;
        for (int keys : Common_Valuable::unlimitReplayKeyRequirement) list += std::to_string(keys) + ";";
        Debug::Log("Unlimited replay key requirements: " + list);
    }
}

// ---- notifications

void Title_Manager::CleanNotification() {
    // Where the platform offers no scheduler the pointer is null, and this call and the two below
    // do nothing.
    if (auto* notifications = LocalNotificationPlatform::Scheduler()) notifications->CleanNotification();
}

void Title_Manager::SetNotification() {
    if (auto* notifications = LocalNotificationPlatform::Scheduler()) notifications->ScheduleNotification();
}

void Title_Manager::SetNotification(double delaytime, std::string_view contentkey, int type) {
    if (auto* notifications = LocalNotificationPlatform::Scheduler())
        notifications->ScheduleNotification(delaytime, contentkey, type);
}

// ---- scene loads

std::string Title_Manager::GetPlayerDeviceModel() {
    const std::string model = engine::Application::deviceModel();
    AltDebug::Debug::Log("Device:" + model);
    return model;
}

void Title_Manager::SetLoading_Panel() { StartCoroutine(ShowLoading_Panel()); }

// Shows the loading panel for a fixed time, not tied to any load. The background is rescaled
// before the panel closes, so the change happens while the panel is still open.
engine::Routine Title_Manager::ShowLoading_Panel() {
    if (Loading_Panel) Loading_Panel->Open();
    co_await engine::WaitForSeconds(kLoadingPanelSeconds);
    if (BackGround) BackGround->Scale_Content();
    if (Loading_Panel) Loading_Panel->Close();
}

engine::Routine Title_Manager::LoadingScene() {
    // Closes the loading panel at the end if the title is still there; LoadingToSplashScene passes
    // false and leaves it open.
    return LoadRoutine(engine::Ref<Title_Manager>(this), "Main", true);
}

engine::Routine Title_Manager::LoadingToSplashScene() {
    return LoadRoutine(engine::Ref<Title_Manager>(this), "Splash_Screen", false);
}

// Shared by both scene loads and callable without a title. It works through a reference instead of
// this, because the load can destroy the title while the routine is waiting. The scene name is
// taken by value so that the coroutine keeps its own copy across the waits.
engine::Routine Title_Manager::LoadRoutine(engine::Ref<Title_Manager> self, std::string scene,
                                           bool closePanel) {
    if (self) {
        // Two taps would load the scene twice.
        if (self->Loading_tonewscene) {
            engine::Log::warning("title: a load of '" + scene + "' is asked while one runs; ignored");
            co_return;
        }
        // Set before the first wait, so a second request that arrives during the load is turned
        // away above.
        self->Loading_tonewscene = true;
        if (self->Loading_Panel) self->Loading_Panel->Open();
    }
    // Done before the load starts, so the shared lookups do not carry objects of the old scene
    // into the new one.
    Common_Valuable::setNulltoALLShareGameObject();
    const engine::AsyncOperation load = engine::SceneManager::LoadSceneAsync(scene);
    do {
        // The wait comes before the test, so even a load that finishes at once takes at least one
        // kLoadPoll interval, and the end of a longer one is noticed up to one interval late.
        co_await engine::WaitForSeconds(kLoadPoll);
    } while (!load.isDone());
    co_await engine::WaitForFixedUpdate{};
    // The reference was tested at the start, but the title may have been destroyed during the
    // waits, so it is tested again before its members are used.
    if (!self) co_return;  // the title went with its scene
    if (closePanel && self->Loading_Panel) self->Loading_Panel->Close();
    // Reached only when the title outlived the load; clearing the flag lets it accept another one.
    self->Loading_tonewscene = false;
}
