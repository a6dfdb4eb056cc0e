// The skip-ticket panel of branch 11's investigation on the Main scene against the real game server:
// the offer only where the skip table has a row, the shop without a ticket, one ticket for a double
// press, the skip's states, clues, item and chat part, the countdown frozen then zeroed, and a spend
// stopped before its reply completed on restore with the same token.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "autoplay/Autoplay.h"
#include "autoplay/BranchChoice.h"
#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AtomicFile.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Game.h"
#include "foundation/LocalPlayerData.h"
#include "foundation/PlayerData.h"
#include "foundation/SaveArchive.h"
#include "foundation/Save_Load.h"
#include "gameplay/GamePlay_Manager.h"
#include "gameplay/SkipConfirm_Panel.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/ChatPosition.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "story/scene/TimerHandler.h"
#include "tests/support/ServerLinkFixture.h"

namespace {

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

class SkipTicketScenario : public scenario::ServerLinkFixture {
protected:
    void SetUp() override {
        start(false);
        Common_Valuable::player() = Player{};  // a fresh device: the profile outlives a test
        ASSERT_EQ(run([this] { return login(); }), true);
        engine::Screen::setResolution(1920, 1080);
        Common_Valuable::choose_Lan = Language::en;
        Common_Valuable::ply_op_set().ply_set_Language = Language::en;
    }

    void Enter(int branch) {
        host = enterBranch(branch);
        ASSERT_NE(host, nullptr);
        panel = host->SkipPanel();
        ASSERT_NE(panel, nullptr);
    }

    void SetTickets(int amount) {
        {
            auto lease = server_->database().acquire();
            lease->exec("UPDATE currencies SET free = " + std::to_string(amount) +
                        ", paid = 0 WHERE kind = 'skip_ticket' AND player_id = " +
                        std::to_string(account->player_id));
        }
        ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_Get_PlayerInformation(-1)}; }), true);
    }
    std::int64_t ServerTickets() {
        auto lease = server_->database().acquire();
        auto query =
            lease->prepare("SELECT free + paid FROM currencies WHERE kind = 'skip_ticket' AND player_id = ?");
        query.bind(1, account->player_id);
        return query.step() ? query.integer(0) : -1;
    }

    // Walks into the room as the story does and reads its first part: the investigation starts.
    void StartInvestigation() {
        GamePlay_StorySceneHandler::Share()->DirectTriggerByID("1103");
        Chat* chat = Chat::Share();
        ASSERT_TRUE(waitFor([chat] { return chat->Click_Chat; }));
        for (int line = 0; line < 10 && chat->Click_Chat; ++line) {
            harness.step(3.0);
            chat->Chat_Message_onClick();
        }
        harness.step(3.0);  // the investigation head-up
        ASSERT_TRUE(Common_Valuable::ply_cur_GPState().isInvestigationMode);
    }
    bool ButtonShown() const { return host->skipTicketButton->gameObject()->activeInHierarchy(); }
    bool Has(int clue) const {
        const auto& clues = Common_Valuable::CurrentGameClueRecord();
        return std::find(clues.begin(), clues.end(), clue) != clues.end();
    }
    void OpenPanel() {
        ASSERT_TRUE(ButtonShown());
        host->skipTicketButton->Press();
        ASSERT_TRUE(panel->IsOpen());
    }

    GamePlay_Manager* host = nullptr;
    SkipConfirm_Panel* panel = nullptr;
};

TEST_F(SkipTicketScenario, WithoutATicketThePanelLeadsToTheShopAndSendsNoSpend) {
    SetTickets(0);
    Enter(11);
    StartInvestigation();
    OpenPanel();
    EXPECT_EQ(panel->content_Text->text, Text("SkipCouponNotEnough_Text"));
    EXPECT_EQ(panel->rightButton_Text->text, Text("Shop"));
    EXPECT_EQ(panel->amount_Text->text, Text("SkipTicketAmountInMessageBox_Text") + "0");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    panel->rightButton->Press();
    panel->rightButton->Press();
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(sent(1006), 0u);
    EXPECT_EQ(host->previousUI_Panel.get(), panel) << "the shop returns to this panel";
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().isInvestigationMode);
}

