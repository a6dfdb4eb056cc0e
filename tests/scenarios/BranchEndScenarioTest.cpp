// Branch 11 against the real game server, logged in as the title would: its question left to time
// out leads to the game over and a revival for five diamonds at the checkpoint, the branch end
// finishes the branch, and the next branch is unlocked with voice and started. With the server gone
// the branch end waits in the saved game. The branch-end kind's fork updates, the next-branch
// decision and its price boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "autoplay/Autoplay.h"
#include "autoplay/BranchChoice.h"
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
#include "story/Chat.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "tests/support/DroppingRelay.h"
#include "tests/support/ServerLinkFixture.h"

namespace {

using Kind = StoryTriggerType;

class BranchEndScenario : public scenario::ServerLinkFixture {
protected:
    void SetUp() override {
        start(false);
        Common_Valuable::player() = Player{};  // a fresh device: the profile outlives a test
        // What the title does before the gameplay scene: the login, the story record and prices.
        ASSERT_EQ(run([this] { return login(); }), true);
        ASSERT_EQ(run([this] { return storyRecord(); }), true);
        playInEnglish();
    }

    void Enter(int branch) {
        host = enterBranch(branch);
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

    EXPECT_EQ(ServerKeys(), 1)
        << "four keys paid (twice the price with voice); the hidden key's video gave one";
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
        for (int number : requests) EXPECT_EQ(std::count(again.begin(), again.end(), number), 1) << number;
        EXPECT_LT(IndexOf(again, 1201), IndexOf(again, 902));
        EXPECT_FALSE(state().isplaying) << "the branch is cleaned after its finish";
        EXPECT_EQ(Server("SELECT current_branch FROM story_records WHERE story_id = 1 AND player_id = ?"),
                  11);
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

// A branch end stopped during its transition and restored from its files raises the played fork
// once, wherever it stood: the end state saved and the fork not yet raised, the raise saved with its
// update on the way (and lost), the update answered, the finish batch under way.
// Rules where branch 11 has one fork, so the server keeps what the branch end raises.
class ForkedBranchEndScenario : public BranchEndScenario {
protected:
    ForkedBranchEndScenario() {
        editRules = [](nlohmann::json& rules) {
            for (auto& branch : rules["stories"][0]["branches"])
                if (branch["id"] == 11) branch["forks"] = {11};
        };
    }
};

TEST_F(ForkedBranchEndScenario, ABranchEndRestoredDuringItsTransitionRaisesItsForkOnce) {
    enum class Stop { BeforeTheRaise, UpdateLost, UpdateAnswered, Finishing };
    const auto serverFork = [this] {
        return Server(
            "SELECT value FROM divergence WHERE branch_id = 11 AND fork_index = 0 AND player_id = ?");
    };
    const auto setServerFork = [this](int value) {
        auto lease = server_->database().acquire();
        lease->exec(
            "INSERT OR REPLACE INTO divergence (player_id, story_id, branch_id, fork_index, value) VALUES (" +
            std::to_string(account->player_id) + ", 1, 11, 0, " + std::to_string(value) + ")");
    };
    for (const auto& [stop, name] :
         {std::pair{Stop::BeforeTheRaise, "before the raise"}, std::pair{Stop::UpdateLost, "update lost"},
          std::pair{Stop::UpdateAnswered, "update answered"}, std::pair{Stop::Finishing, "finishing"}}) {
        SCOPED_TRACE(name);
        Common_Valuable::game().ply_cur_plystate = Player_Current_GameplayState();
        setServerFork(11);
        Enter(11);
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
        Common_Valuable::branchDivergence = {{11, {11}}};
        state().currentForkIndex = 0;
        state().divergenceUpdateKey = "-1";
        const std::size_t before = sentCount();
        story->HandlerSwitcher(static_cast<int>(Kind::BranchEnd), "0", -1);
        const auto saved = [] {
            Save_Load::savedGame.clear();
            Save_Load::Load();
            return Save_Load::savedGame.at(0);
        };
        Game files = saved();
        ASSERT_TRUE(files.ply_cur_plystate.branchEndForkRaised);
        if (stop == Stop::BeforeTheRaise) {
            // What the end state's own save held.
            files.ply_cur_plystate.branchEndForkRaised = false;
            files.ply_cur_plystate.divergenceUpdateKey = "-1";
        }
        if (stop == Stop::UpdateAnswered) {
            ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
            files = saved();
        }
        if (stop == Stop::Finishing) {
            ASSERT_TRUE(waitFor([&] { return IndexOf(sentFrom(before), 902) < sentFrom(before).size(); }));
            files = saved();
            ASSERT_EQ(files.ply_cur_plystate.endState, "0;0");
        }
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
        ASSERT_EQ(serverFork(), 12) << "the first run's raise";
        if (stop == Stop::BeforeTheRaise || stop == Stop::UpdateLost) setServerFork(11);

        // A new process on those files: the fork table comes from the server, as at the title.
        Game::current = files;
        Save_Load::Save();
        Game::current.reset();
        Save_Load::savedGame.clear();
        ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_GetBranchDivergenceKey()}; }), true);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
        harness.stepFrames(1);
        host = GamePlay_Manager::Share();
        story = GamePlay_StorySceneHandler::Share();
        ASSERT_TRUE(waitFor([this] { return !runner->busy() && state().endState.empty(); }));
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
        EXPECT_EQ(Common_Valuable::branchDivergence[11], (std::vector<int>{12}));
        EXPECT_EQ(serverFork(), 12);
        if (MessageBox* box = MessageBox::Share(); box && box->IsOpen()) box->Close();
    }
}

