// The prologue's kick: a cut-scene part played by the story, a focus loss in the middle of it, the
// world dropped and a new host replaying the part; the restore of a title card and of a puzzle.
#include <gtest/gtest.h>

#include <sstream>

#include "autoplay/Autoplay.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/Selectable.h"
#include "foundation/MessageBox.h"
#include "foundation/Save_Load.h"
#include "panels/cutscenes/BloodAnimation.h"
#include "panels/cutscenes/S1C0BoxAnimationPanel.h"
#include "panels/cutscenes/TransformAnimation.h"
#include "panels/cutscenes/UnderTablePanel.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "story/scene/AnimationPanel.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "story/scene/OrganPanel.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"
#include "tests/support/OwnPrologue.h"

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
    // Opens panel `index`, plays it by the story up to part `part`, then plays that part with
    // `trigger` and lets one frame pass.
    void playUpTo(int index, int part, const std::string& trigger) {
        auto* story = GamePlay_StorySceneHandler::Share();
        const std::string panel = std::to_string(index);
        story->HandlerSwitcher(static_cast<int>(StoryTriggerType::AnimationPanelSwitch), panel + ";0", -1);
        AnimationPanel& cutscene =
            *host->current_chapter()->animationPanels.at(static_cast<std::size_t>(index));
        while (cutscene.GetAnimationPart() < part) {
            story->HandlerSwitcher(static_cast<int>(StoryTriggerType::AnimationPanelPlay), panel, -1);
            ASSERT_TRUE(runUntil([&cutscene] { return !cutscene.IsPlaying(); }, 10));
        }
        story->HandlerSwitcher(static_cast<int>(StoryTriggerType::AnimationPanelPlay), panel + ";" + trigger,
                               -1);
        stepFrames(1);
    }
    void dropTheWorldAndRestore() {
        engine().setApplicationFocus(false);
        RestoreFromTheFiles();
    }
    void useOwnPrologue(const std::string& prologue) { UseOwnPrologue(*this, dataDir(), prologue); }
};

TEST_F(CutsceneScenarioTest, TheKickIsReplayedAfterAFocusLossAndItsTapsOpenChatPartThree) {
    Enter(0);
    ASSERT_TRUE(runUntil([] { return chatPart() == 1; }, 10));  // once the title card has closed
    readToTheEndOfThePart();                                    // its last line shows the box
    host->current_chapter()->Scenes.at(0)->FindSceneObjectWithID("0_1_01")->ButtonOnClick();
    ASSERT_EQ(chatPart(), 2);  // "You kick the box."
    finishTyping();
    EXPECT_TRUE(kick().IsOpen());  // the line's trigger 4
    EXPECT_EQ(state().currentTriggerAnimationPanelNumber, 0);
    Chat::Share()->Chat_Message_onClick();  // its after-trigger 5 plays part 1: the kick button
    EXPECT_EQ(state().currentTriggerAnimationPanelShowingpart, 1);
    EXPECT_EQ(state().currentTriggerAnimationPanelShowingtriggercontent, "");
    auto& box = static_cast<S1C0BoxAnimationPanel&>(kick());
    support::InputDriver input(*this);
    ASSERT_TRUE(input.finger().Click(*box.KickButton->gameObject()));  // the first kick
    EXPECT_TRUE(box.a_playing);

    dropTheWorldAndRestore();
    EXPECT_TRUE(logged("LoadAnimationPanel: 0;1;"));
    auto& restored = static_cast<S1C0BoxAnimationPanel&>(kick());
    EXPECT_TRUE(restored.IsOpen());
    EXPECT_EQ(restored.LastStartedPart(), 1);  // the button again; the taps start over
    engine::GameObject& button = *restored.KickButton->gameObject();
    ASSERT_TRUE(button.activeInHierarchy());
    for (int tap = 0; tap < 3; ++tap) {
        ASSERT_TRUE(runUntil([&restored] { return !restored.a_playing; }, 3));
        ASSERT_TRUE(input.finger().Click(button)) << "tap " << tap;
    }
    // The last tap fires the panel's next list, chat part 3, whose first line closes the panel.
    ASSERT_TRUE(runUntil([] { return chatPart() == 3; }, 3));
    finishTyping();
    EXPECT_FALSE(button.activeSelf());
    EXPECT_FALSE(restored.IsOpen());
    EXPECT_EQ(state().currentTriggerAnimationPanelNumber, -1);
}

