// The story kinds that open, play, key and close the chapter's cut-scene and puzzle panels, read
// through the play-state record and the save file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "story/StoryTriggerType.h"
#include "tests/panels/PanelFixture.h"

namespace panels_test {
namespace {

using Kind = StoryTriggerType;

// One story action. run() casts the kind to its number and hands it to the interpreter's
// HandlerSwitcher with the content still unsplit. Semicolons divide the content into fields, so
// "1;0" for AnimationPanelSwitch is panel index 1 with flag 0.
struct Step {
    Kind kind;
    std::string content;
};

// Declared ahead because the two types need each other: a case's callbacks take the test class by
// reference, and the test class takes the case as its parameter type.
class PanelKindsTable;
using F = PanelKindsTable;

// One row of the table. The test runs before, the steps, the clock and check in that order. A null
// before is skipped, but check is called without a test, so every row has to give one.
struct KindCase {
    const char* name;
    std::function<void(F&)> before;
    std::vector<Step> steps;
    // With 0 no time passes and no frame runs, so check sees what the steps did within their own
    // calls.
    double seconds;  // stepped after the steps
    std::function<void(F&)> check;
};

// googletest finds this by argument type and prints the row's name in its messages; without it a
// failing row would be shown as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// The callbacks in the table are lambdas outside the class and cannot reach protected members, so
// the using lines make public those members they need. A new row that calls another fixture member
// needs another using line here.
class PanelKindsTable : public PanelFixture, public ::testing::WithParamInterface<KindCase> {
public:
    using PanelFixture::cutscenes;
    using PanelFixture::puzzles;
    using PanelFixture::run;
    using PanelFixture::saved;
    using PanelFixture::state;
    using StoryFixture::Ran;
    using support::EngineHarness::logged;
    using support::EngineHarness::step;
    using support::EngineHarness::stepFrames;
};

TEST_P(PanelKindsTable, ChangesThePanelsAndTheRecordAsTheKindSays) {
    const KindCase& c = GetParam();
    if (c.before) c.before(*this);
    // The loop variable hides the inherited step() inside this loop alone; the call on the next
    // line is the harness method that moves the clock.
    for (const Step& step : c.steps) run(step.kind, step.content);
    if (c.seconds > 0) step(c.seconds);
    c.check(*this);
}

// A cut-scene record as the kinds write it: number, part, trigger.
void ExpectRecord(const Player_Current_GameplayState& s, int number, int part, const std::string& trigger) {
    // EXPECT and not ASSERT, so one failure still reports the other fields. A cleared record reads
    // -1, -1 and an empty trigger.
    EXPECT_EQ(s.currentTriggerAnimationPanelNumber, number);
    EXPECT_EQ(s.currentTriggerAnimationPanelShowingpart, part);
    EXPECT_EQ(s.currentTriggerAnimationPanelShowingtriggercontent, trigger);
}

// For steps that must be refused. It expects the record as SetUp left it, so it does not suit a
// row that opens a panel or changes the record first. The line may be a piece of the log message:
// several rows stop inside the parenthesis.
void NothingChangedButTheLog(F& f, const std::string& line) {
    EXPECT_TRUE(f.logged(line)) << line;
    ExpectRecord(f.state(), -1, -1, "");
    EXPECT_EQ(f.state().currentOrganPanelNumber, -1);
    // The fixture makes each panel inactive, so an active one here would mean that the refused
    // step opened it.
    for (auto* panel : f.cutscenes) EXPECT_FALSE(panel->gameObject()->activeSelf());
    for (auto* panel : f.puzzles) {
        EXPECT_FALSE(panel->gameObject()->activeSelf());
        EXPECT_EQ(panel->getkey(), "");
        EXPECT_EQ(panel->actions, 0);
    }
}

// The rows are independent, since SetUp builds new panels and a new play state for each. Both
// panel lists hold two entries, so 0 and 1 are valid indexes and 2 is the first one past the end.
const KindCase kCases[] = {
    {"SwitchOpenRecordsPartZeroAndSaves",
     nullptr,
     {{Kind::AnimationPanelSwitch, "1;0"}},
     0,
     [](F& f) {
         EXPECT_TRUE(f.cutscenes[1]->IsOpen());
         ExpectRecord(f.state(), 1, 0, "");
         // saved() loads the save again before reading it, so this checks what was written and not
         // the live record.
         ExpectRecord(f.saved(), 1, 0, "");
     }},
    {"SwitchOpenTwiceResetsTheRecordsPartButNotTheCounter",
     nullptr,
     {{Kind::AnimationPanelSwitch, "0;0"},
      {Kind::AnimationPanelPlay, "0;5"},
      {Kind::AnimationPanelSwitch, "0;0"}},
     0,
     [](F& f) {
         // The first open records part 0, the play records part 1 with trigger 5, and the second
         // open puts the part back to 0.
         EXPECT_EQ(f.state().currentTriggerAnimationPanelShowingpart, 0);
         EXPECT_EQ(f.state().currentTriggerAnimationPanelShowingtriggercontent, "5");  // kept
         // The play runs up to its first wait inside the step, before any time passes, so part 1
         // has already moved the counter to 2. Opening again leaves it there, and the next play
         // would show part 2.
         EXPECT_EQ(f.cutscenes[0]->GetAnimationPart(), 2);
     }},
    {"SwitchWithAnyOtherFlagClosesAndClearsTheRecord",
     nullptr,
     {{Kind::AnimationPanelSwitch, "0;0"},
      {Kind::AnimationPanelPlay, "0;5"},
      {Kind::AnimationPanelSwitch, "0;x"}},
     0,
     [](F& f) {
         EXPECT_FALSE(f.cutscenes[0]->IsOpen());
         // Closing ends IsOpen() but leaves the object active. Closed and inactive are different
         // states, and OrganPanel_MakeAction treats them differently below.
         EXPECT_TRUE(f.cutscenes[0]->gameObject()->activeSelf());
         ExpectRecord(f.state(), -1, -1, "");
         ExpectRecord(f.saved(), -1, -1, "");
     }},
    {"SwitchInASideStoryLeavesTheRecord",
     [](F&) { Common_Valuable::ISsidestory = true; },
     {{Kind::AnimationPanelSwitch, "0;0"}},
     0,
     [](F& f) {
         EXPECT_TRUE(f.cutscenes[0]->IsOpen());
         // The panel opens as usual, but the record belongs to the main story and keeps its
         // cleared values.
         ExpectRecord(f.state(), -1, -1, "");
     }},
    // The index equal to the count, and the mended negative and non-number ones: logged, no
    // change, and the save still happens.
    {"SwitchIndexEqualToTheCountStillSaves",
     [](F& f) { f.state().isplaying = true; },
     {{Kind::AnimationPanelSwitch, "2;0"}},
     0,
     [](F& f) {
         NothingChangedButTheLog(f, "Index 2 do not exist in this array. (kind 17 AnimationPanelSwitch");
         // The flag was set after SetUp's save and lived only in memory, so finding it in the file
         // proves that the refused step saved.
         EXPECT_TRUE(f.saved().isplaying);
     }},
    {"SwitchNegativeIndex",
     nullptr,
     {{Kind::AnimationPanelSwitch, "-1;0"}},
     0,
     [](F& f) { NothingChangedButTheLog(f, "Index -1 do not exist in this array. (kind 17"); }},
    {"SwitchWordIndex",
     nullptr,
     {{Kind::AnimationPanelSwitch, "one;0"}},
     0,
     [](F& f) { NothingChangedButTheLog(f, "content \"one;0\""); }},
    {"PlayRecordsTheNextPartAndItsListAndFiresItAtTheEnd",
     nullptr,
     {{Kind::AnimationPanelSwitch, "0;0"}, {Kind::AnimationPanelPlay, "0;5"}},
     0.5,
     [](F& f) {
         // The record holds the part now playing, 1, while the panel's counter already stands at
         // 2.
         EXPECT_EQ(f.state().currentTriggerAnimationPanelShowingpart, 1);
         EXPECT_EQ(f.state().currentTriggerAnimationPanelShowingtriggercontent, "5");
         EXPECT_EQ(f.saved().currentTriggerAnimationPanelShowingpart, 1);  // saved at once
         EXPECT_EQ(f.saved().currentTriggerAnimationPanelShowingtriggercontent, "5");
         // Half a second into a part of one second: the list has to wait for the end of the part.
         EXPECT_TRUE(f.Ran().empty());
         // Brings the total to 1.25 seconds, past the end of the part.
         f.step(0.75);
         EXPECT_EQ(f.cutscenes[0]->ended, std::vector<int>{1});
         EXPECT_EQ(f.Ran(), std::vector<std::string>{"r5"});
     }},
    {"PlayWithoutAListFiresNothing",
     nullptr,
     {{Kind::AnimationPanelSwitch, "1;0"}, {Kind::AnimationPanelPlay, "1"}},
     1.5,
     [](F& f) {
         // The content "1" has no second field, so the part plays to its end with no list to fire.
         EXPECT_EQ(f.cutscenes[1]->ended, std::vector<int>{1});
         EXPECT_EQ(f.state().currentTriggerAnimationPanelShowingtriggercontent, "");
         EXPECT_TRUE(f.Ran().empty());
     }},
    {"PlayPastTheLastPartFiresWithinAFrame",
     [](F& f) { f.cutscenes[0]->SetPart(3); },
     {{Kind::AnimationPanelSwitch, "0;0"}, {Kind::AnimationPanelPlay, "0;5"}},
     0,
     [](F& f) {
         // Part 3 is unknown to the test panel, yet it is recorded like any other, because the
         // record takes the counter as it stood when the play began.
         EXPECT_EQ(f.state().currentTriggerAnimationPanelShowingpart, 3);
         f.stepFrames(1);
         EXPECT_EQ(f.Ran(), std::vector<std::string>{"r5"});
         // PlayFull returned before it noted a start, so the list fired without anything having
         // been shown.
         EXPECT_TRUE(f.cutscenes[0]->started.empty());
     }},
    {"PlayInASideStoryPlaysAndFiresButLeavesTheRecord",
     [](F& f) {
         Common_Valuable::ISsidestory = true;
         Common_Valuable::choose_sidestoryid = 1;
         // Set to true so that the change to false can serve as the sign that the side story's
         // list ran.
         f.state().itempanelpermission = true;
     },
     {{Kind::AnimationPanelSwitch, "0;0"}, {Kind::AnimationPanelPlay, "0;5"}},
     1.25,
     [](F& f) {
         EXPECT_FALSE(f.state().itempanelpermission);  // the side story's record 5 ran
         ExpectRecord(f.state(), -1, -1, "");
     }},
    {"PlayIndexEqualToTheCount",
     nullptr,
     {{Kind::AnimationPanelPlay, "2;5"}},
     1.25,
     [](F& f) {
         NothingChangedButTheLog(f, "Index 2 do not exist in this array. (kind 18");
         // The row steps 1.25 seconds first, so a list fired after a part's length would show up
         // here as well.
         EXPECT_TRUE(f.Ran().empty());
     }},
    {"PuzzleSwitchRecordsIndexPlusOne",
     nullptr,
     {{Kind::OrganPanelOnOffSwitch02, "0;0"}},
     0,
     [](F& f) {
         EXPECT_TRUE(f.puzzles[0]->IsOpen());
         EXPECT_EQ(f.puzzles[0]->shows, 1);
         // Puzzles are recorded as index plus one, so puzzle 0 gives 1, while cut-scenes are
         // recorded by the index itself. For both, -1 means that none is open.
         EXPECT_EQ(f.state().currentOrganPanelNumber, 1);
         EXPECT_EQ(f.saved().currentOrganPanelNumber, -1);  // no save of its own
     }},
    {"PuzzleSwitchClosingAClosedPanelStillWritesMinusOne",
     [](F& f) { f.state().currentOrganPanelNumber = 1; },
     {{Kind::OrganPanelOnOffSwitch02, "1;1"}},
     0,
     [](F& f) {
         EXPECT_FALSE(f.puzzles[1]->IsOpen());
         // The record named puzzle 0 and the step closed puzzle 1. Closing does not compare the
         // two; it writes -1 whichever panel it is given.
         EXPECT_EQ(f.state().currentOrganPanelNumber, -1);
     }},
    {"PuzzleSwitchInASideStoryRecordsToo",
     [](F&) { Common_Valuable::ISsidestory = true; },
     {{Kind::OrganPanelOnOffSwitch02, "1;0"}},
     0,
     [](F& f) { EXPECT_EQ(f.state().currentOrganPanelNumber, 2); }},
    // A missing puzzle is never recorded: a restore would open nothing.
    {"PuzzleSwitchPastTheEnd",
     nullptr,
     {{Kind::OrganPanelOnOffSwitch02, "2;0"}},
     0,
     [](F& f) { NothingChangedButTheLog(f, "Index 2 do not exist in this array. (kind 31"); }},
    {"PuzzleSwitchNegative",
     nullptr,
     {{Kind::OrganPanelOnOffSwitch02, "-1;0"}},
     0,
     [](F& f) { NothingChangedButTheLog(f, "content \"-1;0\""); }},
    {"KeyIsTheSecondFieldOnly",
     nullptr,
     {{Kind::SetOrganPanel_Key, "1;12;34"}},
     0,
     [](F& f) {
         // Of "1;12;34", 1 picks the puzzle, 12 becomes the key and 34 is ignored.
         EXPECT_EQ(f.puzzles[1]->getkey(), "12");
         EXPECT_FALSE(f.puzzles[1]->gameObject()->activeSelf());
     }},
    {"KeyWordIndex",
     nullptr,
     {{Kind::SetOrganPanel_Key, "x;12"}},
     0,
     [](F& f) { NothingChangedButTheLog(f, "(kind 46 SetOrganPanel_Key, content \"x;12\")"); }},
    {"ActionOpensAnInactivePanelThenStartsIt",
     nullptr,
     {{Kind::OrganPanel_MakeAction, "0"}},
     0,
     [](F& f) {
         EXPECT_TRUE(f.puzzles[0]->IsOpen());
         EXPECT_EQ(f.puzzles[0]->actions, 1);
         // Opening by an action leaves the record alone, unlike opening by the switch.
         EXPECT_EQ(f.state().currentOrganPanelNumber, -1);
     }},
    {"ActionOnAClosedActivePanelStartsItClosed",
     nullptr,
     {{Kind::OrganPanelOnOffSwitch02, "0;0"},
      {Kind::OrganPanelOnOffSwitch02, "0;1"},
      {Kind::OrganPanel_MakeAction, "0"}},
     0,
     [](F& f) {
         // The first two steps leave the panel active but closed. An action opens a panel only if
         // its object is inactive, so this one stays closed and shows keeps its count of 1.
         EXPECT_FALSE(f.puzzles[0]->IsOpen());
         EXPECT_EQ(f.puzzles[0]->shows, 1);
         EXPECT_EQ(f.puzzles[0]->actions, 1);
     }},
    {"ActionPastTheEnd",
     nullptr,
     {{Kind::OrganPanel_MakeAction, "2"}},
     0,
     [](F& f) { NothingChangedButTheLog(f, "Index 2 do not exist in this array. (kind 47"); }},
};

// A cut-scene's play saves while its list runs: the save keeps only what follows the play, since the
// restored cut-scene replays it and the ids before it are in the saved state already.
TEST_F(PanelFixture, ASaveTakenByAnIdOfARunningListKeepsOnlyWhatFollowsIt) {
    // The ids run from left to right within this call, and the save happens while 18 is being
    // handled, when 6#14 is still to come.
    story->DirectTriggerByID("5;17;18;6#14");  // 17 opens cut-scene 0, 18 plays it and saves
    EXPECT_EQ(saved().pendingTriggerLists, (std::vector<std::string>{"6#14"}));
    // When the call returns, 6 has been taken from the list too, and the part after the # is still
    // pending.
    EXPECT_EQ(state().pendingTriggerLists, (std::vector<std::string>{"14"}));
}

// The row's name becomes the end of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, PanelKindsTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panels_test
