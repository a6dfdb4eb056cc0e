/*
 * Builds location views in code, writes the state of their objects as text and restores it again.
 * A record starts with a kind number and the object's id, followed by its flags, and ends in "#".
 * The flags are inverted: 0 means shown, used or processed, and 1 means not. Tests that save or
 * restore objects fill their states and call view->Init() first, because Init puts objects into
 * their starting look and would otherwise come after the values under test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "story/scene/ChapterSceneState.h"
#include "story/scene/GamePlaySceneObjects_Animator.h"
#include "story/scene/GamePlaySceneObjects_ItemOnClick.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"
#include "story/scene/GamePlaySceneObjects_Organ.h"
#include "story/scene/GamePlaySceneObjects_SingleClick.h"
#include "tests/gameplay/SceneFixture.h"

namespace {

// Makes states that are enabled and otherwise default, so a set is shown unless a test says
// otherwise. The count must not be negative, since it is cast to an unsigned size.
std::vector<GameObjectState> States(int count) {
    std::vector<GameObjectState> states(static_cast<std::size_t>(count));
    for (auto& state : states) state.objectEnabled = true;
    return states;
}

TEST_F(SceneFixture, EveryKindWritesItsRecord) {
    Add<GamePlaySceneObjects>("1_1_00");
    Add<Scene_Item_OnClick>("1_1_01");
    Add<GamePlayScene_SingleClickObject>("1_1_02", false);
    auto* organ = Add<GamePlaySceneOrgan>("1_1_03");
    auto* set = Add<GamePlayScene_ObjectSet>("1_1_04");
    set->objectState = States(4);
    Add<GamePlayScene_Animator>("1_1_05");
    view->Init();

    // Changed after Init, so the record shows these values and not the starting state.
    organ->organ_processed = true;
    // State 3, hidden, item used and organ not processed come out as "3;1;0;1" behind the id: the
    // index is written as it is and the flags inverted.
    set->SetCurrentState(3, false, true, false);
    EXPECT_EQ(view->GetSceneStateData(),
              "0;1_1_00;0#1;1_1_01;0#2;1_1_02;1#3;1_1_03;0;0#5;1_1_04;3;1;0;1#5;1_1_05;0#");
}

TEST_F(SceneFixture, AViewWithoutObjectsWritesAndRestoresNothing) {
    EXPECT_EQ(view->GetSceneStateData(), "");
    // An empty section is normal for such a view and must not be logged as a malformed record.
    view->SetLoadingData("");
    EXPECT_TRUE(engine::Log::lines().empty());
}

TEST_F(SceneFixture, SectionRestoresLooksAndFlagsByKind) {
    auto* single = Add<GamePlayScene_SingleClickObject>("1_1_01");
    auto* twin = Add<GamePlayScene_SingleClickObject>("1_1_01");
    auto* organ = Add<GamePlaySceneOrgan>("1_1_02", false);
    auto* set = Add<GamePlayScene_ObjectSet>("1_1_03");
    set->objectState = States(3);
    auto* other = Add<GamePlaySceneObjects>("1_1_04");
    view->Init();

    // Two objects with one id are both restored; an id the view lacks and a "4" record are ignored.
    view->SetLoadingData("2;1_1_01;1#3;1_1_02;0;0#5;1_1_03;2;0;0;1#2;1_9_99;1#4;1_1_04;1");
    EXPECT_FALSE(single->IsShown());
    EXPECT_FALSE(twin->IsShown());
    EXPECT_TRUE(organ->IsShown());
    EXPECT_TRUE(organ->organ_processed);
    EXPECT_EQ(set->stateIndex, 2);
    EXPECT_TRUE(set->itemUsed);
    EXPECT_FALSE(set->organProcessed);
    EXPECT_TRUE(other->IsShown());
    // Writing follows the view's own list, not the order of the restored text. The twins give one
    // record each, and the object that ignored a "4" record is written with its own kind, 0.
    EXPECT_EQ(view->GetSceneStateData(), "2;1_1_01;1#2;1_1_01;1#3;1_1_02;0;0#5;1_1_03;2;0;0;1#0;1_1_04;0#");
}

TEST_F(SceneFixture, SavedFlagsWinOverTheStatesOwn) {
    auto* set = Add<GamePlayScene_ObjectSet>("1_1_01");
    set->objectState = States(2);
    // The state asks for hidden, used and processed, the opposite of the record below in all
    // three, so each check shows which side won.
    set->objectState[1].objectEnabled = false;
    set->objectState[1].itemUsedState = 0;
    set->objectState[1].organProcessedState = 0;
    set->objectState[1].trigger_id = "77";
    view->Init();

    // Reads as state 1, shown, not used, not processed.
    view->SetLoadingData("5;1_1_01;1;0;1;1");
    EXPECT_TRUE(set->IsShown());
    EXPECT_FALSE(set->itemUsed);
    EXPECT_FALSE(set->organProcessed);
    EXPECT_EQ(set->triggerID, "77") << "the rest comes from the state";
}

TEST_F(SceneFixture, AnAnimatorsRecordIsReadBackByItsOwnKind) {
    auto* animator = Add<GamePlayScene_Animator>("1_1_01");
    view->Init();
    animator->gameObject()->SetActive(false);
    const std::string saved = view->GetSceneStateData();
    // Animators and object sets share kind 5, but this record stops after the shown flag. It can
    // be read only by the object that owns the id, since an object set treats so short a record as
    // malformed.
    EXPECT_EQ(saved, "5;1_1_01;1#");

    animator->gameObject()->SetActive(true);
    // Drops the final "#", as a stored section has none.
    view->SetLoadingData(saved.substr(0, saved.size() - 1));
    EXPECT_FALSE(animator->IsShown());
    EXPECT_FALSE(engine::Log::contains("skipped"));
}

TEST_F(SceneFixture, MalformedRecordsAreSkippedAndTheRestStillRestores) {
    auto* single = Add<GamePlayScene_SingleClickObject>("1_1_01");
    auto* organ = Add<GamePlaySceneOrgan>("1_1_02");
    auto* set = Add<GamePlayScene_ObjectSet>("1_1_03");
    set->objectState = States(2);
    view->Init();

    // The set has states 0 and 1 only, which makes 7 a number without a state. The other records
    // are too short, not numeric, or of a kind that does not fit the object with that id.
    const char* bad[] = {
        "5",                 // no id
        "2;1_1_01",          // no shown flag
        "3;1_1_02;1",        // no processed flag
        "5;1_1_03;x;1;0;0",  // state is not a number
        "5;1_1_03;7;1;0;0",  // no such state
        "5;1_1_03;1;1",      // too short for an object set
        "3;1_1_01;1;1",      // a hotspot record on a single-click object
        "5;1_1_02;1;1;1;1",  // an object-set record on a hotspot
    };
    for (const char* record : bad) {
        engine::Log::clear();
        // The good record hides the single-click object, which shows that reading went on after
        // the bad one.
        view->SetLoadingData(std::string(record) + "#2;1_1_01;1");
        EXPECT_TRUE(engine::Log::contains("skipped")) << record;
        EXPECT_FALSE(single->IsShown()) << "the good record after it still restores: " << record;
        // Shown again so that the next round has something to hide.
        single->gameObject()->SetActive(true);
    }
    // Several bad records carry a 1 that would have hidden the hotspot or moved the set to state
    // 1, so these checks show that nothing was applied in part.
    EXPECT_TRUE(organ->IsShown());
    EXPECT_EQ(set->stateIndex, 0);
}

TEST_F(SceneFixture, PlaceholderGuardsShowing) {
    auto* holder = Add<GamePlaySceneObjects>("1_1_01");
    auto* revealed = Add<GamePlaySceneObjects>("1_1_02", false);
    revealed->placeHolder = holder;

    holder->gameObject()->SetActive(false);
    revealed->Toggle_OnClick(true);
    EXPECT_FALSE(revealed->IsShown()) << "the placeholder is hidden: nothing changes";
    EXPECT_FALSE(holder->IsShown());

    // With the placeholder visible, showing the object swaps the two: one appears and the other
    // goes.
    holder->gameObject()->SetActive(true);
    revealed->Toggle_OnClick(true);
    EXPECT_TRUE(revealed->IsShown());
    EXPECT_FALSE(holder->IsShown());

    // Hiding is not guarded: the placeholder is already hidden here and the object still goes.
    revealed->Toggle_OnClick(false);
    EXPECT_FALSE(revealed->IsShown());
}

TEST_F(SceneFixture, ObjectSetStatesChooseLookAndFlags) {
    auto* set = Add<GamePlayScene_ObjectSet>("1_1_01");
    set->gameObject()->AddComponent<engine::Image>();
    set->objectState = States(3);
    // One picture only, so index 0 is the sole valid one.
    set->spriteList = {std::make_shared<engine::Sprite>(nullptr, engine::TextureRect{})};
    set->objectState[0].spriteID = 0;
    set->objectState[1].spriteID = 5;  // past the list: the picture goes
    // 0 stands for used, as in the records, while the 3 in the next state leaves the set unused.
    set->objectState[1].itemUsedState = 0;
    set->objectState[2].objectEnabled = false;
    set->objectState[2].itemUsedState = 3;
    // Init applies state 0, which is why its picture is there before the first switch.
    view->Init();
    auto* picture = set->GetComponent<engine::Image>();
    EXPECT_EQ(picture->sprite, set->spriteList[0]);

    set->SwitchObjectState(1);
    EXPECT_FALSE(picture->enabled());
    EXPECT_TRUE(set->itemUsed);
    set->SwitchObjectState(2);
    EXPECT_FALSE(set->IsShown());
    EXPECT_FALSE(set->itemUsed);
    set->SwitchObjectState(9);
    EXPECT_EQ(set->stateIndex, 2) << "a state the set lacks changes nothing";
}

TEST(ChapterSceneStateText, SectionsLoseOneFinalSeparatorAndJoinWithPercent) {
    const std::vector<std::string> views{"x#y#", "", "z#"};
    // An empty view keeps its place between the two "%", so a section's position stays its view's
    // number.
    EXPECT_EQ(ChapterSceneState::Join(views), "x#y%%z");
    EXPECT_EQ(ChapterSceneState::Sections("x#y%%z"), (std::vector<std::string_view>{"x#y", "", "z"}));
    // Empty text gives no sections at all, not one empty section.
    EXPECT_TRUE(ChapterSceneState::Sections("").empty());
}

}  // namespace

namespace {

TEST_F(SceneFixture, PickUpShowsAtBuildAndItsReplacementWaits) {
    auto* replacement = Add<Scene_Item_OnClick>("1_1_02");
    auto* pickUp = Add<Scene_Item_OnClick>("1_1_01", false);
    // Both objects start the wrong way round, the pick-up hidden and its replacement shown, so
    // Init has to change each of them. The records then follow the order of adding, with 1 for the
    // hidden replacement and 0 for the shown pick-up.
    pickUp->After_GetOnClick = replacement;
    pickUp->DefaultActive = true;
    view->Init();
    EXPECT_TRUE(pickUp->IsShown());
    EXPECT_FALSE(replacement->IsShown());
    EXPECT_EQ(view->GetSceneStateData(), "1;1_1_02;1#1;1_1_01;0#");
}

}  // namespace
