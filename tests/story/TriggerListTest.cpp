/*
 * Runs the story interpreter on trigger lists such as "6#5#14" and reads the log to see which
 * records ran and when. In a list, # separates groups that run a second apart and ; separates ids
 * that run together. The first group runs inside the DirectTriggerByID call and later ones as time
 * is stepped, while the groups still to come are kept in the play state for ResumePendingLists.
 * Tests clear the log where only later output counts. The last tests check id parsing, id ranges
 * and kind names without a scene.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "story/StoryTriggerType.h"
#include "story/TriggerString.h"
#include "tests/support/StoryFixture.h"

namespace {

using Ids = std::vector<std::string>;

// Both Ids fields hold everything run so far, so afterOneSecond repeats what is in atOnce. A third
// group shows only in runsFor: "6#5#14" lists r6 and r5 but takes 3.0 s.
struct ListCase {
    std::string name;
    std::string list;
    Ids atOnce;          // ran before DirectTriggerByID returned
    Ids afterOneSecond;  // ran by one second later
    double runsFor;      // seconds until the list's routine ends
};

class TriggerListTiming : public StoryFixture, public ::testing::WithParamInterface<ListCase> {};

TEST_P(TriggerListTiming, GroupsRunOneSecondApart) {
    const ListCase& c = GetParam();
    const engine::Coroutine list = story->DirectTriggerByID(c.list);
    EXPECT_EQ(Ran(), c.atOnce);
    // The fixture's frame is a quarter second, which floating point holds exactly, so these steps
    // end on the intended frame without rounding drift.
    step(0.75);
    EXPECT_EQ(Ran(), c.atOnce) << "nothing more before the second is over";
    EXPECT_FALSE(list.done());
    step(0.25);
    EXPECT_EQ(Ran(), c.afterOneSecond);
    if (c.runsFor > 1.0) {
        // One second has already passed and the last quarter is held back: a 2.0 s list steps 0.75
        // s to reach 1.75 s, a 3.0 s list 1.75 s to reach 2.75 s. A one-group list skips this, as
        // it has just ended.
        step(c.runsFor - 1.25);
        EXPECT_FALSE(list.done()) << "a quarter second before its end";
        step(0.25);
    }
    EXPECT_TRUE(list.done());
}

// Every group is followed by its one-second wait, the last and empty ones too.
INSTANTIATE_TEST_SUITE_P(
    Lists, TriggerListTiming,
    ::testing::Values(ListCase{"OneId", "5", {"r5"}, {"r5"}, 1.0}, ListCase{"Placeholder", "-1", {}, {}, 1.0},
                      ListCase{"LeadingEmptyGroup", "#5", {}, {"r5"}, 2.0},
                      ListCase{"TrailingEmptyGroup", "5#", {"r5"}, {"r5"}, 2.0},
                      ListCase{
                          "IdsWithoutRecords", "12;13#14", {}, {"r14"}, 2.0},  // 12 and 13 have no record
                      ListCase{"PlaceholderInAGroup", "5;-1;6", {"r5", "r6"}, {"r5", "r6"}, 1.0},
                      ListCase{"ZeroAndNegativeIds", "0;-3", {"r0", "r-3"}, {"r0", "r-3"}, 1.0},
                      ListCase{"ThreeGroups", "6#5#14", {"r6"}, {"r6", "r5"}, 3.0}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// What is left of a running list, its running group included, is in the play state, so a save taken
// between two groups holds it; a restore runs it from there in place of the list itself.
TEST_F(StoryFixture, TheRestOfARunningListIsKeptInThePlayStateUntilItHasRun) {
    // A reference, so the checks below see the interpreter's changes as time passes.
    auto& kept = Common_Valuable::ply_cur_GPState().pendingTriggerLists;
    story->DirectTriggerByID("6#5#14");
    // Group 6 ran within the call and is already gone from the text, so a restore would not run it
    // twice.
    EXPECT_EQ(kept, (Ids{"5#14"}));
    step(1.0);
    EXPECT_EQ(kept, (Ids{"14"}));
    step(1.0);
    // Empty once 14 has run, although the routine itself still waits out its last second.
    EXPECT_TRUE(kept.empty());
}

TEST_F(StoryFixture, ResumingRunsTheKeptRestOnceInPlaceOfTheRunningList) {
    auto& kept = Common_Valuable::ply_cur_GPState().pendingTriggerLists;
    story->DirectTriggerByID("6#5#14");
    kept.push_back("6");  // say, a combination's after-trigger that waited for its result box
    // Drops the r6 logged by the list's first group, so an r6 seen from here on comes from the
    // entry pushed above.
    engine::Log::clear();
    story->ResumePendingLists();
    // The kept entries are "5#14" and "6". Each starts as a list of its own, so both first groups
    // run within the call, in the order kept.
    EXPECT_EQ(Ran(), (Ids{"r5", "r6"}));
    step(3.0);
    // The original routine would have run 5 and 14 as well. Seeing each of them once shows that it
    // was stopped.
    EXPECT_EQ(Ran(), (Ids{"r5", "r6", "r14"}));
    EXPECT_TRUE(kept.empty());
}

TEST_F(StoryFixture, ASideStoryKeepsNoListsItWillNeverRestore) {
    Common_Valuable::ISsidestory = true;
    Common_Valuable::choose_sidestoryid = 1;
    // Two groups are needed here: after the first, a main story would still keep "5".
    story->DirectTriggerByID("5#5");
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().pendingTriggerLists.empty());
}

TEST_F(StoryFixture, EmptyListStartsNothing) {
    // Even an empty list gives back a handle that can be asked, and it is already done.
    EXPECT_TRUE(story->DirectTriggerByID("").done());
    EXPECT_TRUE(Ran().empty());
}

TEST_F(StoryFixture, AMalformedIdEndsTheListAfterTheIdsBeforeIt) {
    struct Case {
        std::string list;
        Ids ran;
    };
    // In "5;;6#14" record 5 runs, the empty text after it is no id, and neither 6 nor 14 follows.
    // An empty group is allowed, but an empty id next to a ; is not, so "5;6;#14" ends after 6. In
    // "5#x;6" the list fails only when its second group comes up.
    const Case cases[] = {
        {"5;;6#14", {"r5"}}, {"5;x;6#14", {"r5"}}, {"5;6;#14", {"r5", "r6"}}, {"5#x;6", {"r5"}}};
    for (const auto& c : cases) {
        engine::Log::clear();
        story->DirectTriggerByID(c.list);
        // Longer than the two seconds a two-group list takes, so anything that still ran after the
        // bad id would show up.
        step(3.0);
        EXPECT_EQ(Ran(), c.ran) << c.list;
        EXPECT_TRUE(logged("is not a trigger id")) << c.list;
        // The kept rest goes too; otherwise a restore would take up a list that had already
        // failed.
        EXPECT_TRUE(Common_Valuable::ply_cur_GPState().pendingTriggerLists.empty()) << c.list;
    }
}

TEST_F(StoryFixture, MissingRecordIsLoggedAndTheGroupGoesOn) {
    // 77 is a well-formed id without a record, so unlike a malformed one it does not end the list.
    story->DirectTriggerByID("77;6");
    EXPECT_TRUE(logged("SceneHandlerData == null"));
    EXPECT_EQ(Ran(), (Ids{"r6"}));
}

TEST_F(StoryFixture, ReservedRangesPlayMediaByNumber) {
    // The media number is the id less the start of its range: 10003 is sound 3, 20000 music 0,
    // 30012 voice 12 and 39999 voice 9999.
    story->DirectTriggerByID("10003;20000;30012;39999");
    // No host here: each kind says what it could not play.
    EXPECT_TRUE(logged("trigger kind 8 (PlaySound): no gameplay host in the scene; content '3'"));
    EXPECT_TRUE(logged("trigger kind 9 (PlayMusic): no gameplay host in the scene; content '0'"));
    EXPECT_TRUE(logged("trigger kind 10 (PlayVoice): no gameplay host in the scene; content '12'"));
    EXPECT_TRUE(logged("trigger kind 10 (PlayVoice): no gameplay host in the scene; content '9999'"));
    EXPECT_FALSE(logged("TRIGGER ID IS"));
}

TEST_F(StoryFixture, IdsAboveTheRangesAreRefused) {
    // 40000 is the first id past the voice range. 2147483647 is the largest int, so it still
    // parses and is refused for its range, not its form. The group then goes on to 5.
    story->DirectTriggerByID("40000;2147483647;5");
    EXPECT_EQ(logCount("ERROR : General trigger id out of range"), 2u);
    EXPECT_EQ(Ran(), (Ids{"r5"}));
}

TEST_F(StoryFixture, SideStoryIdsNameTheSideStorysRecords) {
    Common_Valuable::ISsidestory = true;
    Common_Valuable::choose_sidestoryid = 1;
    story->DirectTriggerByID("5");  // the side story's 5 puts the bag away; the chapter's does not
    EXPECT_FALSE(Common_Valuable::ply_cur_GPState().itempanelpermission);
    EXPECT_FALSE(logged("SceneHandlerData == null"));
}

// The running record is current only while its kind runs (a kind 36 record keeps its id in the play
// state through it: the camera effects' tests).
TEST_F(StoryFixture, TheRunningRecordIsCurrentOnlyWhileItsKindRuns) {
    story->DirectTriggerByID("8");
    EXPECT_EQ(Ran(), (Ids{"r8"}));
    // Checked without stepping, while the list still waits out its second, so the pointer is
    // cleared when the record's kind returns and not when the list ends.
    EXPECT_EQ(story->sceneHandlerData, nullptr);
}

TEST_F(StoryFixture, RejectedKindsLogOnceAndEmptyKindsStaySilent) {
    // 0 and -5 lie below the first kind and 66 above the last, while 19 and 45 are inside the
    // range but are refused in the same way.
    for (int kind : {0, 66, 19, 45, -5}) {
        engine::Log::clear();
        story->HandlerSwitcher(kind, "x", -1);
        EXPECT_EQ(logCount("triggerhandler error"), 1u) << kind;
        EXPECT_FALSE(logged("run by no kind family")) << kind;
    }
    engine::Log::clear();
    story->HandlerSwitcher(29, "x", -1);
    story->HandlerSwitcher(30, "x", -1);
    story->DirectTriggerByID("19;29");  // records of those kinds behave the same
    // Four runs follow the clear: kinds 29 and 30 directly, then the two records. Only the one of
    // kind 19 logs the error.
    EXPECT_EQ(logCount("triggerhandler error"), 1u);
    EXPECT_FALSE(logged("run by no kind family"));
}

TEST_F(StoryFixture, ListsRunSideBySideWithoutAQueue) {
    story->DirectTriggerByID("5");
    story->DirectTriggerByID("6#14");
    story->DirectTriggerByID("0");
    // If lists queued up, r6 would have to wait for the second that the first list still holds.
    // Instead each first group runs in its own call, and r14 comes one second after its own list
    // began.
    EXPECT_EQ(Ran(), (Ids{"r5", "r6", "r0"}));
    step(1.0);
    EXPECT_EQ(Ran(), (Ids{"r5", "r6", "r0", "r14"}));
}

TEST_F(StoryFixture, ShareFindsTheScenesInterpreterUntilReset) {
    EXPECT_EQ(GamePlay_StorySceneHandler::Share(), story);
    Common_Valuable::setNulltoALLShareGameObject();
    // The fixture's story pointer is left dangling by this and must not be used in the rest of the
    // test.
    engine::Destroy(story->gameObject());
    stepFrames(1);
    EXPECT_EQ(GamePlay_StorySceneHandler::Share(), nullptr);
}

TEST_F(StoryFixture, DelayTriggerWaitsItsSeconds) {
    // The text is the seconds, a colon, then what to trigger. DelayTrigger has to be handed to
    // StartCoroutine, whereas DirectTriggerByID starts its own routine.
    story->StartCoroutine(story->DelayTrigger("1.5:5"));
    step(1.25);
    EXPECT_TRUE(Ran().empty());
    step(0.25);
    EXPECT_EQ(Ran(), (Ids{"r5"}));
}

TEST(TriggerStringParse, IdsAreWholeDecimalIntegers) {
    // An empty {} stands for no value. Blanks around the number and one sign are accepted, but the
    // whole text must be used up and fit an int, so 2147483648 fails by one. The smallest int is
    // written as a subtraction because its digits alone do not fit an int literal.
    const std::vector<std::pair<std::string, std::optional<int>>> cases{{"12", 12},
                                                                        {" 12 ", 12},
                                                                        {"+5", 5},
                                                                        {"-1", -1},
                                                                        {"0", 0},
                                                                        {"", {}},
                                                                        {" ", {}},
                                                                        {"x", {}},
                                                                        {"5x", {}},
                                                                        {"1.5", {}},
                                                                        {"+-5", {}},
                                                                        {"2147483648", {}},
                                                                        {"-2147483648", -2147483647 - 1}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TriggerString::ParseId(text), expected) << "'" << text << "'";
}

TEST(TriggerStringParse, RangeBoundaries) {
    EXPECT_EQ(TriggerIdRanges::Of(9999), TriggerIdRange::Record);
    // Negative ids count as records, which is how the list "0;-3" above can run r-3.
    EXPECT_EQ(TriggerIdRanges::Of(-7), TriggerIdRange::Record);
    EXPECT_EQ(TriggerIdRanges::Of(10000), TriggerIdRange::Sound);
    EXPECT_EQ(TriggerIdRanges::Of(19999), TriggerIdRange::Sound);
    EXPECT_EQ(TriggerIdRanges::Of(20000), TriggerIdRange::Music);
    EXPECT_EQ(TriggerIdRanges::Of(30000), TriggerIdRange::Voice);
    EXPECT_EQ(TriggerIdRanges::Of(39999), TriggerIdRange::Voice);
    EXPECT_EQ(TriggerIdRanges::Of(40000), TriggerIdRange::OutOfRange);
}

TEST(StoryTriggerKinds, NamesFollowTheKindNumbers) {
    EXPECT_EQ(StoryTriggerKinds::Name(1), "ShowChat");
    // 20 comes right after the unnamed 19, so this also checks that the gap does not shift the
    // names behind it.
    EXPECT_EQ(StoryTriggerKinds::Name(20), "PlayVideo");
    EXPECT_EQ(StoryTriggerKinds::Name(31), "OrganPanelOnOffSwitch02");
    EXPECT_EQ(StoryTriggerKinds::Name(46), "SetOrganPanel_Key");
    EXPECT_EQ(StoryTriggerKinds::Name(65), "FirstPlayFlurryLogging");
    // An empty name is the answer for a number without a kind, both for a gap such as 19 and past
    // the last kind, 65.
    EXPECT_EQ(StoryTriggerKinds::Name(19), "");
    EXPECT_EQ(StoryTriggerKinds::Name(66), "");
}

}  // namespace
