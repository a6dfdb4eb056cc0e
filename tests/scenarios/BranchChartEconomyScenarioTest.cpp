// The branch chart's paid roads against the real server with rules of their own: a chapter with
// forks (a fixture chart) and unlimited replay after the main story's end.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "foundation/PlayerData.h"
#include "gameplay/BranchPriceText.h"
#include "gameplay/PendingBranchStart.h"
#include "progression/BranchObject.h"
#include "progression/BranchUnlockTipBox.h"
#include "progression/BranchesPanel.h"
#include "progression/ChapterChoose_UI.h"
#include "tests/support/ChartFixture.h"

namespace {

// Plays the branch chart through taps and box buttons, then checks each step on the device
// (widgets, boxes, the request numbers sent) and in the server's database (ledger rows, fork
// values). The fixtures set their rule edits in their constructors, before a test body can sign
// in. A test then goes to the menu, puts in the fork chart if it needs one, and opens chapter one.
// Request counts are taken just before an action, so that a later slice holds only what that
// action caused.
#define WAIT_FOR(cond) ASSERT_TRUE(waitFor([&] { return static_cast<bool>(cond); })) << #cond

using ChartEconomy = scenario::ChartFixture;

// Branch 12 with four forks: unlockable, not available, unlocked, cleared; a fork button of 11,
// which has no fork entry.
class ForkChart : public ChartEconomy {
protected:
    ForkChart() {
        editRules = [](nlohmann::json& rules) {
            // The order of the entries matters: entry n belongs to button Branch12_n. The last
            // digit of each is the status the test reads back, so 11, 20, 32, 43 give 1, 0, 2, 3.
            for (auto& b : rules["stories"][0]["branches"])
                if (b["id"] == 12) b["forks"] = {11, 20, 32, 43};
        };
    }
    // Call it after atTheMenu, which provides the Canvas and the chapter list, and before
    // openChapterOne, so that the copy is the chart that opens. A failed ASSERT here leaves only
    // this helper, not the calling test.
    void useForkChart() {
        auto fixture = engine::Template::LoadFile(
            support::EngineHarness::testData("scenarios/data/templates/title/BranchesPanel_Forks.json")
                .string());
        ASSERT_NE(fixture, nullptr);
        engine::GameObject* canvas = engine::GameObject::Find("Canvas");
        auto* copy = engine::Instantiate(*fixture, canvas);
        // path() spells this name out, so the two must change together.
        copy->name = "ForkChart";
        chapters()->branchesPanel = copy->GetComponent<BranchesPanel>();
        ASSERT_NE(chart(), nullptr);
    }
    // Returns null when no button has the name; check the result before using it.
    BranchObject* button(const std::string& name) {
        for (BranchObject* b : chart()->gameObject()->GetComponentsInChildren<BranchObject>(true))
            if (b->gameObject()->name == name) return b;
        return nullptr;
    }
    static std::string path(const std::string& name) { return "Canvas/ForkChart/Groups/Group1/" + name; }
    // Asks the server first, so the value compared is the one it keeps and not one the device
    // raised locally. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    std::string divergence() {
        EXPECT_EQ(run([&] { return StepList{runner->_ConnectServer_GetBranchDivergenceKey()}; }),
                  std::optional<bool>(true));
        return std::to_string(Common_Valuable::branchDivergence[12].at(0));
    }
};

