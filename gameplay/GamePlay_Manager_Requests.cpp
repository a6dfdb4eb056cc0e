// The gameplay scene's server requests: each method names its batch of runner steps and its
// completion, and the batch resends itself on a retry unless it is sent once (those the title has
// too are HostRequests', and only their replies are here). The shop and card-draw
// buttons live here too, since the shop opens through its list request.
#include <memory>

#include "engine/Log.h"
#include "engine/WhileLives.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/Save_Load.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "gameplay/GamePlay_Manager.h"
#include "net/protocol/APIRequestFunc.h"
#include "net/runner/ConnectionManager.h"
#include "net/runner/PendingRewards.h"

namespace {

using Done = std::function<void(bool)>;

void NotPartOfTheGame(std::string_view what) {
    engine::Log::warning("gameplay: " + std::string(what) + " is missing from the scene; skipped");
}

template <class Ops>
Ops* PanelOps(const engine::Ref<UGUI_Panel_UI_Control>& panel) {
    return dynamic_cast<Ops*>(panel.get());
}

void Empty_CallBack(bool) {}
// The side-story state reply writes the shared state itself; nothing is left to do.
void GetSideStoryState_CallBack(bool) {}

}  // namespace

// ---- branch end and story state

void GamePlay_Manager::Connect_CleanChapter_V2(int story_id, int branch_id) {
    // Each list gets the record texts as they stand when the batch is built.
    SendBatch(
        [this, story_id, branch_id](ConnectionManager& cm) {
            return StepList{
                cm._ConnectServer_PlayerFinishChapter(story_id, branch_id),
                cm._ConnectServer_UpdateFavoravilityRecord(story_id, UpdateServerFavorability_data()),
                cm._ConnectServer_UpdateWalletData(UpdateServerWallet_data())};
        },
        engine::WhileLives(*this, &GamePlay_Manager::CleanChapter_CallBack));
}

void GamePlay_Manager::Connect_CleanChapter(int story_id, int chapter_id) {
    SendBatch(
        [story_id, chapter_id](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_PlayerFinishChapter(story_id, chapter_id)};
        },
        engine::WhileLives(*this, &GamePlay_Manager::CleanChapter_CallBack));
}

void GamePlay_Manager::Connection_CheckPlayerStoryState(int story_id) {
    SendBatch(
        [story_id](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_CheckPlayerStoryState(story_id),
                            cm._ConnectServer_GetStoryChapterState(story_id),
                            cm._ConnectServer_Get_PlayerInformation(-1)};
        },
        engine::WhileLives(*this, &GamePlay_Manager::CheckPlayerStoryState_CallBack));
}

void GamePlay_Manager::Connect_UpdateServerDivergenceKey() {
    SendBatch(
        [](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_UpdateBranchDivergenceKey(
                1, Common_Valuable::UpdateServerDivergenceDataFromBranchEnd())};
        },
        Empty_CallBack);
}

// The unlocks and the replay read back the free key the server may have spent, as the title's do: a
// price asked later in this scene counts the keys there are.
void GamePlay_Manager::Connection_UnlockNewChapterBranchEnd(int story_id, int branch_id, bool voice,
                                                            std::string token) {
    SendBatch(
        [=](ConnectionManager& cm) {
            return StepList{Tokened(cm._ConnectServer_UnlocknewChapter(story_id, branch_id, voice), token),
                            cm._ConnectServer_GetGoldFreeKeyUsageRecord()};
        },
        engine::WhileLives(*this, &GamePlay_Manager::ReplayWithKey_Callback));
}

void GamePlay_Manager::Connection_UnlockNewChapterFromPanel(int story_id, int branch_id, bool voice) {
    SendBatch(
        [=](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_UnlocknewChapter(story_id, branch_id, voice),
                            cm._ConnectServer_GetGoldFreeKeyUsageRecord()};
        },
        engine::WhileLives(*this, &GamePlay_Manager::UnlockKey_Callback));
}

void GamePlay_Manager::Connection_ReplayChapter(int story_id, int chapter_id, bool voice, Done callback,
                                                std::string token) {
    SendBatch(
        [=](ConnectionManager& cm) {
            return StepList{Tokened(cm._ConnectServer_ReplayChapter(story_id, chapter_id, voice), token),
                            cm._ConnectServer_GetGoldFreeKeyUsageRecord()};
        },
        callback);
}

void GamePlay_Manager::Connection_GetPlayerState_InServer(int story_id, int chapter_id) {
    SendBatch(
        [=](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_GetPlayerState(story_id, chapter_id)};
        },
        engine::WhileLives(*this, &GamePlay_Manager::GetPlayerState_InServer));
}

// A revival restarts the chapter the same way as a branch change.
void GamePlay_Manager::Connection_GetPlayerState_CheckPointContinue(int story_id, int chapter_id) {
    SendBatch(
        [=](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_GetPlayerPayQuestionDiamondRecord(story_id, chapter_id)};
        },
        engine::WhileLives(*this, &GamePlay_Manager::GetPlayerState_InServer));
}

