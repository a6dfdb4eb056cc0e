// The older reward and roulette panels, which no screen of the game opens: a fixture places an
// opener for each, in the title scene and beside the gameplay host, against the real game server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>

#include "autoplay/RewardPanelsHand.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/services/RewardedVideoAds.h"
#include "engine/services/Services.h"
#include "foundation/PlayerData.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "gameplay/GamePlay_Manager.h"
#include "net/runner/PendingRewards.h"
#include "progression/ActiveSceneManager.h"
#include "progression/RewardPanel.h"
#include "progression/RoulettePanel.h"
#include "tests/support/DroppingRelay.h"
#include "tests/support/TitleFixture.h"

// Opens its panel as the current one of the manager in charge, returning to what was current.
class LegacyPanelOpener : public engine::Behaviour {
public:
    engine::Ref<UGUI_Panel_UI_Control> panel;
    engine::Ref<engine::Button> button;
    void Start() override {
        // The listener holds a Ref, not a bare pointer, so it can tell when the opener or its
        // panel is gone and then does nothing.
        engine::Ref<LegacyPanelOpener> self(this);
        if (button)
            button->onClick.AddListener([self] {
                if (!self || !self->panel) return;
                // The panel on top has to be read before SetCurrentUI replaces it. It is then
                // recorded as the previous one, which is what the tests expect to be current again
                // after a plain Back.
                UGUI_Panel_UI_Control* before = ActiveSceneManager::currentUI();
                ActiveSceneManager::SetCurrentUI(self->panel.get());
                ActiveSceneManager::SetPreviousUI(before);
                self->panel->Open();
            });
    }
    void reflect(engine::Reflector& r) override {
        r("panel", panel);
        r("button", button);
    }
};
ENGINE_REGISTER_COMPONENT(LegacyPanelOpener);

namespace {

using scenario::TitleFixture;

// The condition is evaluated again and again until it holds, so it must have no side effects.
// ASSERT_TRUE leaves only the enclosing function, which must return void.
#define WAIT_FOR(cond) ASSERT_TRUE(waitFor([&] { return static_cast<bool>(cond); })) << #cond

constexpr const char* kRoot = "LegacyRewards";

// true: in the title scene; false: beside the gameplay host.
class LegacyRewards : public TitleFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Both branches must leave `canvas` and `previous` set: the openers are placed under the
    // first, and the second is what the tests expect to return to. `host` and `unlockPanel` stay
    // null in the title scene.
    void SetUp() override {
        TitleFixture::SetUp();
        engine::Services::setAds(ads);
        // A fixed seed makes draws from engine::Random repeat from run to run. The diamond test
        // relies on this to see every amount within twelve videos.
        engine::Random::InitState(20270115);
        returningDevice();
        engine::GameObject* canvas = nullptr;
        if (GetParam()) {
            Common_Valuable::logined = true;
            openTitle();
            // Waiting for the runner to be idle keeps the start-up requests out of the lists that
            // the tests compare exactly.
            WAIT_FOR(menuShown() && !runner->busy());
            canvas = engine::GameObject::Find("Canvas");
            previous = title->MainTitle_Panel.get();
        } else {
            // Comparing with an optional holding true fails both for a login that was refused and
            // for one that gave no result.
            ASSERT_EQ(run([this] { return login(); }), std::optional<bool>(true));
            Common_Valuable::inTitleScene = false;
            // Known side stories: the host's start asks nothing of its own.
            ASSERT_TRUE(Common_Valuable::ParseSideStoryState(Story::StoryOne, "1;1;0;0"));
            buildBoxes();
            canvas = engine::GameObject::Find("Canvas");
            host = engine::GameObject::Create("GamePlay")->AddComponent<GamePlay_Manager>();
            engine::GameObject::Create("Ads")->AddComponent<Customer_Ads_Manager>();
            previous = engine::GameObject::Create("Hud")->AddComponent<UGUI_Panel_UI_Control>();
            // Gives the gameplay side a current panel, so that an opener has something to come
            // back to, as MainTitle_Panel serves in the title scene.
            host->SetCurrentUI(previous);
            unlockPanel = engine::GameObject::Create("Unlock")->AddComponent<UGUI_Panel_UI_Control>();
            host->Unlockchapterchoosepanel = unlockPanel;
        }
        ASSERT_NE(canvas, nullptr);
        const auto fixture = engine::Template::LoadFile(
            support::EngineHarness::testData("scenarios/data/LegacyRewards/Openers.json").string());
        ASSERT_TRUE(fixture);
        // The instance is renamed so that its controls can be found under a known path, whatever
        // name the template carries.
        engine::Instantiate(*fixture, canvas)->name = kRoot;
        // A frame passes so that the openers' Start can hook up their buttons before a test
        // presses them.
        harness.stepFrames(1);
        reward = engine::FindObjectOfType<RewardPanel>(true);
        roulette = engine::FindObjectOfType<RoulettePanel>(true);
        ASSERT_TRUE(reward && roulette);
        // With the canvas named "Canvas" this is "Canvas/LegacyRewards/", so
        // press("OpenRewardPanel") taps "Canvas/LegacyRewards/OpenRewardPanel".
        path = canvas->name + "/" + kRoot + "/";
    }
    void TearDown() override {
        // The flag is static and the gameplay variant cleared it, so it is put back for whichever
        // test runs next in this process.
        Common_Valuable::inTitleScene = true;
        TitleFixture::TearDown();
    }