TEST_F(ForkChart, EachForkStatusDoesWhatItSaysAndAnUnlockSendsTheRaiseFirstAndPaysOnce) {
    atTheMenu({11});
    useForkChart();
    openChapterOne();
    struct Case {
        const char* name;
        int status;
        bool locked, cleared;
    };
    // Only statuses 2 and 3 are open, and only 3 shows the clear text; -1 stands for a button
    // without a fork entry and is locked too.
    for (const Case& c : {Case{"Branch12_0", 1, true, false}, Case{"Branch12_1", 0, true, false},
                          Case{"Branch12_2", 2, false, false}, Case{"Branch12_3", 3, false, true},
                          Case{"Branch11_0", -1, true, false}}) {
        SCOPED_TRACE(c.name);
        BranchObject* b = button(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->forkStatus, c.status);
        EXPECT_EQ(b->isLocked, c.locked);
        EXPECT_EQ(b->clearTextObject->activeSelf(), c.cleared);
    }
    const std::size_t quiet = sentCount();
    tap(path("Branch12_1"));
    EXPECT_TRUE(chart()->unlockTipBox->Shown());
    EXPECT_EQ(chart()->unlockTipBox->tipText->text,
              text("BranchUnlockConditionTitle_Text") + "\n" + text("BranchWarning_NotAvailable_Text"));
    // Closed here so that the Shown() check after the next tap can only be about Branch11_0.
    chart()->TipBoxOff();
    tap(path("Branch11_0"));
    EXPECT_EQ(shownBox(), nullptr);
    EXPECT_FALSE(chart()->unlockTipBox->Shown()) << "a fork without an entry does nothing";
    for (const char* open : {"Branch12_2", "Branch12_3"}) {
        tap(path(open));
        EXPECT_EQ(boxText(), text("BranchPanel_ReplayBranchModeChoose")) << open;
        shownBox()->LeftButton_OnClick();
    }
    // Covers every tap since the count was taken: tips and cancelled replay boxes send nothing.
    EXPECT_EQ(sentFrom(quiet), std::vector<int>{});

    tap(path("Branch12_0"));
    ASSERT_EQ(shownBox()->currentMessageType, MessageBoxType::OKCancel) << "voice forced, 4 of 4 keys";
    const std::size_t before = sentCount();
    shownBox()->RightButton_OnClick();
    WAIT_FOR(inScene("Main"));
    const auto sent = sentFrom(before);
    // Starting the branch may add further requests, so only the first two are fixed; the check
    // also guards the indexing below.
    ASSERT_GE(sent.size(), 2u);
    // The fork is raised (919) before the payment (901), which is why a refused payment has a
    // raise to undo.
    EXPECT_EQ(sent[0], 919);
    EXPECT_EQ(sent[1], 901);
    EXPECT_EQ(Common_Valuable::forkIndex, 0);
    // Spending is stored as negative changes, possibly split over a free and a paid row, so the
    // sum is negated: 2 keys doubled by forced voice make 4.
    EXPECT_EQ(
        scalar("SELECT -sum(free_change + paid_change) FROM ledger WHERE request = 901 AND player_id = " +
               me()),
        4);
    EXPECT_EQ(divergence(), "12") << "paid for: kept";
}

TEST_F(ForkChart, AForkUnlockTheServerFindsShortIsUndone) {
    atTheMenu({11});
    useForkChart();
    openChapterOne();
    // The device still counts 3 keys; the server has spent them.
    ASSERT_EQ(run([&] { return StepList{runner->_ConnectServer_UseKey(3)}; }), std::optional<bool>(true));
    // Three keys and the free key make 4 on the device, enough for the OK/Cancel box. Without this
    // line the shop box could come up and 901 would never be tried.
    account->Key_Total = 3;
    tap(path("Branch12_0"));
    ASSERT_EQ(shownBox()->currentMessageType, MessageBoxType::OKCancel);
    shownBox()->RightButton_OnClick();
    // A refusal loads no scene, so the end of the requests is the only thing to wait for before
    // checking what did not happen.
    WAIT_FOR(!runner->busy());
    EXPECT_FALSE(inScene("Main"));
    EXPECT_EQ(scalar("SELECT count(*) FROM ledger WHERE request = 901 AND player_id = " + me()), 0);
    EXPECT_EQ(divergence(), "11") << "the raise is undone";
    // A record left behind would be sent again at the next login.
    EXPECT_FALSE(PendingBranchStart::Load()) << "refused: nothing to send again";
}

// The main story has ended (the account starts at the last branch); chapter 1's unlimited replay
// costs 10 keys.
class UnlimitedReplay : public ChartEconomy, public ::testing::WithParamInterface<int> {
protected:
    UnlimitedReplay() {
        editRules = [](nlohmann::json& rules) {
            rules["new_account"]["keys"] = GetParam();
            rules["new_account"]["current_branch"] = 21;
            rules["new_account"]["unlock_branch"] = 21;
            for (auto& u : rules["economy"]["unlimited_replay"])
                if (u["chapter"] == 1) u["keys"] = 10;
        };
    }
};