// Each of the prologue's panels, saved after a story play of part `part` with a trigger, is replayed
// from that part's start when the world is dropped and restored, and the trigger fires once more.
TEST_F(CutsceneScenarioTest, APanelSavedAfterAPlayReplaysThatPartAndFiresItsTriggerOnceMore) {
    struct Saved {
        int panel, part;
        const char* trigger;
    };
    for (const Saved saved : {Saved{0, 2, "9"}, Saved{2, 1, "9"}, Saved{3, 1, "9"}, Saved{3, 2, "22"},
                              Saved{4, 3, "9"}, Saved{4, 5, "9"}}) {
        SCOPED_TRACE("panel " + std::to_string(saved.panel) + " part " + std::to_string(saved.part));
        Game::current = Game();  // a new game each time
        Save_Load::Save();
        Enter(0);
        ASSERT_TRUE(runUntil([] { return chatPart() == 1; }, 10));
        playUpTo(saved.panel, saved.part, saved.trigger);
        engine::Log::clear();
        dropTheWorldAndRestore();
        const std::string record =
            std::to_string(saved.panel) + ";" + std::to_string(saved.part) + ";" + saved.trigger;
        EXPECT_TRUE(logged("LoadAnimationPanel: " + record));
        AnimationPanel& panel =
            *host->current_chapter()->animationPanels.at(static_cast<std::size_t>(saved.panel));
        EXPECT_EQ(panel.PartsStarted(), 1);
        EXPECT_EQ(panel.LastStartedPart(), saved.part);
        const std::string fired = std::string("TRIGGER ID IS : ") + saved.trigger;
        EXPECT_TRUE(runUntil([&fired] { return logCount(fired) > 0; }, 5));
        stepFrames(30);
        EXPECT_EQ(logCount(fired), 1u);
    }
}

// A game saved while the prologue's title card was open runs the chapter's start list again: the
// card plays from its blank, and its own list closes its record and opens chat part 1.
TEST_F(CutsceneScenarioTest, TheTitleCardSavedOpenPlaysAgainFromTheStartList) {
    Enter(0);
    AnimationPanel& card = *host->current_chapter()->animationPanels.at(1);
    EXPECT_TRUE(card.IsOpen());
    step(3);
    EXPECT_EQ(state().currentTriggerAnimationPanelNumber, 1);
    engine::Log::clear();
    dropTheWorldAndRestore();
    EXPECT_EQ(logCount("TRIGGER ID IS : 13"), 1u);
    AnimationPanel& again = *host->current_chapter()->animationPanels.at(1);
    EXPECT_TRUE(again.IsOpen());
    EXPECT_EQ(again.LastStartedPart(), 1);
    EXPECT_EQ(chatPart(), -1);
    ASSERT_TRUE(runUntil([] { return chatPart() == 1; }, 10));
    EXPECT_FALSE(again.IsOpen());
    EXPECT_EQ(state().currentTriggerAnimationPanelNumber, -1);  // a later save does not count it open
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

// A prologue with the shipped one's view and the cut-scene panels `panels` (five, as its triggers
// name), placed from `placed` under "Panels", plus `puzzles`.
std::string OwnPrologue(const std::string& panels, const std::string& placed,
                        const std::string& puzzles = "") {
    return R"({ "name": "Chapter00",
  "components": [ { "type": "RectTransform", "sizeDelta": [1920, 1080] },
    { "type": "ChapterSceneGroup", "Scenes": [ { "ref": "Scene1" } ],
      "animationPanels": [ )" +
           panels + R"( ], "organPanels": [ )" + puzzles + R"( ],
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
      "children": [ )" +
           placed + R"( ] } ] })";
}

std::string PlainPanel(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "active": false, "components": [ { "type": "RectTransform" },
        { "type": "AnimationPanel" } ] })";
}

// A prologue whose first cut-scene is a bare title card and which holds one puzzle.
const std::string kTitleCardPrologue = OwnPrologue(
    R"({ "ref": "Panels/TitleCard" }, { "ref": "Panels/P1" }, { "ref": "Panels/P2" }, { "ref": "Panels/P3" },
       { "ref": "Panels/P4" })",
    R"({ "name": "TitleCard", "active": false, "components": [ { "type": "RectTransform" },
            { "type": "ChapterStartAnimationPanel" } ] },
        { "name": "Puzzle", "active": false, "components": [ { "type": "RectTransform" },
            { "type": "ShowNotingPuzzle", "theorgan_key": "start" } ] }, )" +
        PlainPanel("P1") + ", " + PlainPanel("P2") + ", " + PlainPanel("P3") + ", " + PlainPanel("P4"),
    R"({ "ref": "Panels/Puzzle" })");

