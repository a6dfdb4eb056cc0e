// The title's seven-day reward against the real game server, with a scripted video service.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/services/RewardedVideoAds.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "foundation/PlayerData.h"
#include "progression/SevenDays_Panel.h"
#include "server/LedgerCheck.h"
#include "tests/support/TitleFixture.h"

namespace {

using scenario::TitleFixture;

// A macro, so that a timeout leaves the calling function and prints the condition as written.
// ASSERT_TRUE returns without a value, so it fits only in void functions. The condition is
// evaluated anew on each poll, and the cast admits pointers.
#define WAIT_FOR(cond) ASSERT_TRUE(waitFor([&] { return static_cast<bool>(cond); })) << #cond

constexpr const char* kSevenDaysButton = "Canvas/MainTitle_Panel/SevenDaysButton";
constexpr const char* kAdButton = "Canvas/SevenDays_Panel/AdButton";

// Opens the title's seven-day panel and watches its icons, blocker and requests. openMenuAfter()
// has to come first because it sets panel, which the other helpers use. An ASSERT that fails
// inside a helper leaves that helper, not the test.
class SevenDays : public TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        // The test keeps hold of the same object, so it can script the video's events and read
        // which placements were shown.
        engine::Services::setAds(ads);
    }

    // The account has claimed `claimed` days, one a game day, and today is the next.
    void openMenuAfter(int claimed) {
        returningDevice();
        for (int i = 0; i < claimed; ++i) {
            ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_PlayerGetDailyAdReward()}; }),
                      std::optional<bool>(true));
            // The clock also moves on after the last claim: with claimed = 2, days 1 and 2 are
            // taken and day 3 is today's.
            clock_.advance(24 * 3600);
        }
        Common_Valuable::logined = true;
        openTitle();
        WAIT_FOR(menuShown() && !runner->busy());
        // The panel belongs to the title, so this pointer has to be fetched again whenever the
        // title is opened anew.
        panel = dynamic_cast<SevenDays_Panel*>(title->SevenDayAdReward_Panel.get());
        ASSERT_NE(panel, nullptr) << "the title holds the seven-day panel";
    }

    std::vector<int> sentBy(const std::function<void()>& act) {
        const std::size_t before = sentCount();
        act();
        // Gives the action two frames to reach the runner; without them the runner could still
        // look idle and the wait would end before anything was sent.
        harness.stepFrames(2);
        EXPECT_TRUE(waitFor([this] { return !runner->busy(); }));
        return sentFrom(before);
    }

    void openPanel() {
        tap(kSevenDaysButton);
        ASSERT_TRUE(waitFor([this] { return panel->IsOpen() && !runner->busy(); }));
    }

    // "w" white with a tick, "o" white without, "-" grey without, per icon.
    std::string days() const {
        std::string shown;
        for (std::size_t i = 0; i < panel->dailyIcons.size(); ++i) {
            const bool white = panel->dailyIcons[i]->color == SevenDays_Panel::kPastOrToday;
            const bool ticked = panel->finishTicks[i]->gameObject()->activeInHierarchy();
            // A question mark stands for a tick on a grey icon. No expected string contains one,
            // so that state fails each comparison.
            shown += ticked ? (white ? 'w' : '?') : (white ? 'o' : '-');
        }
        return shown;
    }
    bool blocked() const { return panel->frontBlocker->activeSelf(); }

    // The claim's question answered OK.
    void claimAndWatch() {
        tap(kAdButton);
        ASSERT_EQ(boxText(), text("Roulette_AdButton_Text"));
        EXPECT_TRUE(blocked());
        // The right button accepts; the cancel test taps the left one.
        tap(shownBox()->Right_Button->gameObject()->path());
    }

    std::shared_ptr<engine::ScriptedRewardedVideoAds> ads =
        std::make_shared<engine::ScriptedRewardedVideoAds>();
    SevenDays_Panel* panel = nullptr;
};

