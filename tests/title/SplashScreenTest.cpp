// The splash scene as shipped: the storage check, the three screens' fades and the title load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/services/RuntimePermissions.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/GameScreen.h"
#include "foundation/MessageBox.h"
#include "tests/support/EngineFixture.h"
#include "title/AndroidUtils.h"
#include "title/SplashFadeOut.h"
#include "title/SplashScreenManager.h"
#include "title/Title_Manager.h"

namespace {

// Each screen's opacity as it changed, frame by frame, in the order the changes came.
struct FadeLog {
    // The screen is 0 for the logo, 1 for the disclaimer and 2 for the best experience screen;
    // alpha is the value after the change.
    struct Change {
        int screen;
        float alpha;
    };
    std::vector<Change> changes;
    // Begins at 0, so a screen that starts hidden adds nothing until it first rises.
    float last[3] = {0, 0, 0};

    // Has to be called once per frame: it compares with the last value seen, and steps that fall
    // between two calls would be logged as one. A screen without a group is passed over.
    void look(const SplashScreenManager& splash) {
        const engine::CanvasGroup* groups[3] = {splash.LogoImage.get(), splash.Disclaimer.get(),
                                                splash.BestExperence.get()};
        for (int i = 0; i < 3; ++i)
            if (groups[i] && groups[i]->alpha() != last[i]) {
                last[i] = groups[i]->alpha();
                changes.push_back({i, last[i]});
            }
    }
    // Picks out one screen's values in order; how the screens follow each other can be seen only
    // in the full list.
    std::vector<float> of(int screen) const {
        std::vector<float> values;
        for (const auto& c : changes)
            if (c.screen == screen) values.push_back(c.alpha);
        return values;
    }
};

// Loads the splash scene with timings the test chooses and watches the fades until the title is
// active.
class SplashScreenTest : public support::EngineFixture {
protected:
    // The timings are written straight after the load, before any frame runs, so the screens play
    // with them and not with the scene's own.
    SplashScreenManager* load(float speed = 0.375f, float alphatime = 0.1f, float showlogotime = 1) {
        UseGameScreen();
        EXPECT_TRUE(engine::SceneManager::LoadScene("Splash_Screen"));
        splash = engine::FindObjectOfType<SplashScreenManager>();
        EXPECT_NE(splash, nullptr);
        splash->speed = speed;
        splash->alphatime = alphatime;
        splash->showlogotime = showlogotime;
        return splash.get();
    }

    // Steps until the title is the active scene (or the limit), watching the fades.
    bool playToTitle(double limit = 30) {
        return runUntil(
            [this] {
                if (engine::SceneManager::GetActiveSceneName() == "Title") return true;
                // The reference turns false when the splash scene is torn down, which keeps the
                // last frames before the title from reading a destroyed object.
                if (splash) fades.look(*splash);
                return false;
            },
            limit);
    }

    // Returns the same object the game will ask, so a test sets grants and answers on it. Call it
    // before load, because the storage check runs in the scene's first frames.
    std::shared_ptr<engine::ScriptedRuntimePermissions> phone() {
        return engine::Services::installDouble<engine::ScriptedRuntimePermissions>();
    }

    engine::Ref<SplashScreenManager> splash;
    FadeLog fades;
};

TEST_F(SplashScreenTest, ScreensFadeInHoldAndOutInOrderThenTheTitleLoads) {
    load();
    stepFrames(1);
    EXPECT_EQ(splash->DisclaimerText->text, Common_Valuable::GetTextByKey("StoryDisclaimerText"));
    EXPECT_EQ(splash->BestExperenceText->text, Common_Valuable::GetTextByKey("BestGamingExperienceText"));
    EXPECT_EQ(splash->ContentWarningText->text, Common_Valuable::GetTextByKey("ContentWarning_Horror_Text"));

    ASSERT_TRUE(playToTitle());
    // 0.375 does not divide 1: the third step overshoots to 1.125, shown as full; the fade-out comes
    // back to 0 exactly, so every screen starts again from 0.375.
    const std::vector<float> expected{0.375f, 0.75f, 1, 0.75f, 0.375f, 0};
    // 0.375 is 3/8, which a float holds exactly, so the steps can be compared without a tolerance.
    for (int screen = 0; screen < 3; ++screen) EXPECT_EQ(fades.of(screen), expected) << "screen " << screen;
    // The screen number may stay or rise from one change to the next but not fall, so a screen is
    // done before the following one begins.
    for (std::size_t i = 1; i < fades.changes.size(); ++i)
        EXPECT_LE(fades.changes[i - 1].screen, fades.changes[i].screen) << "screens overlap at change " << i;
}

TEST_F(SplashScreenTest, EachScreenIsHeldForShowLogoTime) {
    // A speed of 0.5 reaches full in two steps, 0.5 and 1, with no overshoot to blur the moment
    // the hold begins.
    load(0.5f, 0.1f, 2);
    // -1 means not yet full, and 0 means the hold is not yet measured; each is set once.
    double fullSince = -1, held = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            const float a = splash->LogoImage->alpha();
            if (a >= 1 && fullSince < 0) fullSince = engine::Time::time();
            if (a < 1 && fullSince >= 0 && held == 0) held = engine::Time::time() - fullSince;
            return held > 0;
        },
        20));
    // Full from the second step's set, plus its step wait, the hold and the first fade-out step.
    EXPECT_NEAR(held, 0.1 + 2, 0.05);
}

