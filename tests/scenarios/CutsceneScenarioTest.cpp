// The prologue's kick: a cut-scene part played by the story, a focus loss in the middle of it, the
// world dropped and a new host replaying the part; the restore of a title card and of a puzzle.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/SceneManager.h"
#include "foundation/MessageBox.h"
#include "foundation/Save_Load.h"
#include "gameplay/GamePlayScene.h"
#include "gameplay/GamePlaySceneObjects.h"
#include "gameplay/autoplay/Autoplay.h"
#include "panels/cutscenes/AnimationPanel.h"
#include "panels/puzzles/OrganPanel.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "tests/gameplay/HostFixture.h"
#include "tests/scenarios/OwnPrologue.h"
#include "tests/support/InputDriver.h"

// A puzzle that notes each opening in the log, for the order of the restore.
class ShowNotingPuzzle : public OrganPanel {
public:
    void Show() override { engine::Log::info("puzzle shown with key '" + theorgan_key + "'"); }
    void StartOrganAction() override { engine::Log::info("puzzle action started"); }
};
ENGINE_REGISTER_COMPONENT(ShowNotingPuzzle);

namespace {

class CutsceneScenarioTest : public MainSceneFixture {
protected:
    AnimationPanel& kick() { return *host->current_chapter()->animationPanels.at(0); }
    static int chatPart() {
        Chat_UI* box = Chat::Share()->chat_ui.get();
        return box && box->UI_CD ? box->UI_CD->part_id : -1;
    }
    void finishTyping() {
        Chat_UI* box = Chat::Share()->chat_ui.get();
        // A line behind a before-effect types once the effect is through.
        ASSERT_TRUE(runUntil([box] { return !box->showing && !box->showing_effect; }, 30));
    }
    void readToTheEndOfThePart() {
        Chat* chat = Chat::Share();
        for (int line = 0; line < 20 && chat->Click_Chat; ++line) {
            finishTyping();
            chat->Chat_Message_onClick();
            stepFrames(1);
        }
        ASSERT_FALSE(chat->Click_Chat);
    }
    void dropTheWorldAndRestore() {
        engine().setApplicationFocus(false);
        RestoreFromTheFiles();
    }
    void useOwnPrologue(const std::string& prologue) { UseOwnPrologue(*this, dataDir(), prologue); }
};

TEST_F(CutsceneScenarioTest, TheKickIsReplayedAfterAFocusLossAndOpensChatPartThreeAgain) {
    Enter(0);
    readToTheEndOfThePart();  // its last line shows the box
    host->current_chapter()->Scenes.at(0)->FindSceneObjectWithID("0_1_01")->ButtonOnClick();
    ASSERT_EQ(chatPart(), 2);  // "You kick the box."
    finishTyping();
    EXPECT_TRUE(kick().IsOpen());  // the line's trigger 4
    EXPECT_EQ(state().currentTriggerAnimationPanelNumber, 0);
    Chat::Share()->Chat_Message_onClick();  // its after-trigger 5 plays the part
    ASSERT_TRUE(kick().IsPlaying());
    EXPECT_EQ(state().currentTriggerAnimationPanelShowingpart, 1);
    EXPECT_EQ(state().currentTriggerAnimationPanelShowingtriggercontent, "6");

    dropTheWorldAndRestore();
    EXPECT_TRUE(logged("LoadAnimationPanel: 0;1;6"));
    EXPECT_TRUE(kick().IsOpen());
    EXPECT_EQ(kick().PartsStarted(), 1);
    EXPECT_EQ(kick().LastStartedPart(), 1);
    // The part ends, trigger 6 opens chat part 3, whose first line closes the panel (trigger 7).
    ASSERT_TRUE(runUntil([] { return chatPart() == 3; }, 3));
    finishTyping();
    EXPECT_FALSE(kick().IsOpen());
    EXPECT_EQ(state().currentTriggerAnimationPanelNumber, -1);
}

TEST_F(CutsceneScenarioTest, TheBackKeyLeavesCutsceneAndPuzzlePanelsOpen) {
    Enter(0);
    GamePlay_StorySceneHandler::Share()->HandlerSwitcher(
        static_cast<int>(StoryTriggerType::AnimationPanelSwitch), "0;0", -1);
    support::InputDriver input(*this);
    input.pressBack();
    EXPECT_TRUE(kick().IsOpen());
    EXPECT_TRUE(MessageBox::Share()->IsOpen());  // the return-to-title question instead

    Enter(11);
    OrganPanel& keypad = *host->current_chapter()->organPanels.at(0);
    GamePlay_StorySceneHandler::Share()->HandlerSwitcher(
        static_cast<int>(StoryTriggerType::OrganPanelOnOffSwitch02), "0;0", -1);
    input.pressBack();
    EXPECT_TRUE(keypad.IsOpen());
}

// A prologue whose cut-scene is a title card and which holds one puzzle.
constexpr const char* kTitleCardPrologue = R"({ "name": "Chapter00",
  "components": [ { "type": "RectTransform", "sizeDelta": [1920, 1080] },
    { "type": "ChapterSceneGroup", "Scenes": [ { "ref": "Scene1" } ],
      "animationPanels": [ { "ref": "Panels/TitleCard" } ], "organPanels": [ { "ref": "Panels/Puzzle" } ],
      "initial_trigger_string": "11" } ],
  "children": [
    { "name": "Scene1", "components": [ { "type": "RectTransform", "sizeDelta": [1920, 1080] },
        { "type": "GamePlayScene", "BackGround": { "ref": "Scene1/Viewport/Content#Image" },
          "SceneScroll": { "ref": "Scene1/Viewport/Content#RectTransform" },
          "sceneObjects": [ { "ref": "Scene1/Viewport/Content/0_1_01 box" } ] } ],
      "children": [ { "name": "Viewport", "components": [ { "type": "RectTransform", "sizeDelta": [1920, 1080] } ],
        "children": [ { "name": "Content", "components": [ { "type": "RectTransform", "sizeDelta": [2560, 1440] },
            { "type": "Image", "sprite": "Chat_BackGround/story01/0001" } ],
          "children": [ { "name": "0_1_01 box", "active": false,
            "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" },
              { "type": "GamePlayScene_SingleClickObject", "sceneItemID": "0_1_01", "partOnClick": 2,
                "onClickButton": { "ref": "Scene1/Viewport/Content/0_1_01 box#Button" } } ] } ] } ] } ] },
    { "name": "Panels", "components": [ { "type": "RectTransform", "sizeDelta": [1920, 1080] } ],
      "children": [
        { "name": "TitleCard", "active": false, "components": [ { "type": "RectTransform" },
            { "type": "ChapterStartAnimationPanel" } ] },
        { "name": "Puzzle", "active": false, "components": [ { "type": "RectTransform" },
            { "type": "ShowNotingPuzzle", "theorgan_key": "start" } ] } ] } ] })";

