// The host's life cycle: entering a chapter or side story, restore or fresh start, focus-loss saves,
// cleaning the in-chapter state and leaving for the title.
#include "gameplay/GamePlay_Manager.h"
#include "foundation/ProgressionPanelOps.h"
#include "net/runner/ConnectionManager.h"

#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/LocalPlayerData.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayEvents.h"
#include "foundation/PlayerData.h"
#include "foundation/Save_Load.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "gameplay/AchieveMessageBox_Panel.h"
#include "gameplay/Bag_ItemInformation_Panel.h"
#include "gameplay/Bag_Panel.h"
#include "gameplay/GameOverEndMessagePanel.h"
#include "gameplay/PendingBranchStart.h"
#include "gameplay/SkipConfirm_Panel.h"
#include "net/runner/PendingRewards.h"
#include "net/runner/SendBatch.h"
#include "panels/cutscenes/ChapterStartAnimationPanel.h"
#include "panels/effects/EffectPosition.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChapterSceneGroup.h"
#include "story/ChapterTemplate.h"
#include "story/Chat.h"
#include "story/ChatLog_UI.h"
#include "story/ChatPosition.h"
#include "story/Chat_Choose_UI.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/PendingTriggerLists.h"
#include "story/StoryTriggerType.h"
#include "story/kinds/EndKinds.h"
#include "story/notebook/NoteBookPanel.h"
#include "story/scene/AnimationPanel.h"
#include "story/scene/GamePlayTimer_Panel.h"
#include "story/scene/OrganPanel.h"

namespace {

engine::Ref<GamePlay_Manager>& Stored() {
    static engine::Ref<GamePlay_Manager> stored;
    return stored;
}

// The host that wired the scene-wide links, so only it unwires them.
const GamePlay_Manager* linkedBy = nullptr;

}  // namespace

GamePlay_Manager* GamePlay_Manager::Share() {
    auto& stored = Stored();
    if (!stored) {
        stored.reset(engine::FindObjectOfType<GamePlay_Manager>());
        if (stored)
            Common_Valuable::SetShareReset(ShareHost::GamePlay_Manager, &GamePlay_Manager::Reset_Share);
    }
    return stored.get();
}

void GamePlay_Manager::Reset_Share() { Stored().reset(); }

void GamePlay_Manager::Awake() { WireLinks(); }

void GamePlay_Manager::Start() {
    // Every object of the scene is awake by now, so the dialogue and the switcher can be found.
    if (Chat* chat = Chat::Share()) {
        // The question and backlog panels are placed by slots, so they are found, not named.
        if (!chat->chat_choose_ui) chat->SetQuestionPanel(engine::FindObjectOfType<Chat_Choose_UI>(true));
        if (!chat->chat_logUI) chat->SetBacklogPanel(engine::FindObjectOfType<ChatLog_UI>(true));
    }
    WireHudButtons();
    Enter();
}

void GamePlay_Manager::OnDestroy() {
    if (Stored().get() == this) Reset_Share();
    UnwireLinks();
}

void GamePlay_Manager::WireLinks() {
    StoryHost::Set(this);
    engine::Ref<GamePlay_Manager> self(this);
    ChapterPlayLinks::saveGameState = [self] {
        if (self) self->SaveGameState();
    };
    Common_Resources::UpdateSceneBackgroundDictionary = [self](int sceneNum, int spriteID) {
        if (self) self->UpdateSceneBackgroundDictionary(sceneNum, spriteID);
    };
    MessageBox::SetSceneMessageBoxOnShow = [self](bool shown) {
        if (self) self->messageBox_onShow = shown;
    };
    // A give-up in this scene goes back to the title through the host, which saves first.
    if (ConnectionManager* runner = ConnectionManager::Share())
        runner->SetLoadTitleScene([self] {
            if (self)
                self->LoadTitleScene(false);
            else
                engine::SceneManager::LoadSceneAsync("Title");
        });
    linkedBy = this;
}

void GamePlay_Manager::UnwireLinks() {
    if (linkedBy != this) return;
    if (StoryHost::Get() == this) StoryHost::Set(nullptr);
    ChapterPlayLinks::saveGameState = nullptr;
    Common_Resources::UpdateSceneBackgroundDictionary = nullptr;
    MessageBox::SetSceneMessageBoxOnShow = nullptr;
    linkedBy = nullptr;
}