void GamePlay_Manager::Connect_RevivedByDiamond(Done callback, std::string token) {
    SendBatch(
        [token](ConnectionManager& cm) {
            return StepList{Tokened(cm._ConnectServer_DiamondRevival(), token)};
        },
        callback);
}

// ---- story records

void GamePlay_Manager::Connection_EndingProcess(int story_id, int chapter_id, std::string choice_selection,
                                                Done Callback) {
    SendBatch(
        [=](ConnectionManager& cm) {
            return StepList{
                cm._ConnectServer_UpdatePlayerQuestionAnsRecord(story_id, chapter_id, choice_selection)};
        },
        Callback);
}

void GamePlay_Manager::Connection_UpdatePlayerQuestionAnsRecord(int story_id, int chapter_id,
                                                                std::string question_content) {
    SendBatch(
        [=](ConnectionManager& cm) {
            return StepList{
                cm._ConnectServer_UpdatePlayerQuestionAnsRecord(story_id, chapter_id, question_content)};
        },
        Empty_CallBack);
}

void GamePlay_Manager::Connection_UpdatePlayerPayQuestionDiamondRecord(int chapter_id,
                                                                       std::string question_content,
                                                                       Done Callback) {
    SendBatch(
        [=](ConnectionManager& cm) {
            return StepList{
                cm._ConnectServer_UpdatePlayerPayQuestionDiamondRecord(chapter_id, question_content)};
        },
        Callback);
}

void GamePlay_Manager::Connect_UpdateWalletData(std::string walletString) {
    SendBatch(
        [walletString](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_UpdateWalletData(walletString)};
        },
        [](bool success) {
            if (success) AltDebug::Debug::Log("UPDATE WALLET DATA SUCCESS!");
        });
}

void GamePlay_Manager::Connect_GetWalletData() {
    SendBatch(
        [](ConnectionManager& cm) { return StepList{cm._ConnectServer_GetWalletData()}; },
        [](bool success) {
            if (success)
                AltDebug::Debug::Log("GET WALLET DATA SUCCESS! : " + Common_Valuable::FullWalletRecord());
        });
}

void GamePlay_Manager::Connection_PlayerGetAchievement(int storyid, int achievementtype, int achievementid) {
    // Kept before it is sent: the achievement is recorded on this device already, so a request cut
    // off would never be sent again.
    const std::string token = PendingRewards::Keep(static_cast<int>(APIRequestFunc::PlayerGetAchievement),
                                                   {storyid, achievementtype, achievementid});
    PendingRewards::Send(token, engine::WhileLives(*this, &GamePlay_Manager::PlayerGetAchievement_CallBack));
}

void GamePlay_Manager::PlayerGetAchievement_CallBack(bool success) {
    if (!success) return;
    if (auto* popUp = AchieveMessage())
        popUp->MessageBox_Show();
    else
        NotPartOfTheGame("the achievement pop-up");
}

// ---- account, currencies and voice

void GamePlay_Manager::Connect_Get_PlayerInformation() {
    SendBatch([](ConnectionManager& cm) { return StepList{cm._ConnectServer_Get_PlayerInformation(-1)}; },
              engine::WhileLives(*this, &GamePlay_Manager::GetPlayerInformation_CallBack));
}

void GamePlay_Manager::ShowKeyAndDiamondCounters() {
    const PlayerData* account = PlayerData::Share();
    if (!account) return;
    if (Diamond_Amount_Text) Diamond_Amount_Text->text = std::to_string(account->Get_Diamond_Total());
    if (Key_Amount_Text) Key_Amount_Text->text = std::to_string(account->Get_Key_Total());
}

void GamePlay_Manager::GetPlayerInformation_CallBack(bool success) {
    if (!success) return;
    SendKeptRewards();  // the server answers again: what it has not confirmed goes now
    ShowKeyAndDiamondCounters();
    // An open shop redraws with the new account.
    if (S2_ShopPanel && S2_ShopPanel->IsOpen()) S2_ShopPanel->Show();
}

// The voice button's refresh: no retry action of its own, the earlier one stays.
void GamePlay_Manager::Connection_GetPlayerInformationWithAction(Done done) {
    SendOnce([](ConnectionManager& cm) { return StepList{cm._ConnectServer_Get_PlayerInformation(-1)}; },
             std::move(done));
}

void GamePlay_Manager::Connection_EnableVoiceModeInGame() {
    // Kept with its token before it is sent: a game stopped before the reply sends the same token on
    // restore and gets the first reply, never a second charge.
    ConnectionManager::KeepNewToken(Common_Valuable::ply_cur_GPState().voicePurchaseToken);
    SendVoicePurchase();
}

