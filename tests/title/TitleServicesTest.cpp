// The title scene's small services as shipped: the notification wrapper the platform picks, the
// timed loading panel, and the banner's season-preview item.
#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/Services.h"
#include "foundation/Common_Valuable.h"
#include "foundation/GameScreen.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "gameplay/IOSLocalNotification.h"
#include "progression/NewSeasonPreviewButton.h"
#include "tests/support/EngineFixture.h"
#include "title/TitleBannerPanel.h"
#include "title/Title_Manager.h"

namespace {

// Loads the shipped title scene for each test and keeps its manager. A fatal failure in SetUp
// makes gtest skip the test body, so the tests use the manager without checking it again.
class TitleServicesTest : public support::EngineFixture {
protected:
    void SetUp() override {
        Common_Valuable::player().trailerPlayed = 1;  // the title waits for its tap, asking nothing
        UseGameScreen();
        ASSERT_TRUE(engine::SceneManager::LoadScene("Title"));
        stepFrames(1);
        title = Title_Manager::Share();
        ASSERT_NE(title, nullptr);
    }
    // The chosen notification platform outlives the scene, so it is put back to Android for
    // whichever test runs next.
    void TearDown() override { LocalNotificationPlatform::Use(NotificationPlatform::Android); }

    Title_Manager* title = nullptr;
};

TEST_F(TitleServicesTest, ThePlatformPicksTheNotificationWrapperAndOnlyAndroidsSchedules) {
    // The recording device goes in before the first notification, so that the Android call is
    // captured.
    auto device = engine::Services::installDouble<engine::ScriptedLocalNotifications>();
    title->SetNotification(90, "exitgame", 3);
    ASSERT_EQ(device->scheduled.size(), 1u);
    EXPECT_EQ(device->scheduled[0].text, Common_Valuable::GetTextByKey("exitgame"));
    EXPECT_EQ(device->scheduled[0].smallIcon, engine::NotificationIcon::Heart);

    // Switches the wrapper while the scene and the recording device stay the same, so any
    // difference from here on comes from the platform choice alone.
    LocalNotificationPlatform::Use(NotificationPlatform::IOS);
    ASSERT_NE(IOSLocalNotification::Share(), nullptr) << "the scene places the counterpart";
    title->SetNotification(90, "exitgame", 3);
    title->SetNotification();
    title->CleanNotification();
    // The one entry is still the Android call's; the two schedules and the clean-up made under iOS
    // added nothing and cancelled nothing.
    EXPECT_EQ(device->scheduled.size(), 1u);
    EXPECT_EQ(device->cancelAllCount, 0);
}

TEST_F(TitleServicesTest, TheLoadingPanelShowsForFiveSeconds) {
    ASSERT_TRUE(title->Loading_Panel);
    title->SetLoading_Panel();
    EXPECT_TRUE(title->Loading_Panel->IsOpen());
    // 4.9 s lies just before the limit and the further 0.2 s makes 5.1 s, so the panel has to
    // close between the two checks.
    step(4.9);
    EXPECT_TRUE(title->Loading_Panel->IsOpen());
    step(0.2);
    EXPECT_FALSE(title->Loading_Panel->IsOpen());
}

TEST_F(TitleServicesTest, TheBannerTakesTheSideStoryItemOfItsOwnObject) {
    auto* banner = engine::FindObjectOfType<TitleBannerPanel>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->seasonPreview.get(), nullptr) << "the shipped banner has none";
    auto* object = engine::GameObject::Create("Preview");
    auto* preview = object->AddComponent<NewSeasonPreviewButton>();
    // Both components sit on the same object, which is how the banner finds the preview; the frame
    // stepped next lets it do so.
    auto* placed = object->AddComponent<TitleBannerPanel>();
    stepFrames(1);
    EXPECT_EQ(placed->seasonPreview.get(), preview);
}

}  // namespace