void GamePlay_Manager::Enter() {
    if (entered_) return;
    entered_ = true;
    GetBC = &GamePlay_Manager::Get_BC;
    GetBC(0);
    if (auto* switcher = GamePlay_SceneChange_Manager::Share()) switcher->setLoadingScene_ToBlack();
    Common_Valuable::inTitleScene = false;
    if (Common_Valuable::ISsidestory)
        StartSideStory();
    else
        StartNewChapter();
}

ChapterSceneGroup* GamePlay_Manager::current_chapter() { return current_chapter_.get(); }

GamePlayScene* GamePlay_Manager::GetScenes(int scene_no) const {
    ChapterSceneGroup* chapter = current_chapter_.get();
    return chapter ? chapter->Scene(scene_no) : nullptr;
}

bool GamePlay_Manager::BuildChapter(bool sideStory) {
    if (ChapterSceneGroup* old = current_chapter_.get()) {
        // Destroy takes effect at the frame's end; hide the old tree now so only the new one plays.
        old->gameObject()->SetActive(false);
        engine::Destroy(old->gameObject());
    }
    current_chapter_.reset();
    engine::GameObject* parent = ChapterLocation ? ChapterLocation.get() : gameObject();
    const ChapterTemplate::Built built =
        sideStory ? ChapterTemplate::BuildSideStory(Common_Valuable::choose_sidestoryid, parent)
                  : ChapterTemplate::BuildChapter(Common_Valuable::choose_chapter_id, parent);
    if (!built) {
        engine::Log::error("gameplay: " + std::string(sideStory ? "side story " : "chapter ") +
                           std::to_string(sideStory ? Common_Valuable::choose_sidestoryid
                                                    : Common_Valuable::choose_chapter_id) +
                           " could not be built: " + built.error);
        return false;
    }
    current_chapter_ = built.group;
    if (!built.group->gameObject()->activeSelf()) built.group->gameObject()->SetActive(true);
    if (auto* switcher = GamePlay_SceneChange_Manager::Share()) switcher->chapterSceneGroup = built.group;
    built.group->Init();
    if (Chat* chat = Chat::Share()) chat->Reset_ChatData(0, {});
    return true;
}

void GamePlay_Manager::StartNewChapter() {
    AltDebug::Debug::Log("StartNewChapter");
    if (branchEndTransition_Panel && branchEndTransition_Panel->IsOpen()) branchEndTransition_Panel->Close();
    InitCameraEffects();
    if (!BuildChapter(false)) return;
    if (Notebook_DirectButton)
        if (auto* picture = Notebook_DirectButton->gameObject()->GetComponent<engine::Image>())
            picture->setEnabled(Common_Valuable::choose_branch_id != 0);
    // Rewards an earlier run could not have confirmed go again, before the restored story asks the
    // server about them (a hidden key's record then says it was taken).
    SendKeptRewards();
    LoadSavedData();
    // A fragment offer needs its side story's fragment count, which the server keeps. Asked quietly:
    // without it an offer is only skipped, and the next chapter start asks again.
    const bool sideStoriesKnown =
        Common_Valuable::SideStoryState && Common_Valuable::SideStoryState->contains(Story::StoryOne);
    if (!sideStoriesKnown && Common_Valuable::logined)
        SendRunnerBatch(
            "gameplay",
            [](ConnectionManager& cm) { return StepList{cm._ConnectServer_GetSideStoryState(1)}; }, {}, {},
            true);
    LoadSceneBackgroundChanges();
    LoadChoicesSelectionRecord();
    if (NoteBookPanel* notebook = Notebook()) notebook->NotebookInitiation();
    if (auto* memo = dynamic_cast<TipsMemoOps*>(TipsMemo_Panel.get()))
        memo->TipPanelInitiation();
    else
        engine::Log::warning("gameplay: the scene has no hint memo; not rebuilt");
    if (Ads_GetTips_Button)
        Ads_GetTips_Button->gameObject()->SetActive(Common_Valuable::ply_cur_GPState().isAdsBulbOn);
}

