/*
 * Runs story kinds through the interpreter and checks what they leave behind in the views, the
 * object records, the dialogue and the saved play state. Most of the checks are rows of one table:
 * a row may prepare the fixture, then its steps run in order on that same fixture, and its check
 * reads the result. GoogleTest builds a new fixture for each row, so a row starts from the first
 * view with its counters at zero. The last test starts from trigger ids instead, which brings the
 * demo chapter's own trigger data into play.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "story/StoryTriggerType.h"
#include "tests/story/SceneChangeFixture.h"

namespace scenechange_test {
namespace {

using Kind = StoryTriggerType;

// Starts a test in the first view with its loading finished, and adds short readers for the
// results. View indexes here count from 0 while the numbers in ids and contents count from 1, so
// object "1_2_03" is looked up in view 1.
class KindsChatScene : public SceneChangeFixture {
public:
    KindsChatScene() {
        switcher->LoadingtoNextScene_ByLoadSave(0);
        // Gives the load time to end. Without it a check that no switch is running would still see
        // this one.
        stepFrames(30);
        // The load may itself rewrite state or close the bag. Zeroing both counters afterwards
        // lets the rows compare exact counts, such as one bag close for one ShowChat.
        stateRewrites = 0;
        host.bagCloses = 0;
    }
    // Hands the raw content string to the interpreter, so the parsing of separators and numbers is
    // tested along with the effect.
    void run(Kind kind, std::string_view content) {
        story->HandlerSwitcher(static_cast<std::int32_t>(kind), content, -1);
    }
    // The lookup gives null for an unknown id and is not checked here, so the id must exist in
    // that view.
    bool shown(int viewIndex, const std::string& id) const { return object(viewIndex, id)->IsShown(); }
    // Works for object sets alone: for an object of another type the cast inside object() gives
    // null.
    int stateOf(int viewIndex, const std::string& id) const {
        return object<GamePlayScene_ObjectSet>(viewIndex, id)->stateIndex;
    }
    float panY() const { return view(0)->SceneScroll->localPosition().y; }
    // Background 4 of the demo story, the roof.
    static Common_Resources::SpritePtr roof() { return Common_Resources::Get_BackGround_Sprite(0, 4); }
};

struct Step {
    Kind kind;
    std::string content;
};

// One table row. The steps share a fixture, so a later step sees what an earlier one did. The name
// becomes part of the test's name, and the check must be set because it is called without a test
// for emptiness.
struct KindCase {
    const char* name;
    std::function<void(KindsChatScene&)> before;
    std::vector<Step> steps;
    std::function<void(KindsChatScene&)> check;
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it a failure would
// show the row as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class KindsTable : public KindsChatScene, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindsTable, ChangesTheViewsAndObjectRecordsAsTheKindSays) {
    const KindCase& c = GetParam();
    // An empty function would throw when called, so a row may leave this member unset.
    if (c.before) c.before(*this);
    for (const Step& step : c.steps) run(step.kind, step.content);
    c.check(*this);
}

void Nothing(KindsChatScene&) {}

// The table is built before any fixture exists, so its lambdas capture nothing and get the running
// fixture as an argument.
const std::vector<KindCase> kCases = {
    // Kind 1: open a chat part; the text before "$" is ignored.
    {"ShowChatByPart",
     Nothing,
     {{Kind::ShowChat, "9"}},
     [](KindsChatScene& f) {
         EXPECT_EQ(f.chat->chap, 1);
         EXPECT_EQ(f.chat->p, 9);
         EXPECT_TRUE(f.chat->Click_Chat);
         EXPECT_EQ(f.host.bagCloses, 1);
         // The position as saved: chapter 1, part 9, then 1.
         EXPECT_EQ(f.state().current_chatdata, "1;9;1");
     }},
    {"ShowChatAfterDollar",
     Nothing,
     {{Kind::ShowChat, "0$9"}},
     [](KindsChatScene& f) { EXPECT_EQ(f.chat->p, 9); }},
    {"ShowChatInSideStory",
     [](KindsChatScene&) {
         // The flag and the id are set in the setup step because the kind reads them when it runs.
         Common_Valuable::ISsidestory = true;
         Common_Valuable::choose_sidestoryid = 4;
     },
     {{Kind::ShowChat, "2"}},
     [](KindsChatScene& f) {
         EXPECT_EQ(f.chat->chap, 4) << "the side story's chat script stands for the chapter";
         EXPECT_EQ(f.chat->p, 2);
     }},
    {"ShowChatMalformed",
     Nothing,
     {{Kind::ShowChat, "x"}},
     [](KindsChatScene& f) {
         // The bad number stops the kind before the dialogue opens, and the log tells why.
         EXPECT_FALSE(f.chat->Click_Chat);
         EXPECT_TRUE(f.logged("is not a number"));
     }},

    // Kinds 3, 16 and 61: view switches; scene numbers count from 1.
    {"SwitchToOtherScene",
     Nothing,
     {{Kind::SwitchToOtherScene, "2"}},
     [](KindsChatScene& f) {
         // No frame has been stepped yet, so the switch is still under way, but the new location
         // is already recorded: scene number 2 becomes index 1.
         EXPECT_TRUE(f.switcher->sceneChange);
         EXPECT_EQ(f.state().location_scene_no, 1);
     }},
    {"SwitchToOtherSceneWithChat",
     Nothing,
     {{Kind::SwitchToOtherSceneWithChat, "2;3"}},
     [](KindsChatScene& f) {
         EXPECT_EQ(f.state().location_scene_no, 1);
         // "2;3" names view 2 and part 3. The part is already in the saved position while the
         // switch is still running.
         EXPECT_EQ(f.state().current_chatdata, "1;3;1");
         EXPECT_TRUE(f.chat->isPreviousSavedByTrigger);
     }},
    // Part -1 opens no part: no position to write, nor one of the running part to keep; the
    // switch is saved as a plain one.
    {"SwitchWithChatPartMinusOneWritesNoPosition",
     [](KindsChatScene& f) { f.state().current_chatdata = "1;2;1"; },
     {{Kind::SwitchToOtherSceneWithChat, "2;-1"}},
     [](KindsChatScene& f) {
         // The setup wrote part 2, and an untouched string shows that neither a new position nor
         // an empty one replaced it.
         EXPECT_EQ(f.state().current_chatdata, "1;2;1");
         EXPECT_FALSE(f.chat->isPreviousSavedByTrigger);
         EXPECT_EQ(f.state().location_scene_no, 1);
         // Read back from disk, so the location has been written to the saved game and not just to
         // memory.
         EXPECT_EQ(f.savedLocation(), 1);
     }},
    {"SwitchWithChatInSideStoryKeepsTheFlag",
     [](KindsChatScene&) { Common_Valuable::ISsidestory = true; },
     {{Kind::SwitchToOtherSceneWithChat, "2;3"}},
     [](KindsChatScene& f) {
         EXPECT_FALSE(f.chat->isPreviousSavedByTrigger);
         // In a side story the view still switches, but the recorded location stays at the first
         // view.
         EXPECT_EQ(f.state().location_scene_no, 0);
         EXPECT_TRUE(f.switcher->sceneChange);
     }},
    {"SaveLoadLastSceneRemembers",
     [](KindsChatScene& f) { f.state().location_scene_no = 1; },
     {{Kind::SaveLoadLastScene, "0"}},
     [](KindsChatScene& f) {
         // Content "0" copies the current location, here 1, and "1" in the next rows goes back to
         // the remembered one.
         EXPECT_EQ(f.state().lastSceneToSave, 1);
         EXPECT_FALSE(f.switcher->sceneChange) << "remembering switches nothing";
     }},
    {"SaveLoadLastSceneReturns",
     [](KindsChatScene& f) { f.state().location_scene_no = 1; },
     {{Kind::SaveLoadLastScene, "0"}, {Kind::SaveLoadLastScene, "1"}},
     [](KindsChatScene& f) {
         EXPECT_TRUE(f.switcher->sceneChange);
         EXPECT_EQ(f.state().location_scene_no, 1);
     }},
    {"SaveLoadLastSceneFreshBranch",
     [](KindsChatScene& f) { f.switcher->LoadingtoNextScene_ByLoadSave(1); },
     {{Kind::SaveLoadLastScene, "1"}},
     [](KindsChatScene& f) {
         EXPECT_TRUE(f.switcher->sceneChange);
         EXPECT_EQ(f.state().location_scene_no, 0) << "lastSceneToSave starts at 0";
     }},

    // Kinds 7 and 11: the picture of a view.
    {"ChangeSceneBackGroundOfAView",
     Nothing,
     {{Kind::ChangeSceneBackGround, "4$2"}},
     [](KindsChatScene& f) {
         // "4$2" is picture 4 for view 2, which is index 1. The other view is checked too, so
         // painting both would fail.
         EXPECT_EQ(f.view(1)->BackGround->sprite, f.roof());
         EXPECT_NE(f.view(0)->BackGround->sprite, f.roof());
     }},
    {"ChangeSceneBackGroundOfTheCurrentView",
     Nothing,
     {{Kind::ChangeSceneBackGround, "4"}},
     [](KindsChatScene& f) {
         // Without a "$" the picture goes to the current view, index 0 after the fixture's load.
         EXPECT_EQ(f.view(0)->BackGround->sprite, f.roof());
         EXPECT_NE(f.view(1)->BackGround->sprite, f.roof());
     }},
    {"LookSceneEmptyPansToZero",
     [](KindsChatScene& f) {
         // Makes the scroll area larger than the canvas, so there is an overflow to pan over.
         f.view(0)->SceneScroll->setSizeDelta({2560, 1920});
     },
     {{Kind::LookScene, "12"}},
     [](KindsChatScene& f) {
         // 1920 high at scale 0.75 on a 1080 canvas: the top position is half the overflow up.
         EXPECT_FLOAT_EQ(f.panY(), -180.0f);
         // The pan must stand away from 0 before this call, or the check after it would prove
         // nothing.
         f.run(Kind::LookScene, "");
         EXPECT_FLOAT_EQ(f.panY(), 0.0f);
     }},

    // Kind 2: show ("0") or hide objects; "" touches nothing.
    {"ChangeObjectsShowAndHide",
     Nothing,
     {{Kind::ChangeGamePlaySceneObject, "1_1_01_0;1_2_01_0;1_2_02_1"}},
     [](KindsChatScene& f) {
         // The last field of an entry is the flag and the rest is the id: "1_1_01_0" shows 1_1_01,
         // and "1_2_02_1" hides 1_2_02.
         EXPECT_TRUE(f.shown(0, "1_1_01"));
         EXPECT_TRUE(f.shown(1, "1_2_01"));
         EXPECT_FALSE(f.shown(1, "1_2_02"));
         // Three entries give one rewrite, so the state is written once for the whole list.
         EXPECT_EQ(f.stateRewrites, 1);
         // Matched as a part of the string, so the records of other objects don't matter here.
         EXPECT_NE(f.state().current_chapterstate.find("2;1_1_01;0"), std::string::npos);
     }},
    {"ChangeObjectsEmptyTouchesNothing",
     Nothing,
     {{Kind::ChangeGamePlaySceneObject, ""}},
     [](KindsChatScene& f) { EXPECT_EQ(f.stateRewrites, 0); }},
    {"ChangeObjectsUnknownIdsAreSkipped",
     Nothing,
     {{Kind::ChangeGamePlaySceneObject, "1_1_77_0;1_9_01_0;1_1_01_0"}},
     [](KindsChatScene& f) {
         // The good entry stands last, after an unknown object and an unknown view, so it is
         // reached only if the list goes on past both.
         EXPECT_TRUE(f.shown(0, "1_1_01"));
         EXPECT_TRUE(f.logged("no view 'Scene9'"));
         EXPECT_EQ(f.stateRewrites, 1);
     }},

    // Kinds 22, 26 and 34: object-set states, kept within the set's states.
    {"StateUpdate",
     Nothing,
     {{Kind::SceneObjectStateUpdate, "1_2_03:1"}},
     [](KindsChatScene& f) {
         // A colon parts the id from the new state, since underscores already belong to the id.
         EXPECT_EQ(f.stateOf(1, "1_2_03"), 1);
         EXPECT_EQ(f.stateRewrites, 1);
         EXPECT_NE(f.state().current_chapterstate.find("5;1_2_03;1;"), std::string::npos);
     }},
    {"StateForwardStopsAtTheLast",
     Nothing,
     {{Kind::ObjectStateForward, "1_2_03"}, {Kind::ObjectStateForward, "1_2_03;1_1_02"}},
     [](KindsChatScene& f) {
         // The wardrobe has states 0 and 1. The first step moves it from 0 to 1, and the second
         // leaves it at 1 instead of going to 2.
         EXPECT_EQ(f.stateOf(1, "1_2_03"), 1);
         EXPECT_EQ(f.stateOf(0, "1_1_02"), 0) << "the door has one state only";
     }},
    {"StateBackStopsAtZero",
     Nothing,
     {{Kind::ObjectStateBack, "1_2_03"}},
     [](KindsChatScene& f) { EXPECT_EQ(f.stateOf(1, "1_2_03"), 0); }},
    {"StateBackFromOne",
     [](KindsChatScene& f) { f.object<GamePlayScene_ObjectSet>(1, "1_2_03")->SwitchObjectState(1); },
     {{Kind::ObjectStateBack, "1_2_03"}},
     [](KindsChatScene& f) { EXPECT_EQ(f.stateOf(1, "1_2_03"), 0); }},
    {"StateKindsWithEmptyContentRewriteAllTheSame",
     Nothing,
     {{Kind::SceneObjectStateUpdate, ""}, {Kind::ObjectStateForward, ""}, {Kind::ObjectStateBack, ""}},
     [](KindsChatScene& f) { EXPECT_EQ(f.stateRewrites, 3); }},
    {"StateUpdateMalformedEndsTheKind",
     Nothing,
     {{Kind::SceneObjectStateUpdate, "1_2_03:x"}},
     [](KindsChatScene& f) {
         EXPECT_EQ(f.stateOf(1, "1_2_03"), 0);
         // A bad number skips the rewrite as well, while empty content for the same kind still
         // makes one.
         EXPECT_EQ(f.stateRewrites, 0);
     }},

    // Kind 52: hides the current view's objects only in the chapter's last branch; then the list.
    {"AllObjectsOffInTheLastBranch",
     [](KindsChatScene& f) {
         Common_Valuable::currentBranchData.isChapterLastBranch = true;
         // All objects start hidden, so one is shown first to make the hiding visible.
         f.run(Kind::ChangeGamePlaySceneObject, "1_1_01_0");
     },
     {{Kind::CurrentSceneAllSceneObjectsOff, ""}},
     [](KindsChatScene& f) {
         EXPECT_FALSE(f.shown(0, "1_1_01"));
         EXPECT_FALSE(f.shown(0, "1_1_02"));
     }},
    {"AllObjectsOffElsewhereOnlyRunsTheList",
     [](KindsChatScene& f) {
         Common_Valuable::currentBranchData.isChapterLastBranch = false;
         // Shows the door first. That it is still shown at the end proves the hiding was left out.
         f.run(Kind::ChangeGamePlaySceneObject, "1_1_02_0");
     },
     {{Kind::CurrentSceneAllSceneObjectsOff, "1104"}},
     [](KindsChatScene& f) {
         EXPECT_TRUE(f.shown(0, "1_1_02"));
         EXPECT_TRUE(f.shown(1, "1_2_01")) << "trigger 1104 shows the room's objects";
     }},
};

// Follows the demo chapter's path through three triggers in one fixture: the second moves to room
// 2B, and the third then acts on an object there.
TEST_F(KindsChatScene, TheDemoChaptersTriggersRunTheirKindsThroughTheInterpreter) {
    story->DirectTriggerByID("1101");  // kind 2: the note and the door appear
    EXPECT_TRUE(shown(0, "1_1_01"));
    EXPECT_EQ(stateRewrites, 1);

    story->DirectTriggerByID("1103");  // kind 16 "2;3": through the door into 2B, then part 3
    EXPECT_EQ(state().location_scene_no, 1);
    EXPECT_EQ(state().current_chatdata, "1;3;1");
    // The running part and the current view are read after the switch has ended. ASSERT stops the
    // test here if it never ends, since the checks below rest on it.
    ASSERT_TRUE(runUntil([this] { return !switcher->sceneChange; }, 5.0));
    EXPECT_EQ(switcher->current_GamePlayScene.get(), view(1));
    EXPECT_EQ(chat->p, 3);

    story->DirectTriggerByID("1111");  // kind 26: the wardrobe opens
    EXPECT_EQ(stateOf(1, "1_2_03"), 1);
    EXPECT_TRUE(shown(1, "1_2_03"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindsTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names
                             // and needs them to be unique within the table.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace scenechange_test
