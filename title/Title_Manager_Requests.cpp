// The title's request wrappers and their completions (those the gameplay scene has too are
// HostRequests', and only their replies are here).
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/WhileLives.h"
#include "engine/media/ParticleSystem.h"
#include "engine/services/Services.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/PlayerData.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/Save_Load.h"
#include "foundation/StaleSavedGame.h"
#include "net/runner/ConnectionManager.h"
#include "net/runner/RunnerStep.h"
#include "progression/BranchStart.h"
#include "progression/BranchesPanel.h"
#include "progression/ChapterChoose_UI.h"
#include "title/SplashPlay.h"
#include "title/Title_Manager.h"

// ---- wrappers

void Title_Manager::Connect_Login() {
    // The free-key record travels with the login, so a repeated login asks for it again too.
    // Login_Callback takes over from here: it clears the moved-account mark and starts the
    // transition to the main menu.
    SendBatch(
        [](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_Login_NewVersion(GetPlayerDeviceModel()),
                            cm._ConnectServer_GetGoldFreeKeyUsageRecord()};
        },
        engine::WhileLives(*this, &Title_Manager::Login_Callback));
}

// The account transfer panels pass the id typed by the player here, while the batches in the other
// wrappers ask with -1. The action goes to SendBatch without a WhileLives guard, so the caller
// must make it safe to run after its own object is gone; those panels use MemberCompletion for
// that.
void Title_Manager::Connect_GetPlayerInformation(CallBack action, int player_id) {
    SendBatch(
        [player_id](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_Get_PlayerInformation(player_id)};
        },
        action);
}

// Reads the story state, the chapter state and the fork table in one batch, so a single success
// flag covers all three and CheckPlayerStoryState_CallBack need not tell them apart.
void Title_Manager::Connection_CheckPlayerStoryState(int story_id, CallBack callback) {
    SendBatch(
        [story_id](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_CheckPlayerStoryState(story_id),
                            cm._ConnectServer_GetStoryChapterState(story_id),
                            cm._ConnectServer_GetBranchDivergenceKey()};
        },
        callback);
}

void Title_Manager::Connection_GetContinueGameState_InServer(int story_id, int chapter_id) {
    // A paid branch stopped before it started has nothing of its run saved yet: it starts from the
    // favourability and wallet the server recorded at the branches before it, which only the
    // player-state reply carries.
    // Read at each send, a retry's too.
    SendBatch(
        [story_id, chapter_id](ConnectionManager& cm) {
            // All three conditions must hold for the extra request. With choose_branch_id 12, a
            // running game at current_branch_no 12 marked kPaidBranchStart gives three steps:
            // continue record, player state, fork table. The same game at current_branch_no 11
            // gives only the first and the last, and resumes from its own saved run.
            const auto& state = Common_Valuable::ply_cur_GPState();
            const bool startAhead =
                state.isplaying && state.paidBranchChange == Player_Current_GameplayState::kPaidBranchStart &&
                state.current_branch_no == Common_Valuable::choose_branch_id;
            StepList steps{cm._ConnectServer_GetPlayerStateContinue(story_id, chapter_id)};
            if (startAhead) steps.push_back(cm._ConnectServer_GetPlayerState(story_id, chapter_id));
            steps.push_back(cm._ConnectServer_GetBranchDivergenceKey());
            return steps;
        },
        engine::WhileLives(*this, &Title_Manager::GetContinueGameState_InServer));
}

void Title_Manager::Connection_GetPlayerState_InServer(int story_id, int chapter_id) {
    // With the server's fork table: the chapter starts from the counts the server holds, also when
    // the one held here went stale (a fork unlocked on a start resumed after a stop).
    SendBatch(
        [story_id, chapter_id](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_GetPlayerState(story_id, chapter_id),
                            cm._ConnectServer_GetBranchDivergenceKey()};
        },
        engine::WhileLives(*this, &Title_Manager::GetPlayerState_InServer));
}