void GamePlay_Manager::LoadSavedData() {
    AltDebug::Debug::Log("LOAD SAVED DATA");
    Common_Valuable::game();  // loads the saved game on first use
    if (!LocalPlayerData::personalData || !Game::current) {
        Game::current = Game();
        Save_Load::Save();
    }
    // A faded view switch stopped before its end never wrote its backup: the saved game is backed
    // up now.
    if (PendingTriggerLists::TakeBackupSave()) Save_Load::SaveBackup();
    const auto& state = Common_Valuable::ply_cur_GPState();
    const bool thisBranch = state.isplaying && state.current_branch_no == Common_Valuable::choose_branch_id;
    if (thisBranch && state.paidBranchChange == Player_Current_GameplayState::kPaidBranchStart)
        StartBranchAfresh();
    else if (thisBranch && !state.paidBranchChange.empty())
        ResumeBranchChange();
    else if (thisBranch)
        RestoreSavedBranch();
    else
        StartBranchAfresh();
}

void GamePlay_Manager::RestoreSavedBranch() {
    auto& state = Common_Valuable::ply_cur_GPState();
    ChapterSceneGroup& chapter = *current_chapter_;
    chapter.LoadPlayerScene_State();
    // What the replayed work below may test (a cut-scene's outcome, the rest of a list) must be back
    // first: the bag and the answers chosen in this run.
    LoadPlayerBag();
    // A combination stopped before its last result box: its parts are gone, so the rest of its
    // results enter the bag now, in order (its after-trigger is among the pending lists).
    for (const std::int32_t id : PendingTriggerLists::TakeCompositeResults()) {
        engine::Log::info("gameplay: combination result " + std::to_string(id) + " handed out on restore");
        if (id > 0 && Common_Resources::Get_Item(id))
            Add_Item_To_Player_Bag_Record(id);
        else
            engine::Log::error("gameplay: kept combination result " + std::to_string(id) +
                               " is no item; dropped");
    }
    LoadChoicesSelectionRecord();

    // Re-running an effect reorders the live list, so the saved order is walked on a copy.
    const std::vector<std::int32_t> kept = state.currentCameraEffects;
    for (const std::int32_t effect : kept) Camera_ImageEffect_Effect(effect, "", {});
    if (state.currentTriggerEffect != -1) FireTriggerList(std::to_string(state.currentTriggerEffect));

    if (const int panel = state.currentTriggerAnimationPanelNumber; panel != -1) {
        AltDebug::Debug::Log("LoadAnimationPanel: " + std::to_string(panel) + ";" +
                             std::to_string(state.currentTriggerAnimationPanelShowingpart) + ";" +
                             state.currentTriggerAnimationPanelShowingtriggercontent);
        if (panel >= 0 && panel < static_cast<int>(chapter.animationPanels.size()) &&
            chapter.animationPanels[static_cast<std::size_t>(panel)]) {
            AnimationPanel& cutscene = *chapter.animationPanels[static_cast<std::size_t>(panel)];
            cutscene.Open();
            if (dynamic_cast<ChapterStartAnimationPanel*>(&cutscene))
                FireTriggerList(chapter.initial_trigger_string);
            else
                StartCoroutine(
                    cutscene.PlayByLoadGame(state.currentTriggerAnimationPanelShowingpart,
                                            state.currentTriggerAnimationPanelShowingtriggercontent));
        } else {
            engine::Log::error("gameplay: the chapter has no cut-scene panel " + std::to_string(panel));
        }
    }
    for (const auto& [index, key] : state.organPanelKeys) {
        const auto at = textfields::ReadDecimal(index);
        if (at && *at >= 0 && static_cast<std::size_t>(*at) < chapter.organPanels.size() &&
            chapter.organPanels[static_cast<std::size_t>(*at)])
            chapter.organPanels[static_cast<std::size_t>(*at)]->setOrganKey(key);
        else
            engine::Log::warning("gameplay: the saved key of puzzle panel " + index +
                                 " has no panel; skipped");
    }
    if (const int organ = state.currentOrganPanelNumber; organ != -1 && organ != 0) {
        const auto index = static_cast<std::size_t>(organ - 1);
        if (organ > 0 && index < chapter.organPanels.size() && chapter.organPanels[index])
            chapter.organPanels[index]->Open();  // reopened only: no key, no action
        else
            engine::Log::error("gameplay: the chapter has no puzzle panel " + std::to_string(organ));
    }
    ApplyChatSkipRule();
    if (!state.currentTimerstate.empty())
        RunStoryKind(static_cast<int>(StoryTriggerType::SetTimer), state.currentTimerstate);
    LoadSoundEffectLoop();
    if (state.isInvestigationMode) ButtonsEnableForInvestigation();
    if (auto* switcher = GamePlay_SceneChange_Manager::Share())
        switcher->LoadingtoNextScene_ByLoadSave(state.location_scene_no);
    if (Chat* chat = Chat::Share()) chat->Set_Chat_Part_By_LoadSave(state.current_chatdata);
    if (!state.endState.empty()) {
        const std::string endState = state.endState;
        const auto semicolon = endState.find(';');
        const std::string first = endState.substr(0, semicolon);
        const std::string second =
            semicolon == std::string::npos ? std::string() : endState.substr(semicolon + 1);
        if (first == EndKinds::kBranchEndMark)
            RunStoryKind(static_cast<int>(StoryTriggerType::BranchEnd), second);
        else if (first == EndKinds::kEndingMark)
            RunStoryKind(static_cast<int>(StoryTriggerType::Ending), second);
        else if (first == EndKinds::kChapterEndMark)
            RunStoryKind(static_cast<int>(StoryTriggerType::ChapterEnd), second);
    }
    if (!state.flashLightTrigger.empty())
        RunStoryKind(static_cast<int>(StoryTriggerType::EnableFlashLight), state.flashLightTrigger);
    // The story work the save was taken in the middle of: the rest of running lists, a combination's
    // after-trigger, a start that had not opened its first part yet.
    if (auto* story = GamePlay_StorySceneHandler::Share()) story->ResumePendingLists();
    // A skip ticket spent before the stop, its reply not handled: the same token gets that reply.
    if (!state.skipTicketToken.empty()) {
        if (SkipConfirm_Panel* skip = SkipPanel())
            skip->ResumePendingSkip();
        else
            engine::Log::error("gameplay: a skip-ticket spend is kept but the scene has no skip panel");
    }
    // Voice bought before the stop, its reply not handled: the same token gets that reply.
    if (!state.voicePurchaseToken.empty()) {
        engine::Log::info("gameplay: the voice purchase was stopped before its reply; sending it again");
        SendVoicePurchase();
    }
}

