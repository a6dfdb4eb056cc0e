// Every cut-scene of the news, scare, train and small motion families in a chapter of their own,
// entered through the real host: opened and played to its end through the story's kinds 17 and
// 18, and saved after a part's play, dropped and restored: the part replays and its trigger fires
// once more.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Image.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "panels/cutscenes/SmallMotionPanels.h"
#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "story/scene/AnimationPanel.h"
#include "story/scene/GamePlayScene.h"
#include "tests/support/HostFixture.h"
#include "tests/support/OwnPrologue.h"

namespace {

// The panels of the fixture chapter, in its list order, with the parts of one full play.
struct FixturePanel {
    const char* name;
    int parts;
};
const std::vector<FixturePanel> kPanels = {
    {"Eyes", 1},  {"Photo", 1}, {"TrainAndPan", 2}, {"Walker", 2}, {"Turner", 1},   {"Shift", 1},
    {"Video", 1}, {"Lift", 2},  {"Scare", 6},       {"News", 3},   {"PostNews", 1}, {"Train", 3},
};
constexpr const char* kPlayed = "TRIGGER ID IS : 9";  // the trigger every play hands on

class CutscenePanelsScenarioTest : public MainSceneFixture {
protected:
    void SetUp() override {
        std::ifstream file(testData("scenarios/data/CutscenePanelsChapter.json"));
        std::stringstream chapter;
        chapter << file.rdbuf();
        UseOwnPrologue(*this, dataDir(), chapter.str());
        Enter(0);
        std::string errors;
        for (const std::string& line : logLines(engine::LogLevel::Error)) errors += line + "\n";
        ASSERT_TRUE(host->current_chapter()) << errors;
        ASSERT_EQ(group().animationPanels.size(), kPanels.size());
    }
    ChapterSceneGroup& group() { return *host->current_chapter(); }
    AnimationPanel& panel(std::size_t i) { return *group().animationPanels.at(i); }
    static void run(StoryTriggerType kind, const std::string& content) {
        GamePlay_StorySceneHandler::Share()->HandlerSwitcher(static_cast<int>(kind), content, -1);
    }
    // Kind 18 plays the panel's next part; true once its trigger fired.
    bool playPart(std::size_t i) {
        const std::size_t before = logCount(kPlayed);
        run(StoryTriggerType::AnimationPanelPlay, std::to_string(i) + ";9");
        return runUntil([&] { return logCount(kPlayed) > before; }, 15);
    }
};

TEST_F(CutscenePanelsScenarioTest, EveryPanelOpensAndPlaysToItsEndThroughTheStoryKinds) {
    for (std::size_t i = 0; i < kPanels.size(); ++i) {
        SCOPED_TRACE(kPanels[i].name);
        run(StoryTriggerType::AnimationPanelSwitch, std::to_string(i) + ";0");
        ASSERT_TRUE(panel(i).IsOpen());
        for (int part = 1; part <= kPanels[i].parts; ++part) ASSERT_TRUE(playPart(i)) << "part " << part;
        EXPECT_EQ(panel(i).GetAnimationPart(), 1);  // through its last part and back
        step(10);                                   // its motion runs out
        run(StoryTriggerType::AnimationPanelSwitch, std::to_string(i) + ";1");
        EXPECT_EQ(state().currentTriggerAnimationPanelNumber, -1);
    }
}

TEST_F(CutscenePanelsScenarioTest, TwoShiftPlaysPanBackAndShowBothSidesBackgrounds) {
    const std::size_t shift = 5;
    auto& panned = dynamic_cast<HorizontalShiftBG_AnimationPanel&>(panel(shift));
    run(StoryTriggerType::AnimationPanelSwitch, std::to_string(shift) + ";0");
    const engine::Vector2 first = panned.StartPos();
    EXPECT_EQ(panned.Background->anchoredPosition(), first);
    auto* view = GamePlay_SceneChange_Manager::Share()->current_GamePlayScene.get();
    const auto left = view->BackGround->sprite;
    ASSERT_TRUE(playPart(shift));
    EXPECT_EQ(panned.Side(), InitialAlignment::Right);
    EXPECT_EQ(panned.Background->anchoredPosition(), panned.StartPos());  // no jump: the new start
    EXPECT_EQ(panned.StartPos(), (engine::Vector2{-first.x, first.y}));
    const auto right = view->BackGround->sprite;  // background 2
    EXPECT_NE(right, left);
    ASSERT_TRUE(playPart(shift));
    EXPECT_EQ(panned.Side(), InitialAlignment::Left);
    EXPECT_EQ(panned.Background->anchoredPosition(), first);
    EXPECT_NE(view->BackGround->sprite, right);  // background 1
}

// The news ending stops the music and plays sound 125, except in the title scene.
TEST_F(CutscenePanelsScenarioTest, TheNewsEndsWithItsStingInAChapterAndSilentlyInTheTitleScene) {
    const std::size_t news = 9;
    auto sting = [this] {
        for (const auto& source : host->Sound_AudioSources)
            if (source && source->clip && source->clip->name == "0125" && source->playCount() > 0)
                return true;
        return false;
    };
    for (const bool title : {false, true}) {
        SCOPED_TRACE(title ? "title scene" : "chapter");
        Common_Valuable::inTitleScene = title;
        host->Play_Music(1);
        run(StoryTriggerType::AnimationPanelSwitch, std::to_string(news) + ";0");
        for (int part = 1; part <= 3; ++part) ASSERT_TRUE(playPart(news));
        ASSERT_TRUE(runUntil([&] { return !panel(news).gameObject()->activeSelf(); }, 10));
        EXPECT_EQ(host->Music_AudioSource->isPlaying(), title);
        EXPECT_EQ(sting(), !title);
        for (const auto& source : host->Sound_AudioSources)
            if (source) source->Stop();
    }
    Common_Valuable::inTitleScene = false;
}

TEST_F(CutscenePanelsScenarioTest, APartSavedByItsPlayReplaysAfterARestoreAndFiresItsTriggerOnceMore) {
    for (std::size_t i = 0; i < kPanels.size(); ++i) {
        SCOPED_TRACE(kPanels[i].name);
        const int part = kPanels[i].parts;  // the last, so a replay and a wrap both show
        run(StoryTriggerType::AnimationPanelSwitch, std::to_string(i) + ";0");
        for (int played = 1; played < part; ++played) ASSERT_TRUE(playPart(i));
        ASSERT_TRUE(playPart(i));
        EXPECT_EQ(state().currentTriggerAnimationPanelShowingpart, part);
        const std::size_t fired = logCount(kPlayed);

        engine().setApplicationFocus(false);
        RestoreFromTheFiles();
        AnimationPanel& restored = panel(i);
        EXPECT_TRUE(restored.IsOpen());
        EXPECT_EQ(restored.PartsStarted(), 1);
        EXPECT_EQ(restored.LastStartedPart(), part);
        ASSERT_TRUE(runUntil([&] { return logCount(kPlayed) > fired; }, 15));
        step(10);
        EXPECT_EQ(logCount(kPlayed), fired + 1);
        run(StoryTriggerType::AnimationPanelSwitch, std::to_string(i) + ";1");
    }
}

}  // namespace