// Runs once per key count: with 9 it ends at the not-enough box, with 10 it goes on to buy and
// replay.
TEST_P(UnlimitedReplay, NineKeysAndTheFreeKeyAreShortOfTenAndTenBuyEveryBoxOfTheChapterFree) {
    atTheMenu();
    openChapterOne();
    ASSERT_TRUE(chart()->replayUnlockButton->gameObject()->activeSelf());
    EXPECT_EQ(label(chart()->replayUnlockButton.get()), "10");
    const std::size_t before = sentCount();
    tap("Canvas/BranchesPanel/ReplayUnlockButton");
    WAIT_FOR(shownBox() && !runner->busy());
    // The tap only asks (1800); the keys are taken by 1801, after the confirmation.
    EXPECT_EQ(sentFrom(before), std::vector<int>{1800});
    // With the free key counted, 9 + 1 would reach the price of 10; the box must still name 9.
    if (GetParam() < 10) {
        EXPECT_EQ(shownBox()->currentMessageType, MessageBoxType::ThreeButton);
        EXPECT_EQ(boxText(), text("NotEnoughKey") + "\n" +
                                 BranchPriceText::WithNumber("UnlockChapterUnlimitNotEnoughBrief_Text", 10) +
                                 "\n" +
                                 BranchPriceText::WithNumber("chapterend_unlockbyusingkey_message_part2", 9))
            << "the free key does not count";
        return;
    }
    EXPECT_EQ(boxText(), BranchPriceText::WithNumber("UnlockChapterUnlimitConfirm_Text", 10));
    shownBox()->RightButton_OnClick();
    WAIT_FOR(boxText() == text("ChapterUnlimitAlreadyUnlock_Text") && !runner->busy());
    shownBox()->MiddleButton_OnClick();
    EXPECT_FALSE(chart()->isUnlimitReplayLocked);
    EXPECT_FALSE(chart()->replayUnlockButton->gameObject()->activeSelf());
    EXPECT_TRUE(chart()->replayUnlockedText->gameObject()->activeSelf());

    // Counted anew after the purchase, so that front() is the replay's own first request.
    const std::size_t replay = sentCount();
    tap("Canvas/BranchesPanel/Groups/Group1/Branch12");
    EXPECT_EQ(boxText(), text("ReplayBranchWithUnlimitEnabled")) << "voiced without asking";
    shownBox()->RightButton_OnClick();
    WAIT_FOR(inScene("Main"));
    // A free replay still sends 915; what is missing is its ledger row, checked last.
    EXPECT_EQ(sentFrom(replay).front(), 915);
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().voiceMode);
    EXPECT_EQ(
        scalar("SELECT -sum(paid_change + free_change) FROM ledger WHERE currency = 'key' AND request = 1801 "
               "AND player_id = " +
               me()),
        10);
    EXPECT_EQ(scalar("SELECT count(*) FROM ledger WHERE request = 915 AND player_id = " + me()), 0) << "free";
}

// The two sides of the price of 10: one key short, and exactly enough.
INSTANTIATE_TEST_SUITE_P(Keys, UnlimitedReplay, ::testing::Values(9, 10));

TEST_F(ChartEconomy, UnlimitedReplayIsNotOfferedBeforeTheStorysEndAndTheServerRefusesIt) {
    atTheMenu();
    openChapterOne();
    EXPECT_FALSE(chart()->replayUnlockButton->gameObject()->activeSelf());
    EXPECT_TRUE(chart()->isUnlimitReplayLocked);
    // The button is hidden, so its handler is called directly to show that it refuses by itself.
    chart()->UnlockButtonOnClick();
    EXPECT_EQ(boxText(), text("ChapterUnlimitUnlockRequirement_Text"));
    shownBox()->MiddleButton_OnClick();
    // Skips the device's check and asks the server directly; nullopt means the request never
    // reported completion, neither true nor false.
    EXPECT_EQ(run([&] { return StepList{runner->_ConnectServer_UpdateServerUnlimitReplayChapter(1)}; }),
              std::nullopt)
        << "1200 has a message of its own and no completion";
    EXPECT_EQ(scalar("SELECT count(*) FROM unlimited_replays WHERE player_id = " + me()), 0);
}

}  // namespace