TEST_F(SevenDays, TodaysClaimWatchesTheVideoGrantsFliesInAndTicksTheDay) {
    openMenuAfter(2);
    EXPECT_EQ(sentBy([&] { tap(kSevenDaysButton); }), std::vector<int>{1607});
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_EQ(title->currentUI.get(), panel);
    EXPECT_EQ(title->previousUI_Panel.get(), title->MainTitle_Panel.get());
    EXPECT_EQ(days(), "wwo----");
    const int diamonds = account->Get_Diamond_Total();

    const std::size_t before = sentCount();
    claimAndWatch();
    WAIT_FOR(panel->onDisplay);
    // 1608 claims the day, then 707 reads the player and 1607 the record again, so the tick and
    // the diamond amount checked below are already up to date.
    EXPECT_EQ(sentFrom(before), (std::vector<int>{1608, 707, 1607}));
    EXPECT_EQ(ads->shows, (std::vector<std::optional<std::string>>{std::nullopt})) << "the default placement";
    EXPECT_EQ(days(), "www----");
    EXPECT_EQ(account->Get_Diamond_Total(), diamonds + 3) << "day 3 of the rules: 3 diamonds";
    EXPECT_EQ(title->diamond_Amount_Text->text, std::to_string(diamonds + 3));
    {
        // The inner block ends the lease before the test goes on; rows is declared after it and so
        // is destroyed first.
        auto lease = server_->database().acquire();
        auto rows =
            lease->prepare("SELECT sum(free_change) FROM ledger WHERE request = 1608 AND player_id = ?");
        rows.bind(1, static_cast<std::int64_t>(account->player_id));
        ASSERT_TRUE(rows.step());
        EXPECT_EQ(rows.integer(0), 2 + 1 + 3)
            << "the ledger row of each day's grant (days 1 and 3 diamonds, 2 a key)";
        EXPECT_TRUE(server::ledgerDifferences(*lease).empty());
    }

    engine::GameObject& icon = *panel->displayIcon->gameObject();
    EXPECT_TRUE(icon.activeSelf());
    // Index 2 is day 3, the day just claimed.
    EXPECT_EQ(panel->displayIcon->sprite, panel->dailyIcons[2]->sprite);
    // Time since the flight began: 0.45 s is still in flight, 0.52 s has landed, 1.42 s still
    // shows the icon and 1.62 s is past its end at 1.5 s. The gaps leave room for the frames that
    // passed before the wait noticed the start.
    harness.step(0.45);
    EXPECT_TRUE(panel->onDisplay);
    harness.step(0.07);
    EXPECT_FALSE(panel->onDisplay) << "the flight lasts 0.5 s";
    EXPECT_NEAR(icon.transform()->localScale().x, 2, 1e-4);
    EXPECT_NEAR(icon.transform()->localPosition().x, 0, 1e-3);
    EXPECT_NEAR(icon.transform()->localPosition().y, 0, 1e-3);
    EXPECT_TRUE(blocked());
    harness.step(0.9);
    EXPECT_TRUE(icon.activeSelf());
    harness.step(0.2);
    EXPECT_FALSE(icon.activeSelf()) << "gone 1 s after the flight";
    // The flight left the scale at 2, so it has to be put back for the next display.
    EXPECT_EQ(icon.transform()->localScale(), engine::Vector3::one());
    EXPECT_FALSE(blocked());

    // A second claim the same day: the panel closes and says so; nothing is sent.
    EXPECT_TRUE(sentBy([&] { tap(kAdButton); }).empty());
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
    EXPECT_EQ(boxText(), text("DailyRewardIsAlreadyTaken_Text"));
}

TEST_F(SevenDays, AfterACancelTheNextOpeningFetchesTheRecordOtherwiseNot) {
    openMenuAfter(0);
    openPanel();
    EXPECT_EQ(days(), "o------");
    title->SevenDayAdReward_Panel->FinishButton_OnClick();
    EXPECT_TRUE(sentBy([&] { tap(kSevenDaysButton); }).empty()) << "the record is loaded";
    tap(kAdButton);
    // Cancelling leaves the icons as they are but makes the loaded record count as stale, so the
    // next opening sends 1607, unlike the reopening above.
    tap(shownBox()->Left_Button->gameObject()->path());
    EXPECT_FALSE(blocked());
    EXPECT_TRUE(ads->shows.empty());
    panel->FinishButton_OnClick();
    EXPECT_EQ(sentBy([&] { tap(kSevenDaysButton); }), std::vector<int>{1607});
    EXPECT_TRUE(panel->IsOpen());
}

TEST_F(SevenDays, AVideoThatIsSkippedOrCannotPlayLowersTheBlockerAndGrantsNothing) {
    struct Case {
        const char* name;
        std::function<void(engine::ScriptedRewardedVideoAds&)> script;
    };
    const Case cases[] = {
        {"skipped",
         [](auto& a) {
             // Opened and closed with no reward event between them: the video was left early.
             a.script = {{engine::AdEvent::opened(), engine::AdEvent::closed()}};
         }},
        {"failed",
         [](auto& a) {
             a.script = {{engine::AdEvent::showFailed({1, "no fill"})}};
         }},
        {"unavailable", [](auto& a) { a.available = false; }},
    };
    openMenuAfter(0);
    openPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a working service, free of what the case before it set.
        ads->available = true;
        ads->script.reset();
        c.script(*ads);
        const std::size_t before = sentCount();
        claimAndWatch();
        // Only the beginning is compared, so a box that adds details after this text passes too.
        WAIT_FOR(shownBox() && boxText().starts_with(text("Ad_NoShow_Text")));
        shownBox()->EndShow();
        WAIT_FOR(!blocked());
        EXPECT_TRUE(sentFrom(before).empty());
        EXPECT_TRUE(panel->recordLoaded) << "the shown record is still today's";
        EXPECT_EQ(days(), "o------");
    }
}