// The next branch paid for at the branch end, the game stopped with the paid change in its files: before
// the unlock's reply was handled (the files hold the change with its token, and the relaunch completes
// it: the resent unlock gets the server's first reply, the keys being gone by then), or after it, before
// the branch started (the files name the paid branch as playing, and the relaunch starts it). Either way
// the branch is paid once and starts from its beginning.
struct PaidStop {
    const char* change;  // the paid change the files hold when the game stops
    int resent;          // unlocks the relaunch sends
};
class PaidNextBranchStop : public BranchEndScenario, public ::testing::WithParamInterface<PaidStop> {};

TEST_P(PaidNextBranchStop, IsCompletedOnRestoreAndPaidOnce) {
    ASSERT_EQ(ServerKeys(), 4);
    Enter(11);
    auto player = Driver();
    std::optional<Game> stopped;
    watch = [&] {
        if (stopped || state().paidBranchChange != GetParam().change) return;
        Save_Load::savedGame.clear();
        Save_Load::Load();
        stopped = Save_Load::savedGame.at(0);
    };
    for (int step = 0; step < 400 && !stopped; ++step) {
        const auto stop = player->Step();
        ASSERT_FALSE(stop) << stop->why << "\n" << transcript.str();
    }
    watch = nullptr;
    ASSERT_TRUE(stopped) << transcript.str();
    EXPECT_EQ(stopped->ply_cur_plystate.paidBranchChange, GetParam().change);
    EXPECT_TRUE(stopped->ply_cur_plystate.isplaying);
    EXPECT_EQ(stopped->ply_cur_plystate.current_branch_no, 12);
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    ASSERT_EQ(ServerKeys(), 1)
        << "the first run paid twice the price with voice, the hidden key's video gave one";

    // A new process on the files as they stood, continuing the saved game's branch.
    player.reset();
    Game::current = *stopped;
    Save_Load::Save();
    Game::current.reset();
    Save_Load::savedGame.clear();
    const std::size_t before = sentCount();
    std::string error;
    ASSERT_TRUE(BranchChoice::Choose(12, error)) << error;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    harness.stepFrames(1);
    host = GamePlay_Manager::Share();
    ASSERT_TRUE(
        waitFor([this] { return !runner->busy() && state().paidBranchChange.empty() && state().isplaying; }));
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    const std::vector<int> sent = sentFrom(before);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 901), GetParam().resent);
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages.front();
    EXPECT_EQ(ServerKeys(), 1) << "paid once";
    EXPECT_EQ(Server("SELECT COUNT(*) FROM branch_unlocks WHERE branch_id = 12 AND player_id = ?"), 1);
    EXPECT_EQ(Common_Valuable::choose_branch_id, 12);
    EXPECT_EQ(state().current_branch_no, 12);
    EXPECT_TRUE(state().voiceMode);
    EXPECT_EQ(state().current_chatdata, "1;20;1") << "branch 12 from its start";
}

INSTANTIATE_TEST_SUITE_P(Moments, PaidNextBranchStop,
                         ::testing::Values(PaidStop{"unlock", 1}, PaidStop{"paid", 0}),
                         [](const ::testing::TestParamInfo<PaidStop>& info) {
                             return std::string(info.param.resent ? "BeforeTheUnlocksReply"
                                                                  : "AfterItsReply");
                         });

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

