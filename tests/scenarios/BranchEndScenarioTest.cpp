// Branch 11 against the real game server, logged in as the title would: its question left to time
// out leads to the game over and a revival for five diamonds at the checkpoint, the branch end
// finishes the branch, and the next branch is unlocked with voice and started. With the server gone
// the branch end waits in the saved game. The branch-end kind's fork updates, the next-branch
// decision and its price boxes.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "engine/SceneManager.h"
#include "engine/render/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Game.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/Save_Load.h"
#include "gameplay/GameOverEndMessagePanel.h"
#include "gameplay/GamePlay_Manager.h"
#include "gameplay/autoplay/Autoplay.h"
#include "gameplay/autoplay/BranchChoice.h"
#include "story/Chat.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "tests/scenarios/DroppingRelay.h"
#include "tests/scenarios/ServerLinkFixture.h"

namespace {

using Kind = StoryTriggerType;

class BranchEndScenario : public scenario::ServerLinkFixture {
protected:
    void SetUp() override {
        start(false);
        Common_Valuable::player() = Player{};  // a fresh device: the profile outlives a test
        // What the title does before the gameplay scene: the login, the story record and prices.
        ASSERT_EQ(run([this] { return login(); }), true);
        ASSERT_EQ(run([this] {
                      return StepList{runner->_ConnectServer_CheckPlayerStoryState(1),
                                      runner->_ConnectServer_GetStoryChapterState(1),
                                      runner->_ConnectServer_GetPlayerState(1, 1)};
                  }),
                  true);
        engine::Screen::setResolution(1920, 1080);
        Common_Valuable::choose_Lan = Language::en;
        Common_Valuable::ply_op_set().ply_set_Language = Language::en;
        AltDebug::Debug::Enable = true;
    }

    void Enter(int branch) {
        std::string error;
        ASSERT_TRUE(BranchChoice::Choose(branch, error)) << error;
        ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
        harness.stepFrames(1);
        host = GamePlay_Manager::Share();
        ASSERT_NE(host, nullptr);
        story = GamePlay_StorySceneHandler::Share();
    }

