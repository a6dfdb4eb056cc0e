/*
 * Runs the choice between revival and giving up after a game over. A click leads through message
 * boxes to a watched video or a diamond request, and both paths end in Revive, which loads the
 * first checkpoint and asks the host to continue the chapter. reviving_ blocks a second revival
 * while a request runs; paying_ marks the part in which the diamond reply is still awaited. Update
 * watches the shared connection runner and frees both flags once it is idle. The token in the play
 * state links a payment to its resend by Show.
 */
#include "gameplay/GameOverEndMessagePanel.h"

#include <string>

#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/Game.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/Save_Load.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "gameplay/GamePlay_Manager.h"
#include "net/runner/ConnectionManager.h"

namespace {

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

}  // namespace

void GameOverEndMessagePanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("GameOverMessageBoxText", GameOverMessageBoxText);
    r("ReBathe_Button", ReBathe_Button);
    r("ToTitle_Button", ToTitle_Button);
}

void GameOverEndMessagePanel::Init() {
    engine::Ref<GameOverEndMessagePanel> self(this);
    if (ReBathe_Button)
        ReBathe_Button->onClick.AddListener([self] {
            if (self) self->Resurrect_Button_OnClick();
        });
    if (ToTitle_Button)
        ToTitle_Button->onClick.AddListener([self] {
            if (self) self->FinishButton_OnClick();
        });
}

void GameOverEndMessagePanel::Update() {
    // A refused request ends in the runner's message without a completion: the panel may try again.
    if (!reviving_) return;
    const ConnectionManager* runner = ConnectionManager::Share();
    if (runner && runner->busy()) return;
    reviving_ = false;
    // The request's callback clears paying_ first, so it is still set here only if the request
    // ended without that callback; after a reply or a give-up the token is not touched.
    if (!paying_) return;
    // Refused (too few diamonds on the server): nothing was charged, so nothing is kept.
    paying_ = false;
    auto& state = Common_Valuable::ply_cur_GPState();
    if (state.revivalToken.empty()) return;
    state.revivalToken.clear();
    Save_Load::Save();
}

void GameOverEndMessagePanel::Show() {
    if (reviving_ || Common_Valuable::ply_cur_GPState().revivalToken.empty()) return;
    engine::Log::info("game over: the diamond revival was stopped before its reply; sending it again");
    SendDiamondRevival();
}

void GameOverEndMessagePanel::SetGameOverMessage(std::string_view mess) {
    if (GameOverMessageBoxText) GameOverMessageBoxText->text = std::string(mess);
}

void GameOverEndMessagePanel::Resurrect_Button_OnClick() {
    if (reviving_) return;
    MessageBox* box = MessageBox::Share();
    if (!box) {
        engine::Log::warning("game over: no message box to offer the revival");
        return;
    }
    engine::Ref<GameOverEndMessagePanel> self(this);
    box->Show(
        MessageBoxType::ThreeButton, Text("ReviveSelection_Title_Text"),
        [self] {
            if (self) self->ReviveByVideo();
        },
        [self] {
            if (self) self->ReviveByDiamonds();
        },
        [] {});
    // The captions come in another order than the actions above: first choice, cancel, second
    // choice, while Show takes first, second, cancel.
    box->SetUpButtonText(Text("AdButton_Name_Text"), Text("MessageBox_Cancel_Text"),
                         Text("currency_diamond") + " x " + std::to_string(kRevivalDiamonds));
}

void GameOverEndMessagePanel::ReviveByVideo() {
    MessageBox* box = MessageBox::Share();
    if (!box) return;
    engine::Ref<GameOverEndMessagePanel> self(this);
    box->Show(MessageBoxType::OKCancel, Text("WatchAdsVideoCanRevival_Message"), [self] {
        // Checked again at the OK, as a revival may have started since the box opened.
        if (!self || self->reviving_) return;
        CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::WatchAdsTORevival, false);
        Customer_Ads_Manager* ads = Customer_Ads_Manager::Share();
        if (!ads) {
            engine::Log::warning("game over: no rewarded-video wrapper in the scene; no video revival");
            return;
        }
        // With no failure action given, a video that fails to show leaves the panel as it was,
        // ready for another choice.
        ads->Play_IronSource_RewardedVideo(
            0,
            [self] {
                if (self) self->Revive(true);
            },
            "replay", nullptr);
    });
}

