// Branch 12's chapter end against the real game server, logged in as the title would: the
// chapter-end panel names chapter 2 and sells branch 21 for its keys, once, also through the shop
// when the keys are short, and also when the game was stopped after the server took the change.
// Branch 21's end closes the story: its video, the return label, the side-story chooser.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "autoplay/BranchChoice.h"
#include "autoplay/ShopBuying.h"
#include "engine/SceneManager.h"
#include "engine/media/Animator.h"
#include "engine/media/VideoPlayer.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Game.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/Save_Load.h"
#include "foundation/StringExtension.h"
#include "foundation/TextLocalization.h"
#include "gameplay/BranchPriceText.h"
#include "gameplay/ChapterEndPanel.h"
#include "gameplay/GamePlay_Manager.h"
#include "progression/Season2_ShopPanel.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/scene/GamePlayScene.h"
#include "tests/support/InputDriver.h"
#include "tests/support/OutsideStandIn.h"
#include "tests/support/ServerLinkFixture.h"
#include "title/VideoPlayer_Texture.h"

namespace {

// Expected texts come from the same key lookup in the language set at the end of Start, so the
// tests compare against the text table and hold no wording of their own.
std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

// A test calls Start, which prepares the account, then ReachTheEnd, which enters the branch and
// fires its end trigger. Only after that are host, story and panel set, and only then can
// AskThePrice be used. Checks on money go to the server's tables through Server, ServerKeys and
// KeysCharged, so they do not depend on what the client believes.
class ChapterEndScenario : public scenario::ServerLinkFixture {
protected:
    // `keys`: the new account's keys besides its free one. Branch 12 is free here, so the account
    // starts at chapter 1's end with what it was given.
    void Start(int keys, bool twentyOneUnlocked = false) {
        // Both hooks are assigned before start(false), so they are in place when it runs. Pricing
        // branch 12 at 0 keeps the key arithmetic simple: Start(5) leaves 5 keys and the free one,
        // 6 in all, although branch 12 is unlocked below.
        editRules = [keys](nlohmann::json& rules) {
            rules["new_account"]["keys"] = keys;
            for (auto& branch : rules["stories"][0]["branches"])
                if (branch["id"] == 12) branch["unlock_keys"] = 0;
        };
        adjustServer = [](server::Settings& s) { support::UseShippedOutsideKeys(s); };
        start(false);
        // The scripted store gets the shipped store key because the server was set to the shipped
        // outside keys above; the two sides have to agree for a purchase to go through.
        store = engine::Services::installDouble<engine::ScriptedStoreProducts>();
        store->key = support::ShippedStoreSecretKey();
        // The fixture keeps its own reference to the analytics object handed to the services,
        // which is how Events can count what the game reported.
        analytics = std::make_shared<engine::ScriptedAnalytics>();
        engine::Services::setAnalytics(analytics);
        // The player is static state shared by the tests of one process, so it is emptied before
        // the login fills it.
        Common_Valuable::player() = Player{};
        ASSERT_EQ(run([this] { return login(); }), true);
        ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_UnlocknewChapter(1, 12, false)}; }),
                  true);
        // This is a real, paid unlock: its 3 keys come out of the balance, so Start(5, true)
        // leaves 3 of the 6.
        if (twentyOneUnlocked) {
            ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_UnlocknewChapter(1, 21, false)}; }),
                      true);
        }
        // The record is fetched after the unlocks, so that the client's copy includes them.
        ASSERT_EQ(run([this] { return storyRecord(); }), true);
        playInEnglish();
    }

    // The three pointers belong to the scene that was just entered. Once another scene is loaded
    // they have to be fetched again before use.
    void Enter(int branch) {
        host = enterBranch(branch);
        ASSERT_NE(host, nullptr);
        story = GamePlay_StorySceneHandler::Share();
        panel = host->ChapterEnd();
        ASSERT_NE(panel, nullptr);
    }

    // A frame of the game; while a request is out the server gets a moment to answer.
    void Frame() {
        // The watch runs after each frame, so it can catch a state that lasts for a single frame.
        // The sleep matters because frames are stepped without waiting for real time: 6000 busy
        // frames give the server at least 6 seconds, while idle ones cost almost nothing.
        harness.stepFrames(1);
        if (watch) watch();
        if (runner->busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The condition is tested before each frame and once more after the last, so one that already
    // holds steps no frame and one met on the final frame still counts.
    bool Until(const std::function<bool()>& done, int frames = 6000) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // The branch's chapter end as its story record `trigger` has it, up to the panel (or `until`).
    void ReachTheEnd(int branch, int trigger, std::function<bool()> until = {}) {
        Enter(branch);
        // The requests sent on entering the branch must be finished before the trigger is handled.
        ASSERT_TRUE(Until([this] { return !runner->busy(); }));
        ASSERT_TRUE(story->HandleTrigger_ByChat(trigger));
        // An open panel alone is not enough: a request may still be out, and the tests press
        // buttons straight after this returns.
        if (!until) until = [this] { return panel->IsOpen() && !runner->busy(); };
        ASSERT_TRUE(Until(until)) << "the chapter end did not get there";
    }

    // Gives null for a closed box as well as a missing one, so a test checks the result before
    // reading from it.
    MessageBox* Box() const {
        MessageBox* box = MessageBox::Share();
        return box && box->IsOpen() ? box : nullptr;
    }
    // The next button and, for a voiced branch, "without voice": the price box's text.
    std::string AskThePrice() {
        panel->NextChapter_Button->Press();
        MessageBox* box = Box();
        if (!box) return {};
        // The first box may already be the price. Only the two mode questions, for unlocking and
        // for replaying, need the middle button, and the box is looked up again afterwards because
        // the answer changes what is shown.
        if (box->MessageBox_Message->text == Text("BranchPanel_UnlockBranchModeChoose") ||
            box->MessageBox_Message->text == Text("BranchPanel_ReplayBranchModeChoose"))
            box->MiddleButton_OnClick();
        box = Box();
        return box ? box->MessageBox_Message->text : std::string();
    }
    // The branch id alone changes too early to mean success. The start counts once no request is
    // out, the game is playing, the pending paid change has been cleared from the state and the
    // current branch number is 21.
    bool TwentyOneStarted() {
        const auto& state = Common_Valuable::ply_cur_GPState();
        return !runner->busy() && Common_Valuable::choose_branch_id == 21 && state.isplaying &&
               state.paidBranchChange.empty() && state.current_branch_no == 21;
    }

    // The player condition is appended with AND, so the statement passed in must already have a
    // WHERE; a query with no condition of its own uses "WHERE 1".
    std::int64_t Server(const std::string& sql) { return scalar(sql + " AND player_id = " + me()); }
    std::string me() const { return std::to_string(account->player_id); }
    std::int64_t ServerKeys() {
        return Server("SELECT free + paid FROM currencies WHERE kind = 'key'") +
               Server("SELECT amount FROM free_keys WHERE 1");
    }
    // Spending is stored as negative changes, so the sum is negated: a row of -1 and a row of -2
    // give 3. With no matching row coalesce makes it 0. The sum covers the account's whole history
    // for that request, including what Start sent.
    std::int64_t KeysCharged(int request) {
        return Server(
            "SELECT -coalesce(sum(free_change + paid_change), 0) FROM ledger WHERE currency IN ('key', "
            "'free_key') "
            "AND request = " +
            std::to_string(request));
    }
    std::size_t Events(std::string_view name) const {
        const auto names = analytics->eventNames();
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
    }

    GamePlay_Manager* host = nullptr;
    GamePlay_StorySceneHandler* story = nullptr;
    ChapterEndPanel* panel = nullptr;
    std::shared_ptr<engine::ScriptedStoreProducts> store;
    std::shared_ptr<engine::ScriptedAnalytics> analytics;
    // Called by Frame while set. A test that captures its locals by reference must clear it before
    // they go out of scope.
    std::function<void()> watch;
};

TEST_F(ChapterEndScenario, TwelvesEndNamesChapterTwoAndSellsBranchTwentyOneForItsKeysOnce) {
    Start(5);
    ReachTheEnd(12, 1299);
    EXPECT_EQ(Events("S1C1Clear"), 1u);
    EXPECT_EQ(panel->nextTitleText->text, Text("Title_S1C2"));
    EXPECT_EQ(panel->nextDescriptionText->text, StringExtension::HashLineBreaks(Text("Description_S1C2")));
    EXPECT_EQ(panel->nextDescriptionText->text.find('#'), std::string::npos) << "a \"#\" is a line break";
    EXPECT_EQ(panel->fixedText->text, Text("ChapterEndPanel_FixedText"));
    auto* view = GamePlay_SceneChange_Manager::Share()->current_GamePlayScene.get();
    ASSERT_NE(view, nullptr);
    // The size is asserted first because the next line indexes the list at 2.
    ASSERT_GE(panel->transitionBackgrounds.size(), 3u);
    EXPECT_EQ(view->BackGround->sprite, panel->transitionBackgrounds[2]) << "chapter 2's picture";

    // Both values are taken before the first click, so the later checks measure only what this
    // purchase did.
    const std::int64_t keys = ServerKeys();
    const std::size_t before = sentCount();
    // Through the real input road: nothing on top of the panel's buttons.
    support::InputDriver input(harness);
    // The order counts: confirming moves the panel's animation to the state where the next button
    // is offered.
    EXPECT_TRUE(input.click("Canvas/ChapterEndPanel/NextChapterBlock/ConfirmEnd_Button"));
    EXPECT_EQ(panel->anim->GetCurrentAnimatorStateInfo().name, "NextChapter");
    ASSERT_TRUE(input.click("Canvas/ChapterEndPanel/NextChapterBlock/NextChapter_Button"));
    ASSERT_NE(Box(), nullptr);
    // Branch 21 has no voiced version: its plain price at once.
    const std::string price = Box()->MessageBox_Message->text;
    // The 3 is the price and `keys` is what the account owns; the last argument tells whether a
    // free key is among them.
    EXPECT_EQ(price, BranchPriceText::Message(true, false, false, 3, static_cast<int>(keys),
                                              Server("SELECT amount FROM free_keys WHERE 1") > 0));
    ASSERT_EQ(Box()->currentMessageType, MessageBoxType::OKCancel) << price;
    Box()->RightButton_OnClick();  // OK
    ASSERT_TRUE(Until([this] { return TwentyOneStarted(); }));
    // Only requests after `before` are counted, which leaves out the unlocks sent by Start.
    const std::vector<int> sent = sentFrom(before);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 901), 1);
    EXPECT_EQ(ServerKeys(), keys - 3) << "the price without voice";
    // Branch 12's unlock in Start used the same request but cost 0, so the total is branch 21's 3
    // alone.
    EXPECT_EQ(KeysCharged(901), 3) << "one ledger row's worth";
    EXPECT_EQ(Server("SELECT count(*) FROM branch_unlocks WHERE branch_id = 21"), 1);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_FALSE(Common_Valuable::ply_cur_GPState().voiceMode);
}