void GamePlay_Manager::StartBranchAfresh() {
    AltDebug::Debug::Log("LOAD NEW GAME");
    auto& state = Common_Valuable::ply_cur_GPState();
    state.isplaying = true;
    state.paidBranchChange.clear();  // a paid branch starting
    // The view switch below saves the game before the branch's first part is open: the save must
    // already say how the branch starts, or a game stopped in between restores to an empty view.
    state.pendingTriggerLists.clear();  // what an earlier branch left unfinished is not this branch's
    state.chatActionsRun.clear();       // nor the lines it showed
    state.organPanelKeys.clear();       // nor the keys its story gave its puzzles
    const bool forkStart = Common_Valuable::choose_branch_id % 10 > 1;
    const auto& starts = Common_Valuable::currentBranchData.startChatPartNo;
    const int fork = Common_Valuable::forkIndex;
    const bool hasStartPart = fork >= 0 && fork < static_cast<int>(starts.size());
    const std::string& startList = current_chapter_->initial_trigger_string;
    // The chapter of the selection: a play state kept across a branch end is reset and still reads
    // chapter 0 until the scene state below is made.
    if (forkStart && hasStartPart)
        state.current_chatdata =
            ChatPosition{Common_Valuable::choose_chapter_id, starts[static_cast<std::size_t>(fork)], 1}
                .ToString();
    else if (!forkStart)
        PendingTriggerLists::Add(startList);
    current_chapter_->New_PlayerScene_State();
    SetGeted_Item(nullptr);
    Player_Item_List.clear();
    if (bagPanel) bagPanel->Setup_player_item_list(Player_Item_List);
    ReloadClueTableOnNewGame();
    if (auto* switcher = GamePlay_SceneChange_Manager::Share())
        switcher->LoadingtoNextScene_ByLoadSave(state.location_scene_no);
    ApplyChatSkipRule();
    if (forkStart) {
        if (hasStartPart)
            ChapterPlayLinks::OpenChatPart(state.current_chapter_no, starts[static_cast<std::size_t>(fork)]);
        else
            engine::Log::error("gameplay: branch " + std::to_string(Common_Valuable::choose_branch_id) +
                               " has no start part for fork " + std::to_string(fork));
        Common_Valuable::forkIndex = 0;
    } else if (!startList.empty()) {
        PendingTriggerLists::Remove(startList);  // kept from here on as a running list
        FireTriggerList(startList);
    }
    // The branch a confirmed unlock or replay paid for has started and is in the saved game.
    PendingBranchStart::Clear();
}