    // Returns the numbers of the requests sent because of `act`, in order. The three frames give
    // the action time to start its requests; without them the runner could still look idle and the
    // wait would end too early. The wait uses EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    std::vector<int> sentBy(const std::function<void()>& act) {
        const std::size_t before = sentCount();
        act();
        harness.stepFrames(3);
        EXPECT_TRUE(waitFor([this] { return !runner->busy(); }));
        return sentFrom(before);
    }
    void press(std::string_view control) { tap(path + std::string(control)); }
    // Asks the server for the player's information before reading the total, so it sends a request
    // itself. Call it before taking a sentCount() baseline, or that request turns up in the
    // compared list.
    int diamonds() {
        run([this] { return StepList{runner->_ConnectServer_Get_PlayerInformation(-1)}; });
        return account->Get_Diamond_Total();
    }
    UGUI_Panel_UI_Control* currentPanel() const { return ActiveSceneManager::currentUI(); }

    std::shared_ptr<engine::ScriptedRewardedVideoAds> ads =
        std::make_shared<engine::ScriptedRewardedVideoAds>();
    // Real replies are waited for frame by frame with a short pause, as waitFor does.
    RewardPanelsHand hand{[this] {
                              harness.stepFrames(1);
                              std::this_thread::sleep_for(std::chrono::milliseconds(1));
                          },
                          20000};
    GamePlay_Manager* host = nullptr;
    UGUI_Panel_UI_Control* previous = nullptr;
    // Where the roulette returns in play after a win.
    UGUI_Panel_UI_Control* unlockPanel = nullptr;
    RewardPanel* reward = nullptr;
    RoulettePanel* roulette = nullptr;
    std::string path;
};