TEST_F(SevenDays, AGrantRefusedElsewhereLeavesTheBlockerOnlyUntilTheNextOpening) {
    openMenuAfter(0);
    openPanel();
    // Another device of the account takes today's reward first.
    ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_PlayerGetDailyAdReward()}; }),
              std::optional<bool>(true));
    // The balance is read from the server after the other device's claim and so already holds that
    // grant; an equal balance at the end shows that the refused claim added nothing.
    const int diamonds = [this] {
        run([this] { return StepList{runner->_ConnectServer_Get_PlayerInformation(-1)}; });
        return account->Get_Diamond_Total();
    }();
    const std::size_t before = sentCount();
    claimAndWatch();
    // An idle runner alone proves little, as it is also idle while the video plays; the request
    // and the box must be there too.
    WAIT_FOR(sentFrom(before).size() >= 1 && !runner->busy() && shownBox());
    // The refusal calls no completion, so the 707 and 1607 that follow a granted claim are
    // missing.
    EXPECT_EQ(sentFrom(before), std::vector<int>{1608});
    EXPECT_TRUE(blocked()) << "no completion: the blocker stays";
    shownBox()->EndShow();
    panel->FinishButton_OnClick();
    EXPECT_EQ(sentBy([&] { tap(kSevenDaysButton); }), std::vector<int>{1607});
    EXPECT_FALSE(blocked()) << "the next opening lowers it";
    EXPECT_EQ(days(), "w------");
    EXPECT_EQ(account->Get_Diamond_Total(), diamonds) << "granted once";
}

TEST_F(SevenDays, TheRecordDrawsItsDayAndOneOutsideTheIconsDrawsNoneAndRefusesTheClaim) {
    struct Case {
        const char* record;
        const char* days;
    };
    // A record is the day, a semicolon and whether it is taken: 3;1 ticks days 1 to 3, and 7;0
    // ticks six and leaves day 7 open. Days 0 and 8, a day that is no number and a record without
    // its second part draw nothing.
    const Case cases[] = {
        {"1;0", "o------"}, {"3;1", "www----"}, {"7;1", "wwwwwww"}, {"7;0", "wwwwwwo"}, {"0;0", "-------"},
        {"8;0", "-------"}, {"x;0", "-------"}, {"3", "-------"},   {"", "-------"},
    };
    openMenuAfter(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Common_Valuable::dailyRewardRecord = c.record;
        panel->Open();
        // Read straight after Open() with no frame stepped between, so the icons come from the
        // record just set.
        EXPECT_EQ(days(), c.days);
        const bool drawn = std::string_view(c.days) != "-------";
        tap(kAdButton);
        // A drawn record answers the tap with a box, the question for an open day or the notice
        // for a taken one; an undrawn record shows none.
        EXPECT_EQ(shownBox() != nullptr, drawn) << boxText();
        if (MessageBox* box = shownBox()) box->EndShow();
        // The tap on a taken day closes the panel, as with 3;1, so it is opened again before the
        // blocker is checked.
        if (!panel->IsOpen()) panel->Open();
        EXPECT_FALSE(blocked());
    }
}

}  // namespace

namespace {

TEST_F(SevenDays, DaySevenIsClaimedThenTheCycleStartsAgainAtTheNextMidnight) {
    openMenuAfter(6);
    openPanel();
    EXPECT_EQ(days(), "wwwwwwo");
    claimAndWatch();
    // The flight and the hold after it must both be over, or the next visit would begin in the
    // middle of the display.
    WAIT_FOR(!panel->onDisplay && !panel->onHoldAfterDisplay && !blocked());
    EXPECT_EQ(days(), "wwwwwww");
    // The next visits of the title read the record afresh; 00:00 game time turns the day.
    auto visit = [this] {
        openTitle();
        WAIT_FOR(menuShown() && !runner->busy());
        // The title was just opened anew, so the panel has to be taken from it again.
        panel = dynamic_cast<SevenDays_Panel*>(title->SevenDayAdReward_Panel.get());
        ASSERT_NE(panel, nullptr);
        openPanel();
    };
    // Six claims a day apart left the clock at 16:00:00 game time, so 28799 s lead to the last
    // second of day seven.
    clock_.advance(8 * 3600 - 1);  // 23:59:59
    visit();
    EXPECT_EQ(days(), "wwwwwww");
    // One more second passes midnight, and the finished cycle gives way to an open day 1 with no
    // ticks.
    clock_.advance(1);
    visit();
    EXPECT_EQ(days(), "o------");
}

}  // namespace