void GamePlay_Manager::ApplyChatSkipRule() {
    Chat* chat = Chat::Share();
    Chat_UI* box = chat ? chat->chat_ui.get() : nullptr;
    if (!box) return;
    box->SetChatMessageSkipButtonOnOff(true);
    const PlayerData* account = PlayerData::Share();
    const bool hasAccount = Common_Valuable::player().player_id != -1;
    if (hasAccount && account && account->GetStoryRecord() &&
        account->GetStoryRecord()->CurrentChapter_ID < Common_Valuable::choose_branch_id)
        box->SetChatMessageSkipButtonOnOff(false);
}

void GamePlay_Manager::StartSideStory() {
    InitCameraEffects();
    Common_Valuable::ply_cur_GPState().voiceMode = true;
    if (!BuildChapter(true)) return;
    ChapterSceneGroup& story = *current_chapter_;
    if (!story.initial_trigger_string.empty()) FireTriggerList(story.initial_trigger_string);
    if (auto* switcher = GamePlay_SceneChange_Manager::Share())
        switcher->LoadingtoNextScene_ByNewSideStory(story.initial_scene_index);
    if (story.initial_chat_chapter >= 0)
        ChapterPlayLinks::OpenChatPart(story.initial_chat_chapter, story.initial_chat_part);
}

void GamePlay_Manager::OnApplicationFocus(bool hasFocus) {
    AltDebug::Debug::Log("OnApplicationFocus");
    if (!hasFocus) Save_Load::Save();
}

void GamePlay_Manager::OnApplicationPause(bool paused) {
    if (paused) {
        Save_Load::Save();
        // A paused app may be killed or lose power: this save and those before it reach the disk now.
        Save_Load::WaitForDisk();
    }
    AltDebug::Debug::Log("OnApplicationPause");
}

void GamePlay_Manager::CleanCurrentGamePlayState() {
    Common_Valuable::game().ply_cur_plystate = Player_Current_GameplayState();
    Common_Valuable::CurrentChapFav() = {{"1", 0}};
    Common_Valuable::CurrentWalletCash() = 1000;
    choicesSelection = {};
    CloseCameraEffects();
    Save_Load::Save();
}

void GamePlay_Manager::LoadTitleScene(bool isLoadBranchChart) {
    engine::Log::info(std::string("gameplay: back to the title") +
                      (isLoadBranchChart ? " (branch chart)" : ""));
    PlayEvents::Raise(PlayEventKind::BackToTitle, isLoadBranchChart ? "branch chart" : "");
    if (MessageBox* box = MessageBox::Share(); box && box->IsOpen()) box->Close();
    if (isLoadBranchChart) {
        Common_Valuable::loadCurrentBranchChart = true;
        Common_Valuable::choose_branch_id = -1;
    }
    Common_Valuable::forkIndex = 0;
    Common_Valuable::setNulltoALLShareGameObject();
    StartCoroutine(LoadScene_ToTitleScene());
}