INSTANTIATE_TEST_SUITE_P(BothScenes, LegacyRewards, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Title" : "GamePlay"; });

// The lists hold request numbers and are compared whole, so an extra, missing or reordered request
// fails the test. Each video must add exactly one key, giving keys + 3 after the third.
TEST_P(LegacyRewards, TheKeyButtonGrantsAKeyPerVideoUpToTheDaysCountThenSaysTheLimit) {
    EXPECT_EQ(sentBy([&] { press("OpenRewardPanel"); }), (std::vector<int>{1600, 1604}));
    ASSERT_TRUE(reward->IsOpen());
    EXPECT_EQ(currentPanel(), reward);
    EXPECT_EQ(Common_Valuable::keyDailyDrawRemains, 3);
    const int keys = account->Get_Key_Total();
    for (int video = 1; video <= 3; ++video) {
        SCOPED_TRACE(video);
        EXPECT_EQ(sentBy([&] { EXPECT_TRUE(hand.Key(*reward)); }), (std::vector<int>{1606, 1605, 707, 1600}));
        EXPECT_EQ(account->Get_Key_Total(), keys + video);
        EXPECT_TRUE(reward->bgBlocker->activeSelf());
        reward->FinishButton_OnClick();
        EXPECT_TRUE(reward->IsOpen()) << "back does nothing while the blocker shows";
        // The blocker has to run out before the next round, since the panel ignores its back
        // button until then.
        harness.step(RewardPanel::kBlockerTime);
        EXPECT_FALSE(reward->bgBlocker->activeSelf());
    }
    EXPECT_EQ(ads->shows, (std::vector<std::optional<std::string>>(3, std::string("luckydraw"))));
    EXPECT_TRUE(hand.Back(*reward));
    EXPECT_FALSE(reward->IsOpen());
    EXPECT_EQ(currentPanel(), previous);
    // Reopened, the day's key videos read 0.
    EXPECT_EQ(sentBy([&] { press("OpenRewardPanel"); }), (std::vector<int>{1600, 1604}));
    // The button is pressed directly instead of through the hand, because no video is expected: no
    // request goes out, the limit box appears and the count of shown videos stays at 3.
    EXPECT_TRUE(sentBy([&] { press("RewardPanel/KeyButton"); }).empty());
    EXPECT_EQ(boxText(), text("DailyKeyReward_LimitReached"));
    EXPECT_EQ(ads->shows.size(), 3u) << "no video at the limit";
}

// Two videos watched, the replies of their rewards all lost (as a game stopped before it heard back):
// each reward stays kept, and the next start sends each once more, granted once each.
TEST_P(LegacyRewards, AWatchedVideosRewardCutOffIsKeptAndGrantedOnceAtTheNextStart) {
    press("OpenRewardPanel");
    WAIT_FOR(!runner->busy());
    // Reads the balance from the server's database, since the client's own totals cannot be
    // trusted to be current while replies are being lost. Free and paid amounts are added
    // together; -1 means the player has no row of that kind.
    auto held = [this](const char* kind) {
        auto lease = server_->database().acquire();
        auto query = lease->prepare(std::string("SELECT free + paid FROM currencies WHERE kind = '") + kind +
                                    "' AND player_id = ?");
        query.bind(1, account->player_id);
        return query.step() ? query.integer(0) : -1;
    };
    const std::int64_t keys = held("key"), diamonds = held("diamond");
    {
        scenario::DroppingRelay relay(server_->port(), {1, 2, 3, 4, 5, 6});
        api->_CurrentPort = relay.port();
        // The key comes first and the diamond second, which fixes the order of the kept entries
        // checked below: 1606, then 1603.
        for (bool key : {true, false}) {
            EXPECT_TRUE(key ? hand.Key(*reward) : hand.Diamond(*reward));
            WAIT_FOR(!runner->busy());
            if (MessageBox* box = shownBox()) box->Close();  // the give-up box
            harness.step(RewardPanel::kBlockerTime);
        }
        // The port is set back before the relay goes out of scope at the end of this block, so no
        // later request is aimed at a relay that has gone.
        api->_CurrentPort = server_->port();
    }
    const auto kept = PendingRewards::Kept();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].request, 1606);
    EXPECT_EQ(kept[1].request, 1603);
    // The grant went through although the game never heard of it. The resend below must therefore
    // be recognised by the server, or the balance would reach keys + 2.
    EXPECT_EQ(held("key"), keys + 1) << "the server granted the first sending";

    PendingRewards::Reset();  // a new process
    const std::size_t from = sentCount();
    PendingRewards::SendKept(false, nullptr);
    WAIT_FOR(PendingRewards::Kept().empty() && !runner->busy());
    const std::vector<int> resent = sentFrom(from);
    // Only the two reward requests are counted, because others may be sent along with them.
    EXPECT_EQ(std::count(resent.begin(), resent.end(), 1606), 1);
    EXPECT_EQ(std::count(resent.begin(), resent.end(), 1603), 1);
    EXPECT_EQ(held("key"), keys + 1) << "granted once";
    // The drawn amount is not fixed here, so the test asks only for an increase. The exact balance
    // is then noted, to show that yet another start leaves it alone.
    EXPECT_GT(held("diamond"), diamonds);
    const std::int64_t won = held("diamond");
    PendingRewards::Reset();
    PendingRewards::SendKept(false, nullptr);
    harness.stepFrames(3);
    EXPECT_EQ(held("diamond"), won);
    EXPECT_EQ(sentCount(), from + resent.size()) << "nothing left to send";
}

TEST_P(LegacyRewards, TheDiamondButtonGrantsWhatItDrewOneToThree) {
    press("OpenRewardPanel");
    WAIT_FOR(!runner->busy());
    std::map<int, int> seen;
    int before = diamonds();
    for (int video = 0; video < 12; ++video) {
        SCOPED_TRACE(video);
        // Once the day's draws are used up, the clock moves on by 24 * 3600 = 86400 seconds and
        // the panel is closed and reopened, so that it reads the new day's count. Without this the
        // later videos would meet the limit.
        if (Common_Valuable::luckyDrawDailyRemains == 0) {
            clock_.advance(24 * 3600);
            reward->FinishButton_OnClick();
            press("OpenRewardPanel");
            WAIT_FOR(!runner->busy());
        }
        EXPECT_EQ(sentBy([&] { EXPECT_TRUE(hand.Diamond(*reward)); }),
                  (std::vector<int>{1603, 1601, 707, 1600}));
        // The amount the panel drew is compared with the change in the account's total, so a grant
        // that differs from the drawn amount fails even when it lies between 1 and 3.
        const int drawn = reward->diamondRewardAmount;
        EXPECT_TRUE(drawn >= 1 && drawn <= 3) << drawn;
        EXPECT_EQ(account->Get_Diamond_Total(), before + drawn) << "the grant is what was drawn";
        before = account->Get_Diamond_Total();
        ++seen[drawn];
        harness.step(RewardPanel::kBlockerTime);
    }
    // Each amount was checked to be 1, 2 or 3, so three distinct keys mean that all of them came
    // up.
    EXPECT_EQ(seen.size(), 3u) << "every amount comes up";
    EXPECT_EQ(shownBox(), nullptr) << boxText();
}