TEST_F(SkipTicketScenario, ClosingThePanelLetsTimeRunAgainAndSpendsNothing) {
    Enter(11);
    StartInvestigation();
    OpenPanel();
    EXPECT_EQ(panel->content_Text->text, Text("SkipCouponButtonUseConfirm_Text"));
    EXPECT_EQ(panel->rightButton_Text->text, Text("MessageBox_ConfirmUse_Text"));
    EXPECT_EQ(panel->amount_Text->text, Text("SkipTicketAmountInMessageBox_Text") + "1");
    panel->closeButton->Press();
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Closed by another road (the slot given to another panel): time runs again all the same.
    OpenPanel();
    panel->Close();
    harness.stepFrames(1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(sent(1006), 0u);
    EXPECT_EQ(ServerTickets(), 1);
}

// The shipped row: the room after the photo, clues 101 and 102, the mended photo, view 2 part 9.
TEST_F(SkipTicketScenario, ADoublePressSpendsOneTicketAndSkipsToThePartAfterThePhoto) {
    Enter(11);
    StartInvestigation();
    // A countdown that runs while the panel is up stands still, and the skip zeroes it.
    GamePlay_StorySceneHandler::Share()->HandlerSwitcher(static_cast<int>(StoryTriggerType::SetTimer),
                                                         "90%1227%0", -1);
    harness.step(2.0);
    TimerHandler* timer = TimerHandler::Share();
    ASSERT_TRUE(timer->onCountdown);
    OpenPanel();
    const int counted = timer->sec_flow;
    harness.step(3.0);
    EXPECT_EQ(timer->sec_flow, counted) << "frozen while the panel is up";

    panel->rightButton->Press();
    panel->rightButton->Press();
    ASSERT_TRUE(waitFor([this] { return !runner->busy() && Chat::Share()->p == 9; }));
    EXPECT_EQ(sent(1006), 1u);
    EXPECT_EQ(ServerTickets(), 0);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    const auto& state = Common_Valuable::ply_cur_GPState();
    EXPECT_EQ(state.current_chapterstate, panel->sos.at(0));
    EXPECT_TRUE(Has(101) && Has(102));
    EXPECT_TRUE(host->Check_Bag_Item_Exist(1004));
    EXPECT_EQ(state.location_scene_no, 1);
    EXPECT_FALSE(state.isInvestigationMode);
    EXPECT_TRUE(state.skipTicketToken.empty());
    EXPECT_FALSE(ButtonShown()) << "no second ticket for the same investigation";
    EXPECT_FALSE(timer->onCountdown);
    EXPECT_EQ(timer->sec_flow, 0);
    EXPECT_EQ(timer->minsec_flow, 0.0f);
    EXPECT_EQ(timer->timelimit_minsec_float, 0.0f);
    EXPECT_TRUE(state.currentTimerstate.empty());
}

// Rows of "-1" keep the states and give nothing; a part in another view switches to it first.
TEST_F(SkipTicketScenario, ARowOfNothingKeepsTheStatesAndAnotherViewIsSwitchedTo) {
    Enter(11);
    StartInvestigation();
    const std::string before = Common_Valuable::ply_cur_GPState().current_chapterstate;
    const auto bag = host->Player_Item_List.size();
    panel->sos = {"-1"};
    panel->newClues = {"-1"};
    panel->bagItems = {"-1"};
    panel->nextChatPart = {"1;13"};
    OpenPanel();
    panel->rightButton->Press();
    ASSERT_TRUE(waitFor([this] { return !runner->busy() && Chat::Share()->p == 13; }));
    const auto& state = Common_Valuable::ply_cur_GPState();
    EXPECT_EQ(state.current_chapterstate, before);
    EXPECT_EQ(host->Player_Item_List.size(), bag);
    EXPECT_FALSE(Has(101));
    EXPECT_EQ(state.location_scene_no, 0) << "switched to the hallway";
}

// The shipped row puts the room where a player who searched it stands once the photo is mended.
TEST_F(SkipTicketScenario, TheShippedRowMatchesTheRoomSearchedToThePhoto) {
    Enter(11);
    std::ostringstream transcript;
    Autoplay player([this] { harness.stepFrames(1); }, transcript);
    // Played until the mended photo's part opens.
    Chat* chat = Chat::Share();
    for (int step = 0; step < 80 && chat->p != 9; ++step)
        ASSERT_FALSE(player.Step().has_value()) << transcript.str();
    ASSERT_EQ(chat->p, 9) << transcript.str();
    EXPECT_EQ(panel->sos.at(0), Common_Valuable::ply_cur_GPState().current_chapterstate);
    EXPECT_TRUE(Has(101) && Has(102));
    EXPECT_TRUE(host->Check_Bag_Item_Exist(1004));
    EXPECT_EQ(Common_Valuable::ply_cur_GPState().location_scene_no, 1) << "view 2 of the row";
}

// The driver told to skip spends the ticket at the first investigation and plays on to the chapter
// end.
TEST_F(SkipTicketScenario, TheDriverToldToSkipSpendsOneTicketAndPlaysOnToTheChapterEnd) {
    Enter(11);
    std::ostringstream transcript;
    Autoplay player([this] { harness.stepFrames(1); }, transcript);
    player.skipInvestigation = true;
    auto chapterEnd = [this] { return host->chapterendPanel && host->chapterendPanel->IsOpen(); };
    for (int step = 0; step < 300 && !chapterEnd(); ++step)
        ASSERT_FALSE(player.Step().has_value()) << transcript.str();
    const std::string text = transcript.str();
    EXPECT_TRUE(chapterEnd()) << text;
    EXPECT_NE(text.find("[skip] one of 1 skip tickets"), std::string::npos) << text;
    EXPECT_EQ(text.find("[combine]"), std::string::npos) << "the room is not searched\n" << text;
    EXPECT_EQ(sent(1006), 1u);
    EXPECT_EQ(ServerTickets(), 0);
}

TEST_F(SkipTicketScenario, NoSkipIsOfferedOnABranchWithoutARow) {
    Enter(11);
    panel->branchID = {99};
    Common_Valuable::ply_cur_GPState().isInvestigationMode = true;
    host->ButtonsEnableForInvestigation();
    EXPECT_FALSE(ButtonShown());
    host->EnableSystemUIShow(true);
    EXPECT_FALSE(ButtonShown());
    panel->branchID = {11};
    host->ButtonsEnableForInvestigation();
    EXPECT_TRUE(ButtonShown());
}

// Stopped after the server spent the ticket, before the reply was handled: the restore sends the
// kept token again, gets the first reply and applies the skip; the account paid once.
TEST_F(SkipTicketScenario, ASpendStoppedBeforeItsReplyIsCompletedOnRestoreAndChargedOnce) {
    Enter(11);
    StartInvestigation();
    auto& state = Common_Valuable::ply_cur_GPState();
    state.skipTicketToken = runner->NewToken();
    Save_Load::Save();
    Save_Load::WaitForDisk();
    const std::string token = state.skipTicketToken;
    ASSERT_EQ(run([&] {
                  auto step = runner->_ConnectServer_PlayerUseChapterSkipTicket();
                  step->setToken(token);
                  return StepList{step};
              }),
              true);
    ASSERT_EQ(ServerTickets(), 0);

    Game::current.reset();
    Save_Load::savedGame.clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    harness.stepFrames(1);
    host = GamePlay_Manager::Share();
    ASSERT_TRUE(waitFor([] { return Chat::Share() && Chat::Share()->p == 9; }));
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    EXPECT_EQ(ServerTickets(), 0);
    EXPECT_EQ(sent(1006), 2u) << "the spend, then its resend";
    EXPECT_TRUE(host->Check_Bag_Item_Exist(1004));
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().skipTicketToken.empty());
    EXPECT_FALSE(Common_Valuable::ply_cur_GPState().isInvestigationMode);
}

