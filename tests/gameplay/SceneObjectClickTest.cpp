/*
 * Presses a plain scene object's button and checks the trigger, the chat request and the rewrite
 * that follow, then a view's hiding, id search and background change. The fixture wires the static
 * ChapterPlayLinks callbacks to its own fields: openings and rewrites are recorded, and the two
 * flags answer whether a chat or a view switch is running. A test changes these fields between
 * presses to see clicks held back.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "story/ChapterPlayLinks.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "tests/gameplay/SceneFixture.h"

namespace {

// A view with one plain object whose button is wired, in a scene with the story interpreter.
class SceneObjectClick : public SceneFixture {
protected:
    void SetUp() override {
        // The base builds the view and its content first, because Add places the object on them.
        SceneFixture::SetUp();
        engine::GameObject::Create("Story")->AddComponent<GamePlay_StorySceneHandler>();
        Common_Valuable::EnsureStaticInit();
        Common_Valuable::choose_chapter_id = 1;
        Common_Valuable::ply_cur_GPState().current_chapter_no = 1;
        object = Add<GamePlaySceneObjects>("1_1_01");
        button = object->gameObject()->AddComponent<engine::Button>();
        // The button has to be set before Awake, which is where the click handler is attached to
        // it.
        object->onClickButton = button;
        object->Awake();  // binds the button, as at creation
        ChapterPlayLinks::openChatPart = [this](int chapter, int part) {
            opened.emplace_back(chapter, part);
        };
        ChapterPlayLinks::isChatRunning = [this] { return chatRunning; };
        ChapterPlayLinks::isSceneChanging = [this] { return sceneChanging; };
        ChapterPlayLinks::saveGameState = [this] { ++saves; };
        // Cleared last, so messages from the setup cannot satisfy a test's log check.
        engine::Log::clear();
    }
    // The callbacks hold a pointer to this fixture and the links are static, so they must be
    // dropped before the fixture is destroyed.
    void TearDown() override { ChapterPlayLinks::Reset(); }

    GamePlaySceneObjects* object = nullptr;
    engine::Button* button = nullptr;
    std::vector<std::pair<int, int>> opened;
    bool chatRunning = false;
    bool sceneChanging = false;
    int saves = 0;
};

TEST_F(SceneObjectClick, ClickFiresTheTriggerThenOpensThePart) {
    object->directTriggerID = "10003";
    object->partOnClick = 6;
    button->Press();
    // There is no host to play the sound, so this message is the sign that the trigger ran.
    EXPECT_TRUE(logged("(PlaySound): no gameplay host in the scene; content '3'"));
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{1, 6}}));
    EXPECT_EQ(saves, 0) << "a plain click does not rewrite the play state";
}

// The two conditions work at different depths: a running chat holds back only the chat part, while
// a view switch stops the trigger as well.
TEST_F(SceneObjectClick, RunningChatOrViewSwitchHoldClicksBack) {
    object->directTriggerID = "10003";
    object->partOnClick = 6;
    chatRunning = true;
    button->Press();
    EXPECT_TRUE(logged("content '3'")) << "the trigger still fires during a chat";
    EXPECT_TRUE(opened.empty());

    // Without this the message from the first press would still be there and the check that no
    // trigger fired would fail.
    engine::Log::clear();
    chatRunning = false;
    sceneChanging = true;
    button->Press();
    EXPECT_FALSE(logged("content '3'"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(SceneObjectClick, SavedChatRewritesFirstAndSideStoriesUseTheirNumber) {
    // Part -1 opens no chat, but the rewrite asked for by the second argument still happens.
    object->SendChatNew(-1, true);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(opened.empty());

    // In a side story its own number is sent in place of the chapter's, so the pair starts with 3
    // although chapter 1 is still chosen.
    Common_Valuable::ISsidestory = true;
    Common_Valuable::choose_sidestoryid = 3;
    object->SendChatNew(4, false);
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{3, 4}}));
}

TEST_F(SceneObjectClick, UnwiredLinksSaySo) {
    // With the callbacks gone, both steps of a saved chat are still tried, and each reports its
    // own missing link.
    ChapterPlayLinks::Reset();
    object->SendChatNew(4, true);
    EXPECT_TRUE(logged("'saveGameState' is not wired"));
    EXPECT_TRUE(logged("'openChatPart' is not wired; chat part 4 of chapter 1 not opened"));
}

TEST_F(SceneObjectClick, HideAllOnlyOnTheChaptersLastBranch) {
    // Hiding depends on the current branch: the same call leaves the object shown until the branch
    // is marked as its chapter's last.
    Common_Valuable::currentBranchData.isChapterLastBranch = false;
    view->HideAllSceneObjects();
    EXPECT_TRUE(object->IsShown());
    Common_Valuable::currentBranchData.isChapterLastBranch = true;
    view->HideAllSceneObjects();
    EXPECT_FALSE(object->IsShown());
}

TEST_F(SceneObjectClick, FindingAnIdTheViewLacksIsLogged) {
    // The search reports a missing id through the debug log, which is switched on here and off
    // again at the end because the switch is static.
    AltDebug::Debug::Enable = true;
    EXPECT_EQ(view->FindSceneObjectWithID("1_1_01"), object);
    EXPECT_EQ(view->FindSceneObjectWithID("1_1_77"), nullptr);
    EXPECT_TRUE(logged("NO SUCH ID IN SCENE 1_1_77"));
    AltDebug::Debug::Enable = false;
}

TEST_F(SceneObjectClick, BackgroundChangeShowsThePictureAndRecordsIt) {
    auto* picture = content->AddComponent<engine::Image>();
    view->BackGround = picture;
    std::vector<std::pair<int, int>> recorded;
    // The callback refers to a local list, so it is taken out again at the end of the test.
    Common_Resources::UpdateSceneBackgroundDictionary = [&](int scene, int id) {
        recorded.emplace_back(scene, id);
    };
    Common_Valuable::ply_cur_GPState().location_scene_no = 1;
    Common_Valuable::ply_cur_GPState().current_story_no = 1;

    view->Change_SceneBackGround(3, -1);
    ASSERT_TRUE(picture->sprite);
    // The record pairs the player's current view, 1, with the new picture, 3.
    EXPECT_EQ(recorded, (std::vector<std::pair<int, int>>{{1, 3}}));
    const auto shown = picture->sprite;
    view->Change_SceneBackGround(9999, 0);
    EXPECT_EQ(picture->sprite, shown) << "a missing picture leaves the view as it is";
    EXPECT_TRUE(logged("no background picture 9999"));
    Common_Resources::UpdateSceneBackgroundDictionary = nullptr;
}

}  // namespace