// Asks for the story and chapter states where Connection_GetPlayerState_InServer asks for the fork
// table, so a start through here does not refresh the fork counts.
void Title_Manager::Connection_GetPlayerState_FastStartVersion_InServer(int story_id, int chapter_id) {
    SendBatch(
        [story_id, chapter_id](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_GetPlayerState(story_id, chapter_id),
                            cm._ConnectServer_CheckPlayerStoryState(story_id),
                            cm._ConnectServer_GetStoryChapterState(story_id)};
        },
        engine::WhileLives(*this, &Title_Manager::GetPlayState_FastStartVersion_InServer));
}

// The free key the server may have spent is read back with the player information.
void Title_Manager::Connection_UnlockNewChapter(int story_id, int branch_id, bool isVoice, CallBack callback,
                                                std::string token) {
    // The lambda is called for each send, so everything it needs is captured by value: the
    // arguments of this call are gone by the time of a retry. The token is a captured copy as
    // well, so a retry carries the same one. It is attached to the unlock step alone; the two
    // reads behind it go without.
    SendBatch(
        [=](ConnectionManager& cm) {
            return StepList{Tokened(cm._ConnectServer_UnlocknewChapter(story_id, branch_id, isVoice), token),
                            cm._ConnectServer_Get_PlayerInformation(-1),
                            cm._ConnectServer_GetGoldFreeKeyUsageRecord()};
        },
        callback);
}

void Title_Manager::Connection_ReplayWithKey(int story_id, int chapter_id, bool isVoice, CallBack callback,
                                             std::string token) {
    // Built like the unlock: the token goes on the replay step only and stays the same over
    // retries, and the two reads behind it bring back the wallet and free-key record before the
    // caller's callback runs.
    SendBatch(
        [=](ConnectionManager& cm) {
            return StepList{Tokened(cm._ConnectServer_ReplayChapter(story_id, chapter_id, isVoice), token),
                            cm._ConnectServer_Get_PlayerInformation(-1),
                            cm._ConnectServer_GetGoldFreeKeyUsageRecord()};
        },
        callback);
}

void Title_Manager::Connection_CheckMainEnded(CallBack act) {
    SendBatch([](ConnectionManager& cm) { return StepList{cm._ConnectServer_CheckMainEnded()}; }, act);
}

// First half of a two-stage confirmation. This batch changes the server's record and rereads the
// player information; its completion then requests the list of unlimited-replay chapters, and the
// branch chart confirms the unlock only when that second reply has succeeded too.
void Title_Manager::Connection_UpdateServerUnlimitReplayChapter(int ch_id) {
    SendBatch(
        [ch_id](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_UpdateServerUnlimitReplayChapter(ch_id),
                            cm._ConnectServer_Get_PlayerInformation(-1)};
        },
        engine::WhileLives(*this, &Title_Manager::UpdateServerunlimitReplayChapterCallback));
}

void Title_Manager::Connection_GetPlayerAchievementRecord(int storyid, CallBack callback) {
    SendBatch(
        [storyid](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_GetPlayerAchievementRecord(storyid)};
        },
        callback);
}

void Title_Manager::Connection_GetPlayerSideStoryFragmentRecord(int storyid, CallBack callback) {
    SendBatch(
        [storyid](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_GetPlayerSideStoryState(storyid)};
        },
        callback);
}

// ---- completions

void Title_Manager::Login_Callback(bool success) {
    // A failed login changes nothing here: accountMoved_ keeps its value and no transition starts.
    if (!success) return;
    accountMoved_ = false;  // the device logged in as an account of its own again
    if (splashPlayBackground) splashPlayBackground->TransitToNext();
    StartCoroutine(LoginCallbackTransition());
}