void GamePlay_Manager::SendVoicePurchase() {
    const std::string token = Common_Valuable::ply_cur_GPState().voicePurchaseToken;
    auto answered = std::make_shared<bool>(false);
    engine::Ref<GamePlay_Manager> self(this);
    SendOnce(
        [token](ConnectionManager& cm) {
            return StepList{Tokened(cm._ConnectServer_EnablingVoiceInGame(), token)};
        },
        [self, answered](bool success) {
            *answered = true;
            if (self) self->EnableVoiceModeInGameCallback(success);
        });
    StartCoroutine(ForgetRefusedVoicePurchase(answered));
}

engine::Routine GamePlay_Manager::ForgetRefusedVoicePurchase(std::shared_ptr<const bool> answered) {
    co_await engine::WaitWhile([] {
        const ConnectionManager* runner = ConnectionManager::Share();
        return runner && runner->busy();
    });
    auto& state = Common_Valuable::ply_cur_GPState();
    if (*answered || state.voicePurchaseToken.empty()) co_return;
    state.voicePurchaseToken.clear();
    Save_Load::Save();
}

void GamePlay_Manager::EnableVoiceModeInGameCallback(bool success) {
    // Given up after retries: the key may be spent, so the kept token stays for the restore.
    if (!success) return;
    // Paid: on file at once, so a stop before the next save point keeps the voice.
    auto& state = Common_Valuable::ply_cur_GPState();
    state.voiceMode = true;
    state.voicePurchaseToken.clear();
    Save_Load::Save();
    engine::Ref<GamePlay_Manager> self(this);
    Connection_GetPlayerInformationWithAction([self](bool refreshed) {
        // RefreshKeyAndDiamondCallback
        const PlayerData* account = PlayerData::Share();
        if (refreshed && self && self->Key_Amount_Text && account)
            self->Key_Amount_Text->text = std::to_string(account->Get_Key_Total());
    });
}

void GamePlay_Manager::Connection_EnableVoiceInGameScene() {
    SendOnce([](ConnectionManager& cm) { return StepList{cm._ConnectServer_EnablingVoiceInGame()}; },
             Empty_CallBack);
}

void GamePlay_Manager::Connect_UseSkipTicket(Done callback, std::string token) {
    SendBatch(
        [token](ConnectionManager& cm) {
            return StepList{Tokened(cm._ConnectServer_PlayerUseChapterSkipTicket(), token)};
        },
        callback);
}

void GamePlay_Manager::Connect_UseDiamond(int diamondAmount) {
    engine::Ref<GamePlay_Manager> self(this);
    // ItemChange_CallBack: the counters follow the account.
    Connect_UseDiamond(diamondAmount, [self](bool success) {
        if (success && self) self->Connect_Get_PlayerInformation();
    });
}

void GamePlay_Manager::Connect_UseDiamond(int diamondAmount, Done callback) {
    SendBatch([diamondAmount](
                  ConnectionManager& cm) { return StepList{cm._ConnectServer_UseDiamond(diamondAmount)}; },
              callback);
}

// ---- side stories

void GamePlay_Manager::GetPlayerSideStoryRecordCallback(bool success) {
    if (!success) return;
    CloseMenu();
    OpenPanelAsCurrent(SideStory_Panel.get(), "the side-story panel");
}

void GamePlay_Manager::PlayerUnlockSideStoryCallback(bool success) {
    if (!success) return;
    if (auto* panel = PanelOps<SideStoryPanelOps>(SideStory_Panel))
        panel->StartSideStory();
    else
        NotPartOfTheGame("the side-story panel");
}

void GamePlay_Manager::Connection_GetSideStoryState() {
    SendBatch([](ConnectionManager& cm) { return StepList{cm._ConnectServer_GetSideStoryState(1)}; },
              GetSideStoryState_CallBack);
}

// ---- card draws and ad rewards

void GamePlay_Manager::UpdateRewardsFromServer(bool success) {
    if (!success) return;
    ShowKeyAndDiamondCounters();
    Connection_GetPlayerDailyRewardRecords();
}

// ---- shop and card-draw buttons

void GamePlay_Manager::ShopPanelButton_OnClick(UGUI_Panel_UI_Control* lastPanel) {
    if (Common_Valuable::player().player_id == -1) {
        ShowOkBox("LockShopBeforeConnect");
        return;
    }
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::ShopButton_OnClick, false);
    RequestStoreItemlist();
    if (S2_ShopPanel) SetCurrentUI(S2_ShopPanel.get());
    previousUI_Panel = lastPanel;
    Connection_GetShopitemlist(1);
}

void GamePlay_Manager::RequestStoreItemlist() {
    if (auto* shop = PanelOps<ShopPanelOps>(S2_ShopPanel))
        shop->RequestStoreItemlist();
    else
        engine::Log::warning("gameplay: no shop panel to ask the store for its prices");
}

void GamePlay_Manager::RewardButton_OnClick(UGUI_Panel_UI_Control* lastPanel) {
    if (!Reward_Panel) return;
    SetCurrentUI(Reward_Panel.get());
    previousUI_Panel = lastPanel;
    Reward_Panel->Open();
}
