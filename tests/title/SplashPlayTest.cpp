// The title's animated background as shipped in the title scene.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/media/Animator.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/GameScreen.h"
#include "tests/support/EngineFixture.h"
#include "title/SplashPlay.h"

namespace {

class SplashPlayTest : public support::EngineFixture {
protected:
    // The profile is filled in before the load, because the portraits are shown or hidden by the
    // number of victims while the scene starts. Can be called again within one test; each call
    // loads the scene anew.
    SplashPlay* openTitle(int victims) {
        Player& profile = Common_Valuable::player();
        profile.trailerPlayed = 1;  // the title waits for its tap, asking the server nothing
        profile.victimNumber = victims;
        UseGameScreen();
        EXPECT_TRUE(engine::SceneManager::LoadScene("Title"));
        stepFrames(1);
        auto* splash = engine::FindObjectOfType<SplashPlay>();
        EXPECT_NE(splash, nullptr);
        return splash;
    }
};

TEST_F(SplashPlayTest, TheVictimsTheStoryReachedShowAndOpenTheirEyesAtTheTap) {
    // None and all four are the two ends of the range.
    for (const int victims : {0, 4}) {
        SCOPED_TRACE(victims);
        SplashPlay* splash = openTitle(victims);
        // Checked with ASSERT because the loops below index four portraits.
        ASSERT_EQ(splash->victimPortraits.size(), 4u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(splash->victimPortraits[i]->gameObject()->activeSelf(), i < victims) << i;
        auto closed = [&] {
            std::vector<std::shared_ptr<engine::Sprite>> sprites;
            for (auto& p : splash->victimPortraits) sprites.push_back(p->sprite);
            return sprites;
        };
        // The sprites are noted before the tap: a portrait that is not reached must keep exactly
        // this one.
        const auto before = closed();
        bool ended = false;
        // The splash and the flag are passed as parameters, not captured. A coroutine keeps its
        // parameters in its own frame, while captures live in the lambda object, which is gone
        // after this statement although the coroutine still runs.
        splash->StartCoroutine([](SplashPlay* s, bool& done) -> engine::Routine {
            co_await s->StartPlay();
            done = true;
        }(splash, ended));
        // Read without stepping a frame, so the eyes have to open as soon as the coroutine is
        // started.
        EXPECT_FALSE(splash->mainClosedEye->activeSelf());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(splash->victimPortraits[i]->sprite, i < victims ? splash->victimOpenEyes[i] : before[i])
                << i;
        // The two steps enclose the second: not yet ended at 0.9, ended at 1.1.
        step(0.9);
        EXPECT_FALSE(ended);
        step(0.2);
        EXPECT_TRUE(ended) << "the opening lasts a second";
    }
}

TEST_F(SplashPlayTest, AfterTheLoginTheBackgroundSettlesOnItsStillPicture) {
    SplashPlay* splash = openTitle(2);
    splash->TransitToNext();
    splash->ResumeBackgroundImage();
    auto* picture = splash->gameObject()->GetComponent<engine::Image>();
    EXPECT_EQ(picture->sprite, splash->fixedBackgroundImage);
    EXPECT_EQ(picture->color, engine::Color::white());
    // The animator has to be off, or it could go on changing the picture that was just set.
    EXPECT_FALSE(splash->selfAnim->enabled());
    EXPECT_TRUE(splash->mainPortrait->gameObject()->activeSelf()) << "the portraits fade by animation";
}

}  // namespace

namespace {

TEST_F(SplashPlayTest, F4F9AndF10WriteTheTitlesDiagnosticsToTheSwitchableLog) {
    AltDebug::Debug::Enable = true;
    openTitle(0);
    // Set after the scene has loaded, so the load cannot replace them. Two entries each show that
    // the separator also follows the last one.
    Common_Valuable::unlimitReplayChapterList = {1, 2};
    Common_Valuable::unlimitReplayKeyRequirement = {0, 30};
    using engine::InputEvent;
    for (const auto key : {engine::KeyCode::F4, engine::KeyCode::F9, engine::KeyCode::F10}) {
        // Press and release come in separate frames, so each key is seen going down once and is up
        // again before the next one.
        engine::Input::Queue({InputEvent::Kind::KeyDown, key, {}});
        stepFrames(1);
        engine::Input::Queue({InputEvent::Kind::KeyUp, key, {}});
        stepFrames(1);
    }
    // Only the beginning is compared, as the time itself differs from run to run.
    EXPECT_TRUE(logged("Time since start-up: "));
    EXPECT_TRUE(logged("Unlimited replay chapters: 1;2;"));
    EXPECT_TRUE(logged("Unlimited replay key requirements: 0;30;"));
    AltDebug::Debug::Enable = false;
}

}  // namespace