TEST_F(SplashScreenTest, TimingsThatCannotPlayRefuseTheScreensNamingTheField) {
    struct Case {
        float speed, alphatime, showlogotime;
        const char* field;
    };
    // Zero speed is refused like a negative one, because steps of 0 would never reach full. The
    // two waits are tried with negative values.
    for (const Case c : {Case{0, 0.1f, 1, "speed"}, Case{-0.2f, 0.1f, 1, "speed"},
                         Case{0.5f, -0.1f, 1, "alphatime"}, Case{0.5f, 0.1f, -1, "showlogotime"}}) {
        SCOPED_TRACE(c.field);
        // Two cases name the same field, so the line logged by the first must not count for the
        // second.
        engine::Log::clear();
        load(c.speed, c.alphatime, c.showlogotime);
        ASSERT_TRUE(playToTitle(10)) << "the game still goes on to the title";
        EXPECT_TRUE(fades.changes.empty());
        EXPECT_TRUE(logged(std::string("splash screen: ") + c.field));
        // The log of fades outlives a load, so both its changes and its last values are reset for
        // the next case.
        fades = {};
    }
}

// Adds the storage question in front of the screens: a test prepares the phone, loads the splash,
// and answers the box through its buttons.
class StorageCheckTest : public SplashScreenTest {
protected:
    MessageBox* box() { return MessageBox::Share(); }
    // The type alone is not enough, as it may remain set on a closed box; the watcher tells
    // whether the box was really shown.
    bool boxShows() {
        return box() && box()->currentMessageType == MessageBoxType::OKCancel && messageShown_;
    }
    // The title scene that follows installs its own watcher: each splash gets this one again.
    void watchBox() {
        messageShown_ = false;
        // The watcher is static and holds this fixture, so TearDown clears it before the fixture
        // is destroyed.
        MessageBox::SetSceneMessageBoxOnShow = [this](bool shown) { messageShown_ = shown; };
    }
    void SetUp() override { watchBox(); }
    void TearDown() override { MessageBox::SetSceneMessageBoxOnShow = nullptr; }
    bool messageShown_ = false;
};

TEST_F(StorageCheckTest, GrantedOrAnOldDeviceStartsTheScreensWithoutABox) {
    // Two ways past the question. Runtime permissions began with API 23, so a device at 22 has
    // nothing to ask; on a newer one the read permission alone, once granted, is enough.
    for (const bool oldDevice : {false, true}) {
        SCOPED_TRACE(oldDevice ? "API 22" : "granted");
        auto permissions = phone();
        if (oldDevice)
            permissions->level = 22;
        else
            permissions->granted[AndroidUtils::PERMISSION_READ_EXTERNAL_STORAGE] = true;
        load();
        stepFrames(2);
        EXPECT_FALSE(messageShown_);
        EXPECT_TRUE(splash->screensStarted());
        EXPECT_TRUE(permissions->requests.empty());
    }
}

TEST_F(StorageCheckTest, TheBoxTextFollowsTheDeviceLanguage) {
    auto platform = std::make_shared<engine::ScriptedApplicationPlatform>();
    engine::Application::setPlatform(platform);
    for (const auto language : {engine::SystemLanguage::ChineseSimplified, engine::SystemLanguage::English}) {
        platform->language = language;
        // A new phone for each round, with nothing granted, so the box appears both times.
        phone();
        load();
        stepFrames(1);
        ASSERT_TRUE(boxShows());
        const std::string& text = box()->MessageBox_Message->text;
        // The simplified text goes to the simplified Chinese device; the English one gets the
        // traditional text, and the two are told apart by a piece of each.
        if (language == engine::SystemLanguage::ChineseSimplified)
            EXPECT_NE(text.find("记忆体许可权以加载游戏资源。 \n"), std::string::npos) << text;
        else
            EXPECT_NE(text.find("記憶體許可權以加載遊戲資源。\n請按確定"), std::string::npos) << text;
        EXPECT_FALSE(splash->screensStarted()) << "the box holds the screens until it is answered";
    }
    engine::Application::setPlatform(nullptr);
}