// Every write of the main file while a spend is handled holds the spend whole or not at all: a game
// stopped after any of them restores either to the kept spend (sent again) or to the skipped room at
// its new part, never to the finished room at the old part with the ticket gone.
TEST_F(SkipTicketScenario, EveryWriteDuringASpendHoldsItWholeOrNotAtAll) {
    Enter(11);
    StartInvestigation();
    OpenPanel();
    const auto fields = textfields::Split(panel->nextChatPart.at(0), ';');
    ASSERT_EQ(fields.size(), 2u);
    const std::string skippedTo =
        ChatPosition{Common_Valuable::choose_chapter_id, *textfields::ReadDecimal(fields[1]), 1}.ToString();
    std::vector<Player_Current_GameplayState> written;
    Save_Load::afterSave = [&] {
        const auto games = save_archive::Decode<std::vector<Game>>(
            *AtomicFile::Read(Save_Load::PathOf(Save_Load::kSavedGames)));
        ASSERT_TRUE(games && !games->empty());
        written.push_back(games->front().ply_cur_plystate);
    };
    panel->rightButton->Press();
    ASSERT_TRUE(waitFor([this] { return !runner->busy() && Chat::Share()->p == 9; }));
    Save_Load::afterSave = nullptr;
    ASSERT_EQ(ServerTickets(), 0);

    const auto spent = std::find_if(written.begin(), written.end(),
                                    [](const auto& state) { return state.skipTicketToken.empty(); });
    ASSERT_NE(spent, written.begin()) << "the spend is kept before it is sent";
    ASSERT_NE(spent, written.end());
    for (auto kept = written.begin(); kept != spent; ++kept) {
        EXPECT_TRUE(kept->isInvestigationMode) << "nothing of the skip before the spend's reply";
        EXPECT_EQ(kept->current_chapterstate, written.front().current_chapterstate);
    }
    EXPECT_FALSE(spent->isInvestigationMode);
    EXPECT_EQ(spent->current_chapterstate, panel->sos.at(0));
    EXPECT_EQ(spent->location_scene_no, 1);
    EXPECT_EQ(spent->current_chatdata, skippedTo);
    EXPECT_NE(spent->current_player_item_list.find("1004"), std::string::npos)
        << spent->current_player_item_list;
}

// Refused (no ticket after all): the kept spend is dropped, so no later restore sends it again.
TEST_F(SkipTicketScenario, ARefusedSpendIsForgotten) {
    Enter(11);
    StartInvestigation();
    OpenPanel();
    {
        auto lease = server_->database().acquire();
        lease->exec("UPDATE currencies SET free = 0, paid = 0 WHERE kind = 'skip_ticket' AND player_id = " +
                    std::to_string(account->player_id));
    }
    panel->rightButton->Press();
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    harness.stepFrames(2);
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().skipTicketToken.empty());
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().isInvestigationMode) << "nothing of the skip is applied";
    EXPECT_FALSE(host->Check_Bag_Item_Exist(1004));
}

}  // namespace