TEST_P(LegacyRewards, TheWheelSpinsOncePerVideoReportsItsWinOnceAndShowsTheStackOnLeaving) {
    EXPECT_EQ(sentBy([&] { press("OpenRoulettePanel"); }), std::vector<int>{1600});
    ASSERT_TRUE(roulette->IsOpen());
    EXPECT_EQ(roulette->CurrentAmount, 3) << "the day's draws";
    EXPECT_EQ(roulette->CurrentAmountText->text, "3");
    EXPECT_FALSE(roulette->textDraw->activeSelf());

    // Without the spin label the button asks for a video, and only that.
    EXPECT_TRUE(sentBy([&] { press("RoulettePanel/ConfirmButton"); }).empty());
    EXPECT_EQ(ads->shows.size(), 1u);
    EXPECT_TRUE(roulette->textDraw->activeSelf());
    EXPECT_FALSE(roulette->isStarted);

    const int before = diamonds();
    const std::size_t from = sentCount();
    press("RoulettePanel/ConfirmButton");
    ASSERT_TRUE(roulette->isStarted);
    EXPECT_EQ(roulette->CurrentAmount, 2);
    // Frames that jump far: the one past 1400 degrees reports, once.
    harness.frameTime = 1.5f;
    harness.stepFrames(1);
    EXPECT_FALSE(roulette->ConfirmButton->interactable);
    EXPECT_FALSE(roulette->ExitButton->interactable);
    harness.stepFrames(3);
    // The normal frame time returns before anything else is waited for. The 1.9 s and 0.2 s steps
    // further down need short frames to fall on either side of the two seconds.
    harness.frameTime = 1.0f / 60.0f;
    WAIT_FOR(!runner->busy());
    EXPECT_EQ(sentFrom(from), (std::vector<int>{1603, 1601, 707, 1600}));
    EXPECT_FALSE(roulette->isStarted);
    // The angle still contains the extra turns, so they are subtracted before it is compared with
    // the sector's limits. The wheel must rest on finalAngle itself, hence the exact comparison.
    const float angle = roulette->Roulette->transform()->localEulerAngles().z;
    EXPECT_EQ(angle, roulette->finalAngle);
    // Draw ids start at 1 and the list at 0, so id 1 is allItems[0].
    const RoulettePanel::WrapItem& won =
        roulette->allItems[static_cast<std::size_t>(roulette->currentDrawID - 1)];
    EXPECT_GE(angle - RoulettePanel::kExtraTurns, won.MinAngle);
    EXPECT_LE(angle - RoulettePanel::kExtraTurns, won.MaxAngle);
    // The next spin starts from the angle without its full turns: a stop at 1470 degrees, for
    // example, would leave 1470 - 4 * 360 = 30.
    EXPECT_NEAR(roulette->startAngle, std::fmod(angle, 360.0f), 1e-3);
    EXPECT_FALSE(roulette->textDraw->activeSelf()) << "the next spin needs a video";
    EXPECT_TRUE(roulette->ConfirmButton->interactable);
    const int won_diamonds = RoulettePanel::DiamondsOf(roulette->currentDrawID);
    EXPECT_EQ(account->Get_Diamond_Total(), before + won_diamonds);
    EXPECT_EQ(roulette->stackDiamondNum, won_diamonds);

    // Leaving after a win: the stack for 2 s, the currencies read again, then back.
    press("RoulettePanel/ExitButton");
    EXPECT_TRUE(roulette->showRewardBox->activeSelf());
    EXPECT_TRUE(roulette->rewardDiamondDisplayObject->activeSelf());
    EXPECT_FALSE(roulette->rewardKeyDisplayObject->activeSelf());
    EXPECT_EQ(roulette->rewardDiamondAmountText->text, "x " + std::to_string(won_diamonds));
    EXPECT_FALSE(roulette->background->activeSelf());
    const std::size_t leaving = sentCount();
    // At 1.9 s the stack is still showing; the next 0.2 s bring the total to 2.1 s, past the two
    // seconds, and the panel closes.
    harness.step(1.9);
    EXPECT_TRUE(roulette->IsOpen());
    harness.step(0.2);
    WAIT_FOR(!runner->busy());
    EXPECT_EQ(sentFrom(leaving), std::vector<int>{707});
    EXPECT_FALSE(roulette->IsOpen());
    EXPECT_FALSE(roulette->showRewardBox->activeSelf());
    EXPECT_TRUE(roulette->background->activeSelf());
    EXPECT_EQ(roulette->rewardDiamondAmountText->text, "0");
    // After a win the way back depends on the scene: the title returns to the panel that was
    // current before, while gameplay goes to the host's unlock panel.
    EXPECT_EQ(currentPanel(), GetParam() ? previous : unlockPanel);
}