TEST_F(ChapterEndScenario, ShortOfKeysTheShopSellsAPackAndThePanelAsksAgain) {
    Start(0);
    ReachTheEnd(12, 1299);
    const std::string price = AskThePrice();
    // Three buttons instead of OK and Cancel mark the case of too few keys; the right one then
    // leads to the shop, not to the payment.
    ASSERT_EQ(Box()->currentMessageType, MessageBoxType::ThreeButton) << price;
    Box()->RightButton_OnClick();  // the shop
    auto* shop = dynamic_cast<Season2_ShopPanel*>(host->S2_ShopPanel.get());
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(Until([&] { return shop->IsOpen() && !runner->busy(); }));
    shop->KeyListButton->Press();
    harness.stepFrames(1);
    // The price is 3 and the account has only its free key, so the pack must cover the missing 2.
    const auto pack = ShopBuying::SmallestCovering(ShopBuying::KeyPacks(*shop), 2);
    ASSERT_TRUE(pack);
    const int owned = PlayerData::Share()->Get_All_Available_Key();
    pack->row->itembutton->Press();
    ASSERT_TRUE(
        Until([&] { return PlayerData::Share()->Get_All_Available_Key() > owned && !runner->busy(); }));
    // Counted just before leaving the shop, so that exactly one more event shows the panel being
    // shown anew.
    const std::size_t shown = Events("S1C1Clear");
    shop->ExitButton->Press();
    harness.stepFrames(1);
    ASSERT_TRUE(panel->IsOpen()) << "back at the chapter end";
    EXPECT_EQ(Events("S1C1Clear"), shown + 1) << "its Show ran again";
    EXPECT_TRUE(panel->nextChapterBlock->activeSelf());

    // Read again after the purchase, so the check holds whatever size of pack was bought.
    const std::int64_t keys = ServerKeys();
    AskThePrice();
    ASSERT_EQ(Box()->currentMessageType, MessageBoxType::OKCancel);
    Box()->RightButton_OnClick();
    ASSERT_TRUE(Until([this] { return TwentyOneStarted(); }));
    EXPECT_EQ(ServerKeys(), keys - 3);
    EXPECT_EQ(KeysCharged(901), 3);
}