// A game stopped at the game over: the files still hold it, the relaunch shows it again, and the
// revival is paid as before the stop (five diamonds, once) and goes back to the checkpoint.
TEST_F(BranchEndScenario, AGameStoppedAtTheGameOverShowsItAgainAndTheRevivalIsPaid) {
    Enter(11);
    Save_Load::SaveCheckpoint(false);
    const Player_Current_GameplayState checkpoint = state();
    story->HandlerSwitcher(static_cast<int>(Kind::Ending), "5", -1);
    harness.step(10.0);  // the ending video
    ASSERT_TRUE(host->GameOverPanel()->IsOpen());
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    Save_Load::WaitForDisk();

    // A new process on the files as they stood.
    Game::current.reset();
    Save_Load::savedGame.clear();
    Save_Load::savedCheckpoint.clear();
    Save_Load::Load();
    ASSERT_TRUE(Save_Load::savedGame.at(0).ply_cur_plystate.isplaying) << "the title offers Continue";
    EXPECT_EQ(Save_Load::savedGame.at(0).ply_cur_plystate.current_branch_no, 11);
    Save_Load::savedGame.clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    harness.stepFrames(1);
    host = GamePlay_Manager::Share();
    ASSERT_NE(host, nullptr);
    harness.step(10.0);
    GameOverEndMessagePanel* panel = host->GameOverPanel();
    ASSERT_TRUE(panel->IsOpen()) << "the game over again";

    MessageBox* box = MessageBox::Share();
    panel->ReBathe_Button->Press();
    box->MiddleButton_OnClick();  // diamonds
    box->RightButton_OnClick();
    ASSERT_TRUE(waitFor([this] { return !runner->busy() && !host->GameOverPanel()->IsOpen(); }));
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    EXPECT_EQ(sent(921), 1u);
    EXPECT_EQ(ServerDiamonds(), 15);
    EXPECT_TRUE(state().isplaying);
    EXPECT_TRUE(state().endState.empty());
    EXPECT_EQ(state().current_chatdata, checkpoint.current_chatdata) << "at the checkpoint";
}

// A diamond revival stopped before its reply was handled, whether the server charged it or never
// got it: the relaunch shows the game over, sends the kept token by itself and revives; five
// diamonds, once.
TEST_F(BranchEndScenario, ADiamondRevivalStoppedBeforeItsReplyRevivesOnRelaunchChargedOnce) {
    for (const bool charged : {true, false}) {
        SCOPED_TRACE(charged ? "charged before the stop" : "never reached the server");
        const std::int64_t diamonds = ServerDiamonds();
        Enter(11);
        Save_Load::SaveCheckpoint(false);
        const Player_Current_GameplayState checkpoint = state();
        story->HandlerSwitcher(static_cast<int>(Kind::Ending), "5", -1);
        harness.step(10.0);  // the ending video
        ASSERT_TRUE(host->GameOverPanel()->IsOpen());
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
        // What the diamonds' OK keeps before it sends.
        state().revivalToken = runner->NewToken();
        Save_Load::Save();
        if (charged) {
            ASSERT_EQ(run([&] {
                          auto revival = runner->_ConnectServer_DiamondRevival();
                          revival->setToken(state().revivalToken);
                          return StepList{revival};
                      }),
                      std::optional<bool>(true));
        }
        Save_Load::WaitForDisk();

        // A new process on the files as they stood.
        Game::current.reset();
        Save_Load::savedGame.clear();
        Save_Load::savedCheckpoint.clear();
        Save_Load::Load();
        Save_Load::savedGame.clear();
        const std::size_t before = sent(921);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
        harness.stepFrames(1);
        host = GamePlay_Manager::Share();
        ASSERT_NE(host, nullptr);
        story = GamePlay_StorySceneHandler::Share();
        harness.step(10.0);
        ASSERT_TRUE(waitFor([this] { return !runner->busy() && !host->GameOverPanel()->IsOpen(); }))
            << "revived without a tap";
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
        EXPECT_EQ(sent(921), before + 1);
        EXPECT_EQ(ServerDiamonds(), diamonds - GameOverEndMessagePanel::kRevivalDiamonds);
        EXPECT_EQ(Server("SELECT count(*) FROM ledger WHERE request = 921 AND player_id = ?"),
                  charged ? 1 : 2)
            << "one charge for this revival";
        EXPECT_TRUE(state().revivalToken.empty());
        EXPECT_EQ(state().current_chatdata, checkpoint.current_chatdata) << "at the checkpoint";
    }
}

// Voice bought in play, stopped after the server charged the key and before the reply was handled:
// the restore sends the kept token again, the first reply turns the voice on, one key is charged.
TEST_F(BranchEndScenario, VoiceBoughtBeforeAStopIsTurnedOnByTheRestoreChargedOnce) {
    Enter(11);
    state().voiceMode = false;
    state().voicePurchaseToken = runner->NewToken();
    Save_Load::Save();
    ASSERT_EQ(run([&] {
                  auto voice = runner->_ConnectServer_EnablingVoiceInGame();
                  voice->setToken(state().voicePurchaseToken);
                  return StepList{voice};
              }),
              std::optional<bool>(true));
    const std::int64_t keys = ServerKeys();
    Save_Load::WaitForDisk();

    Game::current.reset();
    Save_Load::savedGame.clear();
    Save_Load::Load();
    Save_Load::savedGame.clear();
    const std::size_t before = sent(923);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    harness.stepFrames(1);
    ASSERT_TRUE(waitFor([this] { return !runner->busy() && state().voiceMode; }));
    EXPECT_EQ(sent(923), before + 1) << "the kept token sent again";
    EXPECT_EQ(ServerKeys(), keys) << "no second charge";
    EXPECT_EQ(Server("SELECT count(*) FROM ledger WHERE request = 923 AND player_id = ?"), 1);
    EXPECT_TRUE(state().voicePurchaseToken.empty());
}

}  // namespace
