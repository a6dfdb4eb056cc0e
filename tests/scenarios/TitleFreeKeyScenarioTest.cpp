// The main menu's free key on the game clock, against the real server's twice-daily refill.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "foundation/DateTimeWithZoneHK.h"
#include "foundation/PlayerData.h"
#include "tests/support/TitleFixture.h"
#include "title/TitleFreeKeyUI.h"

namespace {

using scenario::TitleFixture;

#define WAIT_FOR(cond) ASSERT_TRUE(waitFor([&] { return static_cast<bool>(cond); })) << #cond

class TitleFreeKey : public TitleFixture {
protected:
    // Back on the menu logged in, the widget's first check done.
    void openMenu() {
        returningDevice();
        Common_Valuable::logined = true;
        openTitle();
        WAIT_FOR(menuShown() && !runner->busy());
        widget = engine::FindObjectOfType<TitleFreeKeyUI>();
        ASSERT_NE(widget, nullptr);
        harness.step(0.6);
        WAIT_FOR(!runner->busy());
    }
    void useTheFreeKey() {
        ASSERT_EQ(account->GoldFreeKey(), 1);
        ASSERT_EQ(run([this] {
                      return StepList{runner->_ConnectServer_UseKey(1),
                                      runner->_ConnectServer_GetGoldFreeKeyUsageRecord()};
                  }),
                  std::optional<bool>(true));
        ASSERT_EQ(account->GoldFreeKey(), 0);
    }
    // Stands the game clock (UTC+8) at h:m:s of the test's day.
    static void gameAt(int h, int m, int s = 0) {
        const auto day = std::chrono::sys_days{std::chrono::year{2027} / 1 / 15};
        engine::Time::setUtcNow(day + std::chrono::hours(h - 8) + std::chrono::minutes(m) +
                                std::chrono::seconds(s));
    }
    // A check at h:m:s; whether it asked the server.
    bool checkAt(int h, int m, int s = 0) {
        gameAt(h, m, s);
        const std::size_t before = sent(1609);
        widget->Checking();
        EXPECT_TRUE(waitFor([this] { return !runner->busy(); }));
        return sent(1609) > before;
    }
    std::string shown() const { return widget->FreeKeyText->text; }

    engine::Ref<TitleFreeKeyUI> widget;
};

TEST_F(TitleFreeKey, AUsedKeyCountsDownAndAsksOnlyWhenAChecksHourCrossesNoonOrMidnight) {
    openMenu();
    useTheFreeKey();
    EXPECT_TRUE(checkAt(13, 20)) << "the first check of a used key asks";
    struct Case {
        int prevH, prevM, prevS, h, m, s;
        bool asks;
        const char* text;  // the countdown shown, when the row gives one
    };
    const Case cases[] = {
        {13, 24, 0, 13, 25, 0, false, "10:35"},
        {9, 58, 0, 9, 59, 0, false, "02:01"},
        {12, 59, 0, 13, 0, 0, false, "11:00"},
        {11, 59, 50, 12, 0, 10, true, nullptr},
        {23, 59, 50, 0, 0, 20, true, nullptr},
        // Paused from 11:40 to 13:10: no check fell into the hour after noon.
        {11, 40, 0, 13, 10, 0, false, "10:50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.m) + ":" + std::to_string(c.s));
        checkAt(c.prevH, c.prevM, c.prevS);
        EXPECT_EQ(checkAt(c.h, c.m, c.s), c.asks);
        if (c.text) {
            EXPECT_EQ(shown(), std::string(c.text));
        }
        EXPECT_EQ(widget->Icon->color, widget->a_color);
        EXPECT_EQ(shownBox(), nullptr);
    }

    // A failed ask shows no box and counts down from the value it had.
    checkAt(11, 59, 50);
    server_->stop();
    EXPECT_TRUE(checkAt(12, 0, 10));
    EXPECT_EQ(shownBox(), nullptr);
    EXPECT_EQ(shown(), "12:00");
    EXPECT_EQ(account->GoldFreeKey(), 0);
}

TEST_F(TitleFreeKey, AnAvailableKeyAsksNothingAndAUsedOneIsAvailableAgainAfterTheServersRefill) {
    openMenu();
    EXPECT_EQ(shown(), text("FreeKeyStatus_Available_Text"));
    EXPECT_EQ(widget->Icon->color, engine::Color::white());
    EXPECT_FALSE(checkAt(12, 0, 10));
    EXPECT_FALSE(widget->firstchecked) << "an available key never asks";

    useTheFreeKey();  // at 16:00 on the server's clock
    EXPECT_TRUE(checkAt(16, 0, 30));
    EXPECT_EQ(shown(), "08:00");
    clock_.advance(8 * 3600 + 10);  // past midnight
    checkAt(23, 59, 50);
    EXPECT_TRUE(checkAt(0, 0, 20));
    EXPECT_EQ(account->GoldFreeKey(), 1);
    EXPECT_EQ(shown(), text("FreeKeyStatus_Available_Text"));
    EXPECT_EQ(widget->Icon->color, engine::Color::white());
}

}  // namespace