    // A frame of the game; while a request is out the server gets a moment to answer.
    void Frame() {
        harness.stepFrames(1);
        if (watch) watch();
        if (runner->busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::unique_ptr<Autoplay> Driver() {
        auto player = std::make_unique<Autoplay>([this] { Frame(); }, transcript);
        return player;
    }

    std::int64_t Server(std::string_view sql) {
        auto lease = server_->database().acquire();
        auto query = lease->prepare(std::string(sql));
        query.bind(1, account->player_id);
        return query.step() ? query.integer(0) : -1;
    }
    std::int64_t ServerDiamonds() {
        return Server("SELECT free + paid FROM currencies WHERE kind = 'diamond' AND player_id = ?");
    }
    std::int64_t ServerKeys() {
        return Server("SELECT free + paid FROM currencies WHERE kind = 'key' AND player_id = ?") +
               Server("SELECT amount FROM free_keys WHERE player_id = ?");
    }

    static std::size_t IndexOf(const std::vector<int>& sent, int number, std::size_t from = 0) {
        for (std::size_t i = from; i < sent.size(); ++i)
            if (sent[i] == number) return i;
        return sent.size();
    }

    static Player_Current_GameplayState& state() { return Common_Valuable::ply_cur_GPState(); }

    GamePlay_Manager* host = nullptr;
    GamePlay_StorySceneHandler* story = nullptr;
    std::ostringstream transcript;
    std::function<void()> watch;
};

TEST_F(BranchEndScenario, ATimedOutQuestionRevivesForDiamondsAndTheBranchEndStartsTheNextBranch) {
    ASSERT_EQ(ServerDiamonds(), 20);
    ASSERT_EQ(ServerKeys(), 4);
    Enter(11);
    auto player = Driver();
    player->answering = Autoplay::Answering::LetTimeRunOut;
    std::optional<Game> checkpoint;
    bool revived = false;
    std::size_t finishFrom = 0;
    // Looked at after every frame: the moment the restart has rebuilt the chapter from the checkpoint.
    watch = [&] {
        GameOverEndMessagePanel* gameOver = host ? host->GameOverPanel() : nullptr;
        if (!checkpoint && gameOver && gameOver->IsOpen()) {
            ASSERT_FALSE(Save_Load::savedCheckpoint.empty());
            checkpoint = Save_Load::savedCheckpoint.front();
            EXPECT_EQ(ServerDiamonds(), 20);
            // A held item does not come back with the checkpoint.
            ASSERT_FALSE(host->Player_Item_List.empty());
            host->SetGeted_Item(host->Player_Item_List.front());
        }
        if (checkpoint && !revived && !gameOver->IsOpen() && state().isplaying) {
            revived = true;
            EXPECT_EQ(ServerDiamonds(), 15);
            EXPECT_EQ(Common_Valuable::CurrentChapFav(), checkpoint->chapterFavorability);
            EXPECT_EQ(Common_Valuable::CurrentChapFav().at("2"), 3) << "the checkpoint's, not the ending's";
            EXPECT_EQ(Common_Valuable::CurrentWalletCash(), checkpoint->walletCash);
            EXPECT_EQ(Common_Valuable::CurrentWalletCash(), 1120);
            EXPECT_EQ(host->Get_HandItem(), nullptr);
            EXPECT_EQ(state().current_chatdata, "1;12;1") << "before the question";
            finishFrom = sentCount();
        }
    };
    for (int step = 0; step < 400; ++step) {
        const auto stop = player->Step();
        ASSERT_FALSE(stop) << stop->why << "\n" << transcript.str();
        if (Common_Valuable::choose_branch_id == 12 && state().isplaying && Chat::Share()->p == 20) break;
    }
    watch = nullptr;
    const std::string text = transcript.str();
    ASSERT_TRUE(revived) << text;
    ASSERT_EQ(Common_Valuable::choose_branch_id, 12) << text;

    std::size_t at = 0;
    for (const char* mark : {"[answer] none: the time ran out", "[ending] 5", "[game over]",
                             "[tap] revive for diamonds", "[question]", "[answer 1]", "[branch end] 0",
                             "[tap] OK: the next branch", "[tap] OK: pay the keys"}) {
        const std::size_t found = text.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << " after offset " << at << "\n" << text;
        at = found;
    }
    // The finish batch in its order, then the unlock and the restart's state.
    const std::vector<int> sent = sentFrom(finishFrom);
    const std::size_t finish = IndexOf(sent, 902);
    ASSERT_LT(finish + 2, sent.size());
    EXPECT_EQ(sent[finish + 1], 1000);
    EXPECT_EQ(sent[finish + 2], 916);
    EXPECT_LT(finish, IndexOf(sent, 901));
    EXPECT_LT(IndexOf(sent, 901), IndexOf(sent, 3001, IndexOf(sent, 901)));
    EXPECT_EQ(IndexOf(sent, 919), sent.size()) << "no fork update: the story stored none";

    EXPECT_EQ(ServerKeys(), 0) << "all four keys: twice the price with voice";
    EXPECT_EQ(Server("SELECT voice FROM branch_unlocks WHERE branch_id = 12 AND player_id = ?"), 1);
    EXPECT_EQ(Server("SELECT unlock_branch FROM story_records WHERE story_id = 1 AND player_id = ?"), 12);
    EXPECT_EQ(Server("SELECT current_branch FROM story_records WHERE story_id = 1 AND player_id = ?"), 11)
        << "branch 11 finished";
    EXPECT_EQ(Server("SELECT cash FROM wallets WHERE branch_id = 11 AND player_id = ?"), 1120);
    EXPECT_TRUE(state().voiceMode);
    EXPECT_EQ(state().current_branch_no, 12);
    EXPECT_EQ(state().location_scene_no, 1) << "view 2";
    EXPECT_FALSE(Save_Load::have_checkpoint_data() && !Save_Load::savedCheckpoint.empty())
        << "the branch end reset the checkpoint";
}

// With the server gone after the login, the finish batch ends in the runner's give-up; the saved
// game still holds the branch end, and a restored game runs it again.
TEST_F(BranchEndScenario, WithTheServerGoneTheBranchEndWaitsInTheSavedGame) {
    Enter(11);
    auto player = Driver();
    bool gone = false;
    watch = [&] {
        if (gone || state().endState != "0;0") return;
        gone = true;
        server_.reset();
    };
    for (int step = 0; step < 400 && !(gone && !runner->busy() && !dialogs->messages.empty()); ++step)
        if (const auto stop = player->Step()) break;
    watch = nullptr;
    ASSERT_TRUE(gone) << transcript.str();
    ASSERT_TRUE(
        waitFor([this] { return !dialogs->messages.empty() && !runner->busy(); }, std::chrono::seconds(60)));
    EXPECT_EQ(sent(902), 3u) << "the finish batch and its two retries";
    EXPECT_EQ(sent(901), 0u);
    Save_Load::savedGame.clear();
    Save_Load::Load();
    EXPECT_EQ(Save_Load::savedGame.at(0).ply_cur_plystate.endState, "0;0");
    EXPECT_EQ(Save_Load::savedGame.at(0).ply_cur_plystate.current_branch_no, 11);

    // Back in the scene later: the branch end runs again.
    engine::Log::clear();
    Game::current.reset();
    Save_Load::savedGame.clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    harness.stepFrames(1);
    EXPECT_TRUE(harness.logged("BRANCH END : 0"));
    ASSERT_NE(GamePlay_Manager::Share(), nullptr);
    EXPECT_TRUE(GamePlay_Manager::Share()->BranchEndTransitionPanel()->IsOpen());
}

// The chapter end's requests in their order: the answers, then the finish batch. Whichever of them
// is given up, the saved game still holds the chapter end; restored, it runs once more and sends
// each request once.
TEST_F(BranchEndScenario, AChapterEndGivenUpAtAnyRequestIsRunAgainOnceByTheRestore) {
    const std::vector<int> requests{1201, 902, 1000, 916};
    for (std::size_t failing = 0; failing < requests.size(); ++failing) {
        SCOPED_TRACE("given up at " + std::to_string(requests[failing]));
        Enter(11);
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
        state().choice_selection = "12%1";
        {
            // Every reply from the failing request on is lost, its retries' too.
            std::set<int> lost;
            for (int connection = 1; connection <= 12; ++connection)
                if (connection > static_cast<int>(failing)) lost.insert(connection);
            scenario::DroppingRelay relay(server_->port(), lost);
            api->_CurrentPort = relay.port();
            const std::size_t before = sentCount();
            story->HandlerSwitcher(static_cast<int>(Kind::ChapterEnd), "", -1);
            EXPECT_EQ(state().endState, "2;");
            ASSERT_TRUE(waitFor([this] { return !runner->busy(); }, std::chrono::seconds(60)));
            const std::vector<int> sent = sentFrom(before);
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.back(), requests[failing]) << "the last request sent is the one given up";
        }
        api->_CurrentPort = server_->port();
        Save_Load::savedGame.clear();
        Save_Load::Load();
        ASSERT_EQ(Save_Load::savedGame.at(0).ply_cur_plystate.endState, "2;");

        // Started again from the files: the chapter end runs once, and finishes.
        Game::current.reset();
        Save_Load::savedGame.clear();
        const std::size_t restored = sentCount();
        ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
        harness.stepFrames(1);
        host = GamePlay_Manager::Share();
        story = GamePlay_StorySceneHandler::Share();
        ASSERT_TRUE(waitFor([this] { return !runner->busy() && state().endState.empty(); }));
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
        const std::vector<int> again = sentFrom(restored);
        for (int number : requests)
            EXPECT_EQ(std::count(again.begin(), again.end(), number), 1) << number;
        EXPECT_LT(IndexOf(again, 1201), IndexOf(again, 902));
        EXPECT_FALSE(state().isplaying) << "the branch is cleaned after its finish";
        EXPECT_EQ(Server("SELECT current_branch FROM story_records WHERE story_id = 1 AND player_id = ?"), 11);
        dialogs->messages.clear();
    }
}

// What is sent is seen as a batch handed to the runner; the demo server keeps no forks, so what it
// answers is not looked at here.
TEST_F(BranchEndScenario, TheBranchEndRaisesThePlayedForkOnceAndSendsOnlyRealUpdates) {
    struct Case {
        const char* name;
        bool guest;
        std::string stored;  // the play state's fork update
        std::vector<int> forks;
        std::vector<int> forksAfter;
        std::string keyAfter;
        bool sends;
    };
    const std::vector<Case> cases{
        {"an account raises its fork", false, "-1", {11, 20}, {12, 20}, "11;12", true},
        {"a stored update is sent", false, "12;21", {13, 20}, {13, 20}, "12;21", true},
        {"a cleared fork stays", false, "-1", {13, 20}, {13, 20}, "-1", false},
        {"a guest raises nothing", true, "-1", {11, 20}, {11, 20}, "-1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(11);
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));  // what the last case's fade sent
        Common_Valuable::player().player_id = c.guest ? -1 : account->player_id;
        Common_Valuable::branchDivergence = {{11, c.forks}};
        state().currentForkIndex = 0;
        state().divergenceUpdateKey = c.stored;
        story->HandlerSwitcher(static_cast<int>(Kind::BranchEnd), "0", -1);
        EXPECT_EQ(runner->busy(), c.sends);
        EXPECT_EQ(Common_Valuable::branchDivergence[11], c.forksAfter);
        EXPECT_TRUE(Common_Valuable::player().played);
        EXPECT_TRUE(host->BranchEndTransitionPanel()->IsOpen());
        if (c.guest) {
            EXPECT_EQ(state().endState, "") << "a guest's run is cleaned at once";
        } else {
            EXPECT_EQ(state().endState, "0;0");
            EXPECT_EQ(state().divergenceUpdateKey, c.keyAfter);
        }
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
        Common_Valuable::player().player_id = account->player_id;
    }
}

// While the diamond revival is on its way, the panel starts no second one: five diamonds, once.
TEST_F(BranchEndScenario, ARevivalUnderWayChargesItsDiamondsOnce) {
    Enter(11);
    Save_Load::SaveCheckpoint(false);
    story->HandlerSwitcher(static_cast<int>(Kind::Ending), "5", -1);
    harness.step(10.0);  // the ending video
    GameOverEndMessagePanel* panel = host->GameOverPanel();
    ASSERT_TRUE(panel->IsOpen());
    MessageBox* box = MessageBox::Share();
    panel->ReBathe_Button->Press();
    box->MiddleButton_OnClick();  // diamonds
    ASSERT_EQ(box->MessageBox_Message->text, Common_Valuable::GetTextByKey("ReviveByFiveCrystal_Title_Text"));
    box->RightButton_OnClick();
    ASSERT_TRUE(panel->Reviving());
    panel->ReBathe_Button->Press();
    EXPECT_FALSE(box->IsOpen()) << "no second choice while the first is under way";
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    EXPECT_EQ(sent(921), 1u);
    EXPECT_EQ(ServerDiamonds(), 15);
    EXPECT_FALSE(panel->IsOpen()) << "revived";
    EXPECT_TRUE(state().isplaying);
}

}  // namespace