engine::Routine GamePlay_Manager::LoadScene_ToTitleScene() {
    if (!Common_Valuable::ISsidestory) Save_Load::Save();
    const engine::AsyncOperation loading = engine::SceneManager::LoadSceneAsync("Title");
    while (!loading.isDone()) co_await engine::WaitForFixedUpdate{};
    if (loading.failed()) engine::Log::error("gameplay: the title scene could not be loaded");
    co_await engine::WaitForFixedUpdate{};
}

void GamePlay_Manager::RunStoryKind(int type, std::string_view content) {
    if (auto* story = GamePlay_StorySceneHandler::Share())
        story->HandlerSwitcher(type, content, -1);
    else
        engine::Log::warning("gameplay: no story interpreter; kind " + std::to_string(type) + " not run");
}

void GamePlay_Manager::FireTriggerList(std::string_view list) {
    if (auto* story = GamePlay_StorySceneHandler::Share())
        story->DirectTriggerByID(list);
    else
        engine::Log::warning("gameplay: no story interpreter; trigger list '" + std::string(list) +
                             "' not run");
}

void GamePlay_Manager::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("Menu_Button", Menu_Button);
    r("Setting_Button", Setting_Button);
    r("Fav_Button", Fav_Button);
    r("Map_PopUpButton", Map_PopUpButton);
    r("Notebook_MenuButton", Notebook_MenuButton);
    r("Notebook_DirectButton", Notebook_DirectButton);
    r("Log_Button", Log_Button);
    r("SideStoryButton", SideStoryButton);
    r("Bag_Button", Bag_Button);
    r("Bag_Arrow_Button", Bag_Arrow_Button);
    r("AddKeyButton", AddKeyButton);
    r("AddDiamondButton", AddDiamondButton);
    r("Ads_GetTips_Button", Ads_GetTips_Button);
    r("skipTicketButton", skipTicketButton);
    r("Bag_Button_Item_Image", Bag_Button_Item_Image);
    r("Bag_Button_TutorialLogo", Bag_Button_TutorialLogo);
    r("Key_Amount_Text", Key_Amount_Text);
    r("Diamond_Amount_Text", Diamond_Amount_Text);
    r("SkipTicket_Amount_Text", SkipTicket_Amount_Text);
    r("investigationHeadUp", investigationHeadUp);
    r("Camera_GameObject", Camera_GameObject);
    r("menubutton", menubutton);
    r("menuanim", menuanim);
    r("anim", anim);
    r("Setting_Panel", Setting_Panel);
    r("Menu_Panel", Menu_Panel);
    r("Unlockchapterchoosepanel", Unlockchapterchoosepanel);
    r("bagPanel", bagPanel);
    r("Fav_Panel", Fav_Panel);
    r("SideStory_Panel", SideStory_Panel);
    r("TipsMemo_Panel", TipsMemo_Panel);
    r("CharacterIntroduction_Panel", CharacterIntroduction_Panel);
    r("branchEndTransition_Panel", branchEndTransition_Panel);
    r("BagItemInformation_Panel", BagItemInformation_Panel);
    r("S2_ShopPanel", S2_ShopPanel);
    r("Skip_Panel", Skip_Panel);
    r("Reward_Panel", Reward_Panel);
    r("achievemessage", achievemessage);
    r("GamePlayTimerPanel", GamePlayTimerPanel);
    r("gameoverendPanel", gameoverendPanel);
    r("chapterendPanel", chapterendPanel);
    r("postChapterOnePanel", postChapterOnePanel);
    r("reviewPanel", reviewPanel);
    r("NoteBook_Panel", NoteBook_Panel);
    r("ChapterLocation", ChapterLocation);
    r("Sound_AudioSources", Sound_AudioSources);
    r("Music_AudioSource", Music_AudioSource);
    r("Voice_AudioSource", Voice_AudioSource);
    r("videoPlayer", videoPlayer);
    r("VideotexturePanel", VideotexturePanel);
    r("eff_pos", eff_pos);
    r("BackgroundBottom", BackgroundBottom);
    r("chatSkipButton", chatSkipButton);
}

void GamePlay_Manager::bindMethods(engine::MethodBinder& m) {
    engine::Behaviour::bindMethods(m);
    m("NotebookDirectButtonFlashStop", &GamePlay_Manager::NotebookDirectButtonFlashStop);
}