// Stopped after the server took the change and before its reply was handled: the files hold the
// change with its token; the relaunch sends it again, gets the first reply, and starts the branch.
class StoppedChapterEndScenario : public ChapterEndScenario, public testing::WithParamInterface<bool> {};

TEST_P(StoppedChapterEndScenario, AChangeStoppedBeforeItsReplyIsCompletedOnRestoreAndChargedOnce) {
    const bool replay = GetParam();
    // Unlock and replay are separate requests. In the replay case Start already paid for an
    // unlock, and counting request 915 alone keeps those 3 keys out of the sum.
    const int request = replay ? 915 : 901;
    Start(5, replay);
    ReachTheEnd(12, 1299);
    std::optional<Game> stopped;
    // On the first frame with a pending paid change, the save is read back from the files and
    // copied. Later frames return early, so the copy keeps the moment before the change was
    // settled. The list is emptied before loading, so entry 0 can only come from the files.
    watch = [&] {
        if (stopped || Common_Valuable::ply_cur_GPState().paidBranchChange.empty()) return;
        Save_Load::savedGame.clear();
        Save_Load::Load();
        stopped = Save_Load::savedGame.at(0);
    };
    AskThePrice();
    ASSERT_NE(Box(), nullptr);
    const std::int64_t keys = ServerKeys();
    Box()->RightButton_OnClick();
    // The first run is allowed to finish, so the server has really charged; the stop exists only
    // in the saved copy.
    ASSERT_TRUE(Until([&] { return stopped && !runner->busy(); }));
    watch = nullptr;
    EXPECT_EQ(stopped->ply_cur_plystate.paidBranchChange, replay ? "replay" : "unlock");
    EXPECT_TRUE(stopped->ply_cur_plystate.paidBranchChangeAtChapterEnd);
    EXPECT_FALSE(stopped->ply_cur_plystate.paidBranchChangeToken.empty());
    const std::int64_t charged = KeysCharged(request);
    EXPECT_EQ(charged, replay ? 1 : 3);

    // A new process on the files as they stood.
    Game::current = *stopped;
    Save_Load::Save();
    Game::current.reset();
    Save_Load::savedGame.clear();
    const std::size_t before = sentCount();
    std::string error;
    ASSERT_TRUE(BranchChoice::Choose(21, error)) << error;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    harness.stepFrames(1);
    // The scene was loaded again, so the earlier host no longer applies.
    host = GamePlay_Manager::Share();
    ASSERT_TRUE(Until([this] { return TwentyOneStarted(); }));
    const std::vector<int> sent = sentFrom(before);
    // The relaunch must send the change once more, while the ledger sum below stays as it was: the
    // repeated token gets the first reply without a second charge.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), request), 1);
    // The streamed part is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages.front();
    EXPECT_EQ(KeysCharged(request), charged) << "charged once";
    EXPECT_EQ(ServerKeys(), keys - charged);
}