TEST_F(CutsceneScenarioTest, ASavedTitleCardRunsTheStartTriggerAndASavedPuzzleReopensWithShowAlone) {
    useOwnPrologue(kTitleCardPrologue);
    Enter(0);
    ASSERT_TRUE(runUntil([] { return chatPart() == 1; }, 3));
    auto& group = *host->current_chapter();
    group.animationPanels.at(0)->Open();
    group.organPanels.at(0)->setOrganKey("changed");
    state().currentTriggerAnimationPanelNumber = 0;
    state().currentTriggerAnimationPanelShowingpart = 1;
    state().currentTriggerAnimationPanelShowingtriggercontent = "6";
    state().currentOrganPanelNumber = 1;
    Save_Load::Save();
    engine::Log::clear();

    dropTheWorldAndRestore();
    const auto& restored = *host->current_chapter();
    EXPECT_TRUE(logged("LoadAnimationPanel: 0;1;6"));
    EXPECT_TRUE(restored.animationPanels.at(0)->IsOpen());
    EXPECT_EQ(restored.animationPanels.at(0)->PartsStarted(), 0);  // not replayed
    EXPECT_EQ(logCount("TRIGGER ID IS : 11"), 1u);                 // the chapter's start instead
    EXPECT_FALSE(logged("TRIGGER ID IS : 6"));
    // The puzzle reopens after the cut-scene, with its key from the template and no action.
    EXPECT_TRUE(restored.organPanels.at(0)->IsOpen());
    EXPECT_FALSE(logged("puzzle action started"));
    const auto lines = engine::Log::lines();
    auto first = [&lines](std::string_view text) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(text) != std::string::npos) return i;
        return lines.size();
    };
    ASSERT_LT(first("puzzle shown with key 'start'"), lines.size());
    EXPECT_LT(first("LoadAnimationPanel"), first("puzzle shown with key 'start'"));
    EXPECT_EQ(state().currentOrganPanelNumber, 1);
}

}  // namespace