engine::Routine Title_Manager::LoginCallbackTransition() {
    // The splash gets one second for the move begun by TransitToNext before its background image
    // is resumed. Its reference is tested again afterwards, since the test in Login_Callback is by
    // then a second old.
    co_await engine::WaitForSeconds(1);
    if (splashPlayBackground) splashPlayBackground->ResumeBackgroundImage();
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::Login, false);
    TransitionToMainMenu();
    // An unlock or replay confirmed before the game was stopped is settled first.
    BranchStart::ResumePending(*this);
}

void Title_Manager::GetPlayerInformation_CallBack(bool success) {
    // The shop is shown again only if it is already open, which redraws it with the new amounts; a
    // closed shop is not opened by a reply.
    if (!success) return;
    UpdateAssetUI();
    if (S2_ShopPanel && S2_ShopPanel->IsOpen()) S2_ShopPanel->Show();
}

void Title_Manager::CheckPlayerStoryState_CallBack(bool success) {
    // Leads to the chapter choice by one of two ways: directly, or after one more request for the
    // unlimited-replay list. Both end in OpenChapterChoosePanelAfterAllCallback. A failed reply
    // leaves the title as it is.
    if (!success) return;
    if (splashPlayBackground && splashPlayBackground->mainClosedEye &&
        splashPlayBackground->mainClosedEye->activeSelf())
        splashPlayBackground->mainClosedEye->SetActive(false);
    const PlayerData* account = PlayerData::Share();
    // The conditional yields a temporary optional, which this const reference keeps alive to the
    // end of the method. With no PlayerData it is empty, and the instruction check below is
    // skipped.
    const auto& record = account ? account->GetStoryRecord() : std::nullopt;
    Player& profile = Common_Valuable::player();
    // A player whose record is already past chapter id 10 does not need the title instruction: 10
    // still leaves it, 11 marks it as played. The flag is saved at once and tested here, so this
    // block does its work a single time per profile.
    if (record && record->UnlockChapter_ID > 10 && !profile.titleInstructionPlayed) {
        profile.titleInstructionPlayed = true;
        Save_Load::SavePrefs();
        if (instructionObject.size() > 1 && instructionObject[1]) instructionObject[1]->SetActive(false);
    }
    // The chart then marks the branch the server has reached as the one to continue.
    if (StaleSavedGame::CatchUp()) SetContinueButton();
    // The list is requested only when the main story has ended and the list has not been read yet.
    // A missing account counts as not ended. So a player still in the main story, or one whose
    // list is already held, gets the panel without waiting for another reply.
    if (Common_Valuable::unlimitReplayChapterListRead || !(account && account->MainStoryEnded())) {
        OpenChapterChoosePanelAfterAllCallback(true);
        return;
    }
    Connection_GetPlayerUnlimitReplayChapterRecord(
        engine::WhileLives(*this, &Title_Manager::OpenChapterChoosePanelAfterAllCallback));
}

void Title_Manager::OpenChapterChoosePanelAfterAllCallback(bool success) {
    // Serves as a completion and as a plain call with true. When it is the completion of the
    // replay-list request, a failure there means the chapter choice does not open.
    if (!success) return;
    if (!choose_chapter_panel) return NotPartOfTheGameYet("chapter choice");
    // Registered as the current panel before MainTitle_Panel switches to it, the same order the
    // transfer panels keep in SwitchTo.
    SetCurrentUI(choose_chapter_panel.get());
    if (MainTitle_Panel) MainTitle_Panel->SwitchUI(choose_chapter_panel.get());
    if (fog) fog->Stop();
}

void Title_Manager::GetPlayerState_InServer(bool success) {
    if (success) StartCoroutine(LoadingScene());
}

void Title_Manager::GetContinueGameState_InServer(bool success) {
    if (!success) return;
    // When CatchUp reports a change, the continue replies just received are not used: the chapter
    // is requested anew from the server's player state. GetPlayerState_InServer, which ends that
    // request, does not call CatchUp again, so this adds one round trip at most and cannot loop.
    if (StaleSavedGame::CatchUp()) {
        Connection_GetPlayerState_InServer(1, Common_Valuable::choose_chapter_id);
        return;
    }
    GetPlayerState_InServer(true);
}