TEST_F(StorageCheckTest, EveryAnswerAndCancelStartTheScreensOnce) {
    struct Case {
        const char* name;
        bool cancel;
        engine::PermissionAnswer answer;
    };
    using A = engine::PermissionAnswer;
    // The answer in the cancel case is never used, because cancel sends no request.
    for (const Case c :
         {Case{"granted", false, A::Granted}, Case{"denied", false, A::Denied},
          Case{"denied for good", false, A::DeniedForGood}, Case{"cancel", true, A::Granted}}) {
        SCOPED_TRACE(c.name);
        auto permissions = phone();
        for (const auto& p : {AndroidUtils::PERMISSION_WRITE_EXTERNAL_STORAGE,
                              AndroidUtils::PERMISSION_READ_EXTERNAL_STORAGE})
            permissions->answers[p] = c.answer;
        watchBox();
        load();
        stepFrames(1);
        ASSERT_TRUE(boxShows());
        if (c.cancel)
            box()->LeftButton_OnClick();
        else
            box()->RightButton_OnClick();
        ASSERT_TRUE(playToTitle());
        if (!c.cancel) {
            // Both permissions go out in a single request, write before read, so the player is
            // asked once.
            ASSERT_EQ(permissions->requests.size(), 1u);
            EXPECT_EQ(permissions->requests[0],
                      (std::vector<std::string>{AndroidUtils::PERMISSION_WRITE_EXTERNAL_STORAGE,
                                                AndroidUtils::PERMISSION_READ_EXTERNAL_STORAGE}));
        } else {
            EXPECT_TRUE(permissions->requests.empty());
        }
        // Two answers came; one run of the screens would show each step once.
        EXPECT_EQ(fades.of(0), (std::vector<float>{0.375f, 0.75f, 1, 0.75f, 0.375f, 0}));
        fades = {};
        // Leaves the title, so the next round's wait for it cannot end on the scene of this round.
        ASSERT_TRUE(engine::SceneManager::LoadScene("Boot"));
    }
}

// The second box, which nothing in the game opens: "check again" asks anew through the first box;
// "open the settings" opens this app's settings page in a new task and the screens start.
TEST_F(StorageCheckTest, TheSecondBoxOffersTheSettingsPageOrAnotherCheck) {
    using A = engine::PermissionAnswer;
    auto permissions = phone();
    // The settings page is opened for the package named here, which is why the data below ends in
    // the same name.
    permissions->setCurrentActivity(engine::Activity("com.example.game"));
    permissions->answers[AndroidUtils::PERMISSION_READ_EXTERNAL_STORAGE] = A::Denied;
    load();
    stepFrames(1);
    ASSERT_TRUE(boxShows());
    // The first box's text is kept to tell the two boxes apart, since both are of the same type.
    const std::string first = box()->MessageBox_Message->text;
    // Called directly, which puts the second box up while the first is still waiting.
    splash->checking2();
    stepFrames(1);
    ASSERT_TRUE(boxShows());
    EXPECT_NE(box()->MessageBox_Message->text, first) << "the second box";
    EXPECT_EQ(box()->Right_Label->text, "前往設定");
    EXPECT_EQ(box()->Left_Label->text, "再次檢查");
    EXPECT_FALSE(splash->screensStarted());

    box()->LeftButton_OnClick();  // check again: still refused, so the first box asks again
    stepFrames(1);
    ASSERT_TRUE(boxShows());
    EXPECT_EQ(box()->MessageBox_Message->text, first);
    // Checking again stays inside the game: no other activity has been started.
    EXPECT_TRUE(permissions->currentActivity().started.empty());

    splash->checking2();
    stepFrames(1);
    box()->RightButton_OnClick();
    const auto& started = permissions->currentActivity().started;
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].action, "android.settings.APPLICATION_DETAILS_SETTINGS");
    EXPECT_EQ(started[0].data, "package:com.example.game");
    EXPECT_EQ(started[0].categories, std::vector<std::string>{"android.intent.category.DEFAULT"});
    // Android's flag for starting an activity in a new task.
    EXPECT_EQ(started[0].flags, 0x10000000);
    ASSERT_TRUE(playToTitle());
    EXPECT_EQ(fades.of(0), (std::vector<float>{0.375f, 0.75f, 1, 0.75f, 0.375f, 0}))
        << "one run of the screens";
}

}  // namespace

namespace {

TEST_F(SplashScreenTest, ChangeSceneForgetsTheHostsBeforeTheTitleLoads) {
    load();
    MessageBox* splashBox = MessageBox::Share();
    ASSERT_NE(splashBox, nullptr);
    // Loads the title within the call, without the fades, so the checks follow with no frame
    // between.
    engine::FindObjectOfType<SplashFadeOut>()->ChangeScene();
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Title");
    MessageBox* titleBox = MessageBox::Share();
    ASSERT_NE(titleBox, nullptr);
    // Compared with the box found in the new scene and not with the old pointer: a new box might
    // get the freed address, and that comparison would prove nothing.
    EXPECT_EQ(titleBox, engine::FindObjectOfType<MessageBox>(true)) << "the title's own box";
    EXPECT_NE(Title_Manager::Share(), nullptr);
}

// Uses no fixture, so it makes its own harness; objects can be created only while an engine
// exists.
TEST(CanvasGroupAlpha, StaysWithinZeroAndOne) {
    support::EngineHarness harness;
    auto* group = engine::GameObject::Create("Group")->AddComponent<engine::CanvasGroup>();
    // 1.125 is the third step of 0.375, and -0.375 is one step below zero: both ends are held, and
    // a value between them passes unchanged.
    for (const auto& [set, read] : {std::pair{1.125f, 1.0f}, {-0.375f, 0.0f}, {0.5f, 0.5f}}) {
        group->setAlpha(set);
        EXPECT_EQ(group->alpha(), read) << set;
    }
}

}  // namespace