TEST_P(LegacyRewards, TheHandSpinsTwiceForTwoVideosAndLeavesWithBothWins) {
    press("OpenRoulettePanel");
    WAIT_FOR(!runner->busy());
    const int before = diamonds();
    const std::size_t from = sentCount();
    int won = 0;
    for (int spin = 0; spin < 2; ++spin) {
        ASSERT_TRUE(hand.Spin(*roulette));
        // The id is added up right after its spin, because the next one overwrites it.
        won += RoulettePanel::DiamondsOf(roulette->currentDrawID);
    }
    // Two spins give the same four requests twice over, and the day's three draws go down to one.
    EXPECT_EQ(sentFrom(from), (std::vector<int>{1603, 1601, 707, 1600, 1603, 1601, 707, 1600}));
    EXPECT_EQ(ads->shows.size(), 2u);
    EXPECT_EQ(roulette->CurrentAmount, 1);
    EXPECT_EQ(roulette->stackDiamondNum, won);
    ASSERT_TRUE(hand.Back(*roulette));
    EXPECT_FALSE(roulette->IsOpen());
    EXPECT_EQ(account->Get_Diamond_Total(), before + won);
}

TEST_P(LegacyRewards, WithNoSpinsLeftTheWheelShowsTheLimitAndOffersNoVideo) {
    // Uses up the day's three draws by asking the server directly, so the wheel opens at 0 with no
    // video shown and no win stacked.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_PlayerGetDailyDrawReward()}; }),
                  std::optional<bool>(true));
    press("OpenRoulettePanel");
    WAIT_FOR(!runner->busy());
    EXPECT_EQ(roulette->CurrentAmount, 0);
    EXPECT_TRUE(sentBy([&] { press("RoulettePanel/ConfirmButton"); }).empty());
    EXPECT_EQ(boxText(), text("TurnTablePanel_DrawLimitMessage"));
    EXPECT_TRUE(ads->shows.empty());
    shownBox()->EndShow();
    press("RoulettePanel/ExitButton");
    // No time passes between the press and this check, so the two-second display of winnings must
    // have been skipped. The way back is then the previous panel in both scenes.
    EXPECT_FALSE(roulette->IsOpen()) << "without a win it leaves at once";
    EXPECT_EQ(currentPanel(), previous);
}

// The sectors' draw and landing angles, by the seedable random source.
TEST(RouletteSectors, EachSectorComesUpWithItsWeightAndLandsWithinItsAngles) {
    support::EngineHarness harness;
    const auto source = engine::Template::Load("templates/rewards/RoulettePanel");
    ASSERT_TRUE(source);
    auto* panel = engine::Instantiate(*source)->GetComponent<RoulettePanel>();
    ASSERT_EQ(panel->allItems.size(), 6u);
    // With a fixed seed the shares below come out the same on every run, so the tolerance cannot
    // fail by chance on some of them.
    engine::Random::InitState(7);
    constexpr int kDraws = 60000;
    std::map<int, int> count;
    for (int i = 0; i < kDraws; ++i) ++count[panel->DrawSector().rewardID];
    for (const auto& item : panel->allItems) {
        SCOPED_TRACE(item.rewardID);
        // ItemRank is compared as a percentage. Over 60000 draws the standard deviation of a share
        // is at most about 0.2 points (for a 50 % sector), so 0.6 allows roughly three of them. A
        // sector that never came up counts as 0.
        EXPECT_NEAR(100.0 * count[item.rewardID] / kDraws, item.ItemRank, 0.6);
        EXPECT_LT(item.MinAngle, item.MaxAngle);
    }
    // The expected diamonds by id, from 1 to 6: ids 1, 3 and 5 give one, 2 and 4 give two, and 6
    // gives three.
    const int diamonds[] = {1, 2, 1, 2, 1, 3};
    for (int id = 1; id <= 6; ++id) EXPECT_EQ(RoulettePanel::DiamondsOf(id), diamonds[id - 1]);
}

}  // namespace