// The panels no demo chapter places: blood, under the table and the sliding panel, as panels 0 to 2.
const std::string kFixturePanelsPrologue = OwnPrologue(
    R"({ "ref": "Panels/Blood" }, { "ref": "Panels/UnderTable" }, { "ref": "Panels/Slide" }, { "ref": "Panels/P3" },
       { "ref": "Panels/P4" })",
    R"({ "template": "templates/cutscenes/BloodAnimation", "name": "Blood" },
        { "template": "templates/cutscenes/UnderTablePanel", "name": "UnderTable" },
        { "template": "templates/cutscenes/TransformAnimation", "name": "Slide",
          "overrides": [ { "type": "TransformAnimation", "transformTime": 0.3 } ] }, )" +
        PlainPanel("P3") + ", " + PlainPanel("P4"));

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

namespace {

class FixturePanelsScenarioTest : public CutsceneScenarioTest {
protected:
    void kind(StoryTriggerType type, const std::string& content) {
        GamePlay_StorySceneHandler::Share()->HandlerSwitcher(static_cast<int>(type), content, -1);
    }
    AnimationPanel& panel(int index) {
        return *host->current_chapter()->animationPanels.at(static_cast<std::size_t>(index));
    }
    // Plays panel `index` by the story with trigger 9 after it; true once the trigger has fired.
    bool playToItsEnd(int index, double limit = 8) {
        engine::Log::clear();
        kind(StoryTriggerType::AnimationPanelPlay, std::to_string(index) + ";9");
        return runUntil([] { return logCount("TRIGGER ID IS : 9") == 1; }, limit);
    }
};

TEST_F(FixturePanelsScenarioTest, BloodUnderTheTableAndTheSlideOpenPlayToTheirEndsAndClose) {
    useOwnPrologue(kFixturePanelsPrologue);
    Enter(0);
    ASSERT_TRUE(runUntil([] { return chatPart() == 1; }, 3));

    auto& blood = static_cast<BloodAnimation&>(panel(0));
    kind(StoryTriggerType::AnimationPanelSwitch, "0;0");  // its activation grows the blood
    EXPECT_TRUE(blood.BloodImage->gameObject()->activeSelf());
    ASSERT_TRUE(playToItsEnd(0));  // the fade, run on by itself
    ASSERT_TRUE(runUntil([&blood] { return !blood.BloodImage->gameObject()->activeSelf(); }, 5));
    kind(StoryTriggerType::AnimationPanelSwitch, "0;1");
    EXPECT_FALSE(blood.IsOpen());

    auto& table = static_cast<UnderTablePanel&>(panel(1));
    kind(StoryTriggerType::AnimationPanelSwitch, "1;0");
    for (int part = 1; part <= 3; ++part) ASSERT_TRUE(playToItsEnd(1)) << "part " << part;
    EXPECT_FALSE(table.Head->enabled());
    EXPECT_EQ(table.GetAnimationPart(), 1);
    kind(StoryTriggerType::AnimationPanelSwitch, "1;1");

    auto& slide = static_cast<TransformAnimation&>(panel(2));
    kind(StoryTriggerType::AnimationPanelSwitch, "2;0");
    ASSERT_TRUE(playToItsEnd(2));
    EXPECT_EQ(slide.gameObject()->transform()->localPosition(), slide.showPos);
    ASSERT_TRUE(playToItsEnd(2));
    EXPECT_EQ(slide.gameObject()->transform()->localPosition(), slide.hidePos);
    kind(StoryTriggerType::AnimationPanelSwitch, "2;1");
    EXPECT_EQ(state().currentTriggerAnimationPanelNumber, -1);
}

TEST_F(FixturePanelsScenarioTest, EachSavedAfterAPlayReplaysThatPartAndFiresItsTriggerOnceMore) {
    useOwnPrologue(kFixturePanelsPrologue);
    struct Saved {
        int panel, part;
    };
    for (const Saved saved : {Saved{0, 2}, Saved{1, 2}, Saved{1, 3}, Saved{2, 1}}) {
        SCOPED_TRACE("panel " + std::to_string(saved.panel) + " part " + std::to_string(saved.part));
        Game::current = Game();
        Save_Load::Save();
        Enter(0);
        ASSERT_TRUE(runUntil([] { return chatPart() == 1; }, 3));
        playUpTo(saved.panel, saved.part, "9");
        engine::Log::clear();
        dropTheWorldAndRestore();
        EXPECT_TRUE(logged("LoadAnimationPanel: " + std::to_string(saved.panel) + ";" +
                           std::to_string(saved.part) + ";9"));
        EXPECT_EQ(panel(saved.panel).LastStartedPart(), saved.part);
        EXPECT_TRUE(runUntil([] { return logCount("TRIGGER ID IS : 9") > 0; }, 8));
        stepFrames(30);
        EXPECT_EQ(logCount("TRIGGER ID IS : 9"), 1u);
    }
}

}  // namespace