void Title_Manager::SetNotificationOfFreeDailyRewardNoAdFromCallback(bool success) {
    // A failed reply leaves the mark as it was. After a successful one it is shown only if the
    // reward panel still reports its first draw; a missing panel, or one that is no
    // RewardPanelOps, makes the cast null and hides the mark.
    if (!success || !freeDrawNotification) return;
    const auto* draw = dynamic_cast<const RewardPanelOps*>(Reward_Panel.get());
    freeDrawNotification->SetActive(draw && draw->FirstDraw());
}

void Title_Manager::GetPlayState_FastStartVersion_InServer(bool success) {
    if (success) StartCoroutine(LoadingScene());
}

void Title_Manager::UpdateServerunlimitReplayChapterCallback(bool success) {
    if (!success) return;
    // The second reply may arrive when the title is already gone, so the lambda holds a Ref and
    // tests it instead of using this. The panel and its chart are looked up inside the lambda for
    // the same reason: they are taken as they are at the reply, not at the request.
    engine::Ref<Title_Manager> self(this);
    Connection_GetPlayerUnlimitReplayChapterRecord([self](bool recorded) {
        if (!recorded || !self) return;
        auto* chart = self->choose_chapter_panel
                          ? dynamic_cast<BranchesPanelOps*>(self->choose_chapter_panel->branchesPanel.get())
                          : nullptr;
        if (!chart) return NotPartOfTheGameYet("the branch chart's unlock confirmation");
        chart->ConfirmUnlockFromServer();
    });
}

void Title_Manager::CheckPlayerStoryStateFromChangeSkinPanel_Callback(bool success) {
    // The skin record is requested only after the story state has arrived;
    // GetPlayerSkinRecordCallback then updates the chooser.
    if (success) Connection_GetPlayerSkinRecord();
}

void Title_Manager::GetPlayerSkinRecordCallback(bool success) {
    if (!success) return;
    // The cast gives null both for an absent panel and for one without the skin operations, so the
    // single test below covers both cases.
    auto* skins = dynamic_cast<SkinPanelOps*>(ChangeSkin_Panel.get());
    if (!skins) return NotPartOfTheGameYet("the skin chooser");
    skins->UpdateSkinCallback();
}

void Title_Manager::GetPlayerAchievementRecord_CallBack(bool success) {
    if (!success) return;
    // The gallery opens only after its record has been read, so a failed reply leaves the current
    // panel registered and in view.
    if (!CG_Panel) return NotPartOfTheGameYet("the gallery");
    SetCurrentUI(CG_Panel.get());
    CG_Panel->Open();
}

void Title_Manager::GetPlayerSideStoryRecordCallback(bool success) {
    if (!success) return;
    if (!SideStory_Panel) return NotPartOfTheGameYet("the side-story chooser");
    SetCurrentUI(SideStory_Panel.get());
    // Set after SetCurrentUI, so the main title is the previous panel when the chooser opens,
    // whatever that call stored there.
    previousUI_Panel = MainTitle_Panel;
    SideStory_Panel->Open();
}

void Title_Manager::PlayerUnlockSideStoryCallback(bool success) {
    if (!success) return;
    // Looked up again at the reply instead of being kept from the request, so a panel replaced or
    // removed meanwhile is not used. The story starts only on a successful unlock.
    auto* sideStories = dynamic_cast<SideStoryPanelOps*>(SideStory_Panel.get());
    if (!sideStories) return NotPartOfTheGameYet("the side-story chooser");
    sideStories->StartSideStory();
}

// For requests whose result needs no follow-up in the title, such as the ads count; failure and
// success are treated alike.
void Title_Manager::Empty_CallBack(bool) {}