void GameOverEndMessagePanel::ReviveByDiamonds() {
    MessageBox* box = MessageBox::Share();
    GamePlay_Manager* host = GamePlay_Manager::Share();
    if (!box || !host) return;
    const PlayerData* account = PlayerData::Share();
    engine::Ref<GameOverEndMessagePanel> self(this);
    // The local total only picks the box: 5 diamonds lead to the confirmation, 4 to the offer of
    // the shop or the roulette.
    if (account && account->Get_Diamond_Total() >= kRevivalDiamonds) {
        box->Show(MessageBoxType::OKCancel, Text("ReviveByFiveCrystal_Title_Text"), [self] {
            GamePlay_Manager* host = GamePlay_Manager::Share();
            if (!self || !host || self->reviving_) return;
            // The token must be in the play state before the send, which reads it from there; a
            // resend from Show skips this step and so keeps the old token.
            ConnectionManager::KeepNewToken(Common_Valuable::ply_cur_GPState().revivalToken);
            self->SendDiamondRevival();
        });
        return;
    }
    engine::Ref<GamePlay_Manager> scene(host);
    box->Show(
        MessageBoxType::ThreeButton, Text("NotEnoughDiamond"),
        [scene] {
            if (scene) scene->ShopPanelButton_OnClick(nullptr);
        },
        [scene] {
            if (scene) scene->RewardButton_OnClick(nullptr);
        },
        [] {});
    box->SetUpButtonText(Text("Shop"), Text("MessageBox_Cancel_Text"), Text("Roulette_Name_Text"));
}

void GameOverEndMessagePanel::SendDiamondRevival() {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    if (!host) return;
    // Both flags are set before the call, so a callback that ran at once would still have the last
    // word.
    reviving_ = true;
    paying_ = true;
    engine::Ref<GameOverEndMessagePanel> self(this);
    host->Connect_RevivedByDiamond(
        [self](bool success) {
            if (!self) return;
            self->paying_ = false;
            self->DiamondCallBack(success);
        },
        Common_Valuable::ply_cur_GPState().revivalToken);
}

void GameOverEndMessagePanel::DiamondCallBack(bool success) {
    // Given up after retries: the diamonds may be spent, so the kept token stays for the restore.
    if (!success) {
        reviving_ = false;
        return;
    }
    Revive(false);
}

void GameOverEndMessagePanel::Revive(bool byVideo) {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    if (!host) return;
    if (Save_Load::savedCheckpoint.empty()) {
        engine::Log::warning("game over: the checkpoint is gone; nothing to revive to");
        reviving_ = false;
        return;
    }
    reviving_ = true;
    host->SetGeted_Item(nullptr);
    // From here on the play state is the checkpoint's, so the two fields below are cleared in it
    // and not in the game that was lost.
    Game::current = Save_Load::savedCheckpoint.front();
    // The checkpoint keeps the hand it was taken with; a revival comes back with none.
    Game::current->ply_cur_plystate.heldItemID = -1;
    Game::current->ply_cur_plystate.revivalToken.clear();
    if (byVideo)
        engine::Log::info("LoadCheckpoint:" + std::to_string(Game::current->chapterFavorability.size()) +
                          "\n" + Game::current->fullStoryFavorability);
    // Saved before the request, so a stop from here on restores the checkpoint game, without a
    // token that Show would send again.
    Save_Load::Save();
    host->Connection_GetPlayerState_CheckPointContinue(1, Common_Valuable::choose_chapter_id);
}

void GameOverEndMessagePanel::FinishButton_OnClick() {
    if (gaveUp_) return;
    // Set at the first click and not cleared here, so the cleaning and the loading cannot run
    // twice.
    gaveUp_ = true;
    if (ToTitle_Button) ToTitle_Button->interactable = false;
    GamePlay_Manager* host = GamePlay_Manager::Share();
    if (host) host->CleanCurrentGamePlayState();
    Save_Load::SaveCheckpoint(true);
    if (host) host->LoadTitleScene(false);
}
