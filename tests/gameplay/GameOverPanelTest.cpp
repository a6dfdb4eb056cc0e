// The game-over panel and the branch-end transition on the Main scene of branch 11, without a
// server: the revival choice and its boxes, the video revival from the checkpoint, giving up once,
// and the transition's wait and fade on the game clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/services/RewardedVideoAds.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "gameplay/BranchEndTransitionPanel.h"
#include "gameplay/GameOverEndMessagePanel.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "tests/support/HostFixture.h"

namespace {

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

class GameOverPanelTest : public MainSceneFixture {
protected:
    void SetUp() override {
        ads = engine::Services::installDouble<engine::ScriptedRewardedVideoAds>();
        Enter(11);
        account = engine::GameObject::Create("Account")->AddComponent<PlayerData>();
        box = MessageBox::Share();
        panel = host->GameOverPanel();
        ASSERT_NE(panel, nullptr);
    }

    // A checkpoint with its own wallet, then an ending that reaches the panel.
    void GameOver() {
        Common_Valuable::CurrentWalletCash() = 880;
        Common_Valuable::CurrentChapFav() = {{"1", 0}, {"2", 4}};
        Save_Load::SaveCheckpoint(false);
        Common_Valuable::CurrentWalletCash() = 300;
        GamePlay_StorySceneHandler::Share()->HandlerSwitcher(static_cast<int>(StoryTriggerType::Ending), "5",
                                                             -1);
        step(10.0);  // the ending video
        ASSERT_TRUE(panel->IsOpen());
    }
    std::string Shown() const { return box->IsOpen() ? box->MessageBox_Message->text : std::string(); }

    std::shared_ptr<engine::ScriptedRewardedVideoAds> ads;
    PlayerData* account = nullptr;
    MessageBox* box = nullptr;
    GameOverEndMessagePanel* panel = nullptr;
};

TEST_F(GameOverPanelTest, TheRevivalChoiceAsksForFiveDiamondsOrSaysTheyAreShort) {
    GameOver();
    for (const auto& [diamonds, key] :
         {std::pair{5, "ReviveByFiveCrystal_Title_Text"}, std::pair{4, "NotEnoughDiamond"}}) {
        SCOPED_TRACE(diamonds);
        account->Diamond_Total = diamonds;
        panel->ReBathe_Button->Press();
        ASSERT_EQ(Shown(), Text("ReviveSelection_Title_Text"));
        EXPECT_EQ(box->Middle_Label->text, Text("currency_diamond") + " x 5");
        box->MiddleButton_OnClick();
        EXPECT_EQ(Shown(), Text(key));
        box->LeftButton_OnClick();  // cancel
        EXPECT_FALSE(box->IsOpen());
        EXPECT_TRUE(panel->IsOpen()) << "cancel leaves the panel as it was";
        EXPECT_TRUE(panel->ReBathe_Button->interactable);
    }
}

// A watched video revives at the checkpoint: its wallet and favourability, the hand empty, the panel
// closed; a second game over in the branch revives at the same point.
TEST_F(GameOverPanelTest, AWatchedVideoRevivesAtTheCheckpointAgainAndAgain) {
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        GameOver();
        host->SetGeted_Item(host->Add_Item_To_Player_Bag_Record(1003));
        panel->ReBathe_Button->Press();
        box->RightButton_OnClick();  // the video
        ASSERT_EQ(Shown(), Text("WatchAdsVideoCanRevival_Message"));
        box->RightButton_OnClick();
        step(1.0);  // the video's events
        EXPECT_EQ(ads->shows.size(), static_cast<std::size_t>(time));
        EXPECT_EQ(ads->shows.back(), std::optional<std::string>("replay"));
        EXPECT_TRUE(logged("LoadCheckpoint:2"));
        // No request runner here: the restart waits for the server; the revived game is on file.
        Game::current.reset();
        Save_Load::savedGame.clear();
        Save_Load::Load();
        const Game& revived = Save_Load::savedGame.at(0);
        EXPECT_EQ(revived.walletCash, 880);
        EXPECT_EQ(revived.chapterFavorability.at("2"), 4);
        EXPECT_EQ(revived.ply_cur_plystate.heldItemID, -1);
        EXPECT_EQ(host->Get_HandItem(), nullptr);
        EXPECT_TRUE(Save_Load::have_checkpoint_data()) << "kept for the next game over";
        host->GetPlayerState_InServer(true);  // what the paid-answer record's reply leads to
        EXPECT_FALSE(panel->IsOpen());
        EXPECT_TRUE(state().isplaying);
        EXPECT_EQ(Common_Valuable::CurrentWalletCash(), 880);
        engine::Log::clear();
    }
}

TEST_F(GameOverPanelTest, GivingUpWorksOnceAndEmptiesTheCheckpoint) {
    GameOver();
    engine::Log::clear();
    panel->FinishButton_OnClick();
    panel->FinishButton_OnClick();
    EXPECT_EQ(logCount("gameplay: back to the title"), 1u);
    EXPECT_FALSE(panel->ToTitle_Button->interactable);
    Save_Load::LoadCheckpoint();
    EXPECT_TRUE(Save_Load::savedCheckpoint.empty());
    EXPECT_FALSE(state().isplaying);
}

TEST_F(GameOverPanelTest, TheTransitionWaitsThenFadesOnTheGameClockAndAsksWhenOpenedAgain) {
    auto* transition = dynamic_cast<BranchEndTransitionPanel*>(host->BranchEndTransitionPanel());
    ASSERT_NE(transition, nullptr);
    Common_Valuable::player().player_id = -1;  // a guest: the fade ends in the login
    host->BranchEndTransition();
    ASSERT_TRUE(transition->IsOpen());
    step(1.4);
    EXPECT_FALSE(transition->startFade);
    EXPECT_FLOAT_EQ(transition->backColor->color.a, 0.0f);
    step(0.85);  // 0.75 s into the fade
    EXPECT_TRUE(transition->startFade);
    EXPECT_NEAR(transition->backColor->color.a, 0.5f, 0.05f);
    step(1.0);
    EXPECT_FALSE(transition->startFade);
    EXPECT_FLOAT_EQ(transition->backColor->color.a, 1.0f);
    EXPECT_TRUE(transition->directPopup);
    EXPECT_TRUE(Common_Valuable::player().prologuePlayed);
    EXPECT_FALSE(box->IsOpen()) << "the first opening asks nothing";

    transition->Open();
    EXPECT_EQ(Shown(), Text("BranchNextMessageBox_Text"));
    box->LeftButton_OnClick();
    EXPECT_TRUE(logged("gameplay: back to the title (branch chart)"));
}

}  // namespace
