// The main menu's banner as shipped in the title scene: its rotation on the virtual clock and what a
// tap on each banner opens.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "foundation/GameScreen.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "tests/support/EngineFixture.h"
#include "title/TitleBannerPanel.h"
#include "title/TitleLinks.h"
#include "title/Title_Manager.h"

namespace {

// Routes engine::Application through a scripted platform for the length of each test, so opened
// links land in openedUrls, where the tests can read them.
class TitleBannerPanelTest : public support::EngineFixture {
protected:
    void SetUp() override { engine::Application::setPlatform(platform); }
    // Takes the scripted platform out again, so a later test does not run against this one's
    // record of URLs.
    void TearDown() override { engine::Application::setPlatform(nullptr); }

    // Loads the shipped title scene and steps one frame so its objects have started before the
    // test looks at them. The checks are EXPECT because gtest's ASSERT macros return without a
    // value and do not compile in a function that returns a pointer.
    TitleBannerPanel* openTitle() {
        Common_Valuable::player().trailerPlayed = 1;  // the title waits for its tap, asking nothing
        UseGameScreen();
        EXPECT_TRUE(engine::SceneManager::LoadScene("Title"));
        stepFrames(1);
        auto* banner = engine::FindObjectOfType<TitleBannerPanel>();
        EXPECT_NE(banner, nullptr);
        return banner;
    }

    std::shared_ptr<engine::ScriptedApplicationPlatform> platform =
        std::make_shared<engine::ScriptedApplicationPlatform>();
};

TEST_F(TitleBannerPanelTest, TheFirstChangeComesAtFiveSecondsThenEveryFourAndWrapsToTheFirstBanner) {
    TitleBannerPanel* banner = openTitle();
    ASSERT_EQ(banner->BO.size(), 4u);
    EXPECT_EQ(banner->b_index, TitleBannerPanel::kFirstIndex);
    EXPECT_EQ(banner->buttontype, 6) << "the first picture opens the shop";
    const auto first = banner->BannerImage->sprite;
    // Stops just short of the five-second mark, so a change that came early would show here.
    step(4.9);
    EXPECT_EQ(banner->BannerImage->sprite, first);
    // Index 5 is past the four banners: the first change shows banner 0.
    for (const int expected : {0, 1, 2, 3, 0}) {
        SCOPED_TRACE(expected);
        step(0.2);  // 5.1 s, then 9.1 s, 13.1 s, ... (changes at 5, 9, 13)
        EXPECT_EQ(banner->b_index, expected);
        EXPECT_EQ(banner->BannerImage->sprite, banner->BO[expected].s);
        EXPECT_EQ(banner->buttontype, banner->BO[expected].type);
        // Each pass advances 0.2 + 3.8 = 4 s, one full period, so the checks keep their place
        // around each change: this one falls at 8.9 s, 12.9 s and so on, right before the next
        // picture is due.
        step(3.8);
        EXPECT_EQ(banner->b_index, expected) << "still shown";
    }
}

TEST_F(TitleBannerPanelTest, ATapOpensTheLinkOfItsTypeOrTheShopOrNothing) {
    TitleBannerPanel* banner = openTitle();
    Title_Manager* title = Title_Manager::Share();
    ASSERT_NE(title, nullptr);
    // The shop panel is created here, so the pointer comparison below tells exactly which panel
    // became current.
    title->S2_ShopPanel = engine::GameObject::Create("Shop")->AddComponent<UGUI_Panel_UI_Control>();
    const auto& links = TitleLinks::Current().bannerLinks;
    for (const auto& link : links) ASSERT_FALSE(link.empty()) << "the five links are set";
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        // The URL list grows with each opening and the panel pointers keep their last value, so
        // all three are reset or one type's result would leak into the next.
        platform->openedUrls.clear();
        title->currentUI = nullptr;
        title->previousUI_Panel = nullptr;
        // Writing the type directly covers values outside the link and shop ranges too: 0 and 8
        // must do nothing. No time is stepped in the loop, so the rotation cannot overwrite it.
        banner->buttontype = type;
        banner->BannerButton->onClick.Invoke();
        const bool shop = type == 6 || type == 7;
        EXPECT_EQ(title->currentUI.get(), shop ? title->S2_ShopPanel.get() : nullptr);
        if (shop) {
            EXPECT_EQ(title->previousUI_Panel.get(), title->MainTitle_Panel.get());
        }
        if (type >= 1 && type <= 5) {
            // Types count from 1 and the links from 0, so type 3 must open links[2].
            EXPECT_EQ(platform->openedUrls, std::vector<std::string>{links[type - 1]});
        } else {
            EXPECT_TRUE(platform->openedUrls.empty());
        }
    }
}

TEST_F(TitleBannerPanelTest, AnEmptyListKeepsTheFirstPictureAndItsShopTap) {
    auto* object = engine::GameObject::Create("Banner");
    auto* image = object->AddComponent<engine::Image>();
    // The panel is built by hand and given no banners, which leaves its list empty.
    auto* banner = object->AddComponent<TitleBannerPanel>();
    banner->BannerImage = image;
    stepFrames(1);
    // Ten seconds spans the moments at which a filled list would have changed, 5 s and 9 s.
    step(10);
    EXPECT_EQ(banner->b_index, TitleBannerPanel::kFirstIndex);
    EXPECT_EQ(banner->buttontype, 6);
    EXPECT_FALSE(banner->IsInvoking("ChangeBanner")) << "no rotation is scheduled";
}

TEST_F(TitleBannerPanelTest, TheSeriesPageOpensInItsAppOrElseInTheBrowserASecondLater) {
    TitleBannerPanel* banner = openTitle();
    const TitleLinks& links = TitleLinks::Current();
    for (const bool appTookOver : {true, false}) {
        SCOPED_TRACE(appTookOver);
        platform->openedUrls.clear();
        banner->leftApp = false;
        banner->StartCoroutine(banner->OpenFacebookPage());
        // No time has been stepped yet, so this also proves that the coroutine opens the app link
        // at once, before its first wait.
        EXPECT_EQ(platform->openedUrls, std::vector<std::string>{links.fbAppLink});
        // Reports the pause that the system sends when another app comes to the front; without it
        // the coroutine takes the app link as unanswered and opens the browser.
        if (appTookOver) banner->OnApplicationPause(true);
        step(1.1);
        // The flag is down after both passes, so one attempt that left the app does not suppress
        // the browser on the next.
        EXPECT_FALSE(banner->leftApp);
        EXPECT_EQ(platform->openedUrls.size(), appTookOver ? 1u : 2u);
        if (!appTookOver) {
            EXPECT_EQ(platform->openedUrls.back(), links.fbLink);
        }
    }
}

}  // namespace