// The suite runs with false for the unlock and true for the replay; the names keep the two apart
// in the test output.
INSTANTIATE_TEST_SUITE_P(UnlockOrReplay, StoppedChapterEndScenario, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Replay" : "Unlock";
                         });

TEST_F(ChapterEndScenario, TwentyOnesEndClosesTheStoryWithItsVideoAndOpensTheSideStories) {
    Start(5, true);
    // Waiting for the panel would run past the video, so this stops as soon as the video's panel
    // opens and its clip can be checked.
    ReachTheEnd(21, 2199, [this] { return host->VideotexturePanel->IsOpen(); });
    EXPECT_TRUE(story->isLastBranchOfStory) << "the record's content marks the story's last branch";
    ASSERT_NE(host->videoPlayer->clip, nullptr);
    EXPECT_EQ(host->videoPlayer->clip, Common_Resources::Get_Video(9));
    // The limit is raised from 6000 to 20000 frames because the whole video has to play before the
    // panel opens.
    ASSERT_TRUE(Until([this] { return panel->IsOpen() && !runner->busy(); }, 20000)) << "after video 9";
    // The `true` makes the search include inactive children, so the label is found even while
    // hidden.
    EXPECT_EQ(panel->NextChapter_Button->gameObject()->GetComponentInChildren<TextLocalization>(true)->key,
              "S1_End_ReturnButtonText");
    EXPECT_EQ(panel->fixedText->text, "");
    EXPECT_EQ(Events("S1C2Clear"), 1u);
    auto* view = GamePlay_SceneChange_Manager::Share()->current_GamePlayScene.get();
    EXPECT_EQ(view->BackGround->sprite, panel->transitionBackgrounds[0]);

    const std::size_t before = sentCount();
    // At the story's end the same button asks no price. The flag and the panel are checked without
    // stepping a frame, so both must change within the press itself.
    panel->NextChapter_Button->Press();
    EXPECT_FALSE(story->isLastBranchOfStory);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    auto* sideStories = dynamic_cast<SideStoryPanelOps*>(host->SideStory_Panel.get());
    ASSERT_NE(sideStories, nullptr);
    EXPECT_EQ(sideStories->closeType, 1);
    ASSERT_TRUE(Until([this] { return !runner->busy(); }));
    EXPECT_LT(before, sentCount()) << "the side-story records were asked for";
    EXPECT_TRUE(host->SideStory_Panel->IsOpen());
}

}  // namespace
