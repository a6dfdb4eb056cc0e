/*
 * Clicks the three kinds of scene object, a single-click object, a pick-up and a puzzle hotspot,
 * and checks what each sets off. The hooks in ChapterPlayLinks take the place of the running
 * chapter: they note which chat parts are opened, count the saves, and answer from two flags
 * whether a chat runs or the scene is changing. A test sets the object's fields and those flags,
 * clicks, and then reads the notes and the log. The hotspot also works with its panel, which gets
 * the key and reports the result back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/Common_Valuable.h"
#include "story/ChapterPlayLinks.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/scene/GamePlaySceneObjects_ItemOnClick.h"
#include "story/scene/GamePlaySceneObjects_Organ.h"
#include "story/scene/GamePlaySceneObjects_SingleClick.h"
#include "story/scene/OrganPanel.h"
#include "tests/gameplay/SceneFixture.h"

namespace {

// Trigger 10003 logs its sound as not played (there is no host), which shows that it fired.
constexpr const char* Sound = "10003";
constexpr const char* kSoundFired = "content '3'";

class ObjectKindsClick : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine::GameObject::Create("Story")->AddComponent<GamePlay_StorySceneHandler>();
        Common_Valuable::EnsureStaticInit();
        Common_Valuable::ply_cur_GPState().current_chapter_no = 1;
        // The hooks hold a pointer to this fixture, so they must not outlive it; TearDown resets
        // them for that reason.
        ChapterPlayLinks::openChatPart = [this](int, int part) { opened.push_back(part); };
        ChapterPlayLinks::isChatRunning = [this] { return chatRunning; };
        ChapterPlayLinks::isSceneChanging = [this] { return sceneChanging; };
        ChapterPlayLinks::saveGameState = [this] { ++saves; };
        // Messages from building the scene are dropped, so a later log check sees just what the
        // test caused.
        engine::Log::clear();
    }
    void TearDown() override { ChapterPlayLinks::Reset(); }

    std::vector<int> opened;
    bool chatRunning = false;
    bool sceneChanging = false;
    int saves = 0;
};

TEST_F(ObjectKindsClick, SingleClickHidesAndOpensItsPartSavedOrFiresItsTriggerOnly) {
    auto* plain = Add<GamePlayScene_SingleClickObject>("1_1_01");
    plain->partOnClick = 2;
    plain->ButtonOnClick();
    EXPECT_FALSE(plain->IsShown());
    EXPECT_EQ(opened, std::vector<int>{2});
    EXPECT_EQ(saves, 1);

    auto* triggered = Add<GamePlayScene_SingleClickObject>("1_2_02");
    triggered->partOnClick = 4;
    triggered->directTriggerID = Sound;
    triggered->ButtonOnClick();
    EXPECT_FALSE(triggered->IsShown());
    EXPECT_TRUE(logged(kSoundFired));
    EXPECT_EQ(opened, std::vector<int>{2}) << "a trigger replaces the chat";

    // The hook reads the flag at each call, so setting it here affects the next click without
    // installing anything again.
    sceneChanging = true;
    auto* held = Add<GamePlayScene_SingleClickObject>("1_2_01");
    held->ButtonOnClick();
    EXPECT_TRUE(held->IsShown()) << "a view switch holds clicks back";
}

TEST_F(ObjectKindsClick, PickUpSwapsToItsReplacementUnlessAChatRuns) {
    auto* item = Add<Scene_Item_OnClick>("1_2_06");
    // Starts hidden, so that its being shown later can come only from the pick-up.
    auto* after = Add<Scene_Item_OnClick>("1_2_07", false);
    item->After_GetOnClick = after;
    item->partOnClick = 7;
    item->directTriggerID = Sound;

    // While a chat runs the trigger still fires, but the item stays and opens no part. The single
    // save counted at the end therefore belongs to the second click.
    chatRunning = true;
    item->ButtonOnClick();
    EXPECT_TRUE(logged(kSoundFired));
    EXPECT_TRUE(item->IsShown());
    EXPECT_TRUE(opened.empty());

    chatRunning = false;
    item->ButtonOnClick();
    EXPECT_FALSE(item->IsShown());
    EXPECT_TRUE(after->IsShown());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(opened, std::vector<int>{7});
}

// Records what the panel held when its Show ran.
class RecordingOrganPanel : public OrganPanel {
public:
    // The base Show is not called, so the panel needs no puzzle contents. What it holds is copied
    // at this moment, which proves the order: a key handed in after Show would be missing from the
    // copy.
    void Show() override {
        ++shows;
        keyAtShow = getkey();
        organAtShow = currentSceneOrgan.get();
    }
    int shows = 0;
    std::string keyAtShow;
    GamePlaySceneOrgan* organAtShow = nullptr;
};

TEST_F(ObjectKindsClick, HotspotOpensItsPanelWithItselfAndItsKeyUntilSolved) {
    auto* organ = Add<GamePlaySceneOrgan>("1_2_05");
    auto* panelObject = engine::GameObject::Create("OrganPanel0");
    panelObject->SetActive(false);
    auto* panel = panelObject->AddComponent<RecordingOrganPanel>();
    organ->TheOrganPanel = panel;
    organ->key = "4071";
    organ->Process_Chat_part = 8;
    organ->After_Process_Chat_part = 9;
    // Called once the panel, key and chat parts are set, and before the first click.
    organ->Init();

    organ->ButtonOnClick();
    EXPECT_TRUE(panelObject->activeSelf());
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(panel->shows, 1);
    EXPECT_EQ(panel->keyAtShow, "4071") << "the key is handed in before Show";
    EXPECT_EQ(panel->organAtShow, organ);
    EXPECT_TRUE(opened.empty());

    // A failed report fires its trigger and opens the processed part, and the puzzle stays unsolved.
    panel->OpenOrgan(Sound, false);
    EXPECT_TRUE(logged(kSoundFired));
    EXPECT_FALSE(organ->organ_processed);
    EXPECT_EQ(opened, std::vector<int>{8});
    EXPECT_EQ(saves, 1);

    panel->Close();
    organ->ButtonOnClick();
    EXPECT_EQ(panel->shows, 2) << "an unsolved puzzle opens again";

    // The failed report has already logged the sound, so the log is emptied before checking that
    // the trigger -1 fires nothing.
    engine::Log::clear();
    panel->OpenOrgan("-1", true);
    EXPECT_TRUE(organ->organ_processed);
    EXPECT_FALSE(logged(kSoundFired));
    EXPECT_EQ(saves, 2);

    panel->Close();
    organ->ButtonOnClick();
    EXPECT_FALSE(panel->IsOpen()) << "a solved puzzle stays closed";
    EXPECT_EQ(panel->shows, 2);
    // Part 8 comes twice, and the first was the failed report's. Part 9, meant for a processed
    // puzzle, comes once and last.
    EXPECT_EQ(opened, (std::vector<int>{8, 8, 9}));
}

// A hotspot without a panel must survive the click and name itself in the log, so that the scene's
// author can find it.
TEST_F(ObjectKindsClick, HotspotWithoutPanelReportsIt) {
    auto* organ = Add<GamePlaySceneOrgan>("1_2_05");
    organ->Init();
    organ->ButtonOnClick();
    EXPECT_TRUE(logged("puzzle hotspot '1_2_05' has no puzzle panel"));
}

}  // namespace
