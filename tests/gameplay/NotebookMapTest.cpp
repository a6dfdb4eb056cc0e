// The notebook map's places and their saved text, and the chapter's older map.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "panels/helpers/PlayloopAnimation.h"
#include "story/notebook/MapPanel.h"
#include "tests/support/NotebookFixture.h"

namespace {

// Tests of the places on the notebook's map. A place has two separate flags: unlocked decides
// whether it is shown, and permission whether it can be entered.
class NotebookMapTest : public NotebookFixture {
protected:
    // Any tint other than white counts as grey, so the tests do not depend on the exact shade.
    static bool Grey(const NewMap_Location& place) {
        return place.mapButton->gameObject()->GetComponent<engine::Image>()->color != engine::Color::white();
    }
};

TEST_F(NotebookMapTest, AFreshBranchShowsThePlacesOfEarlierBranchesAllGrey) {
    notebook->NotebookInitiation();
    EXPECT_TRUE(Place(0)->gameObject()->activeSelf());
    EXPECT_FALSE(Place(1)->gameObject()->activeSelf()) << "unlocked from branch 23 on, not in it";
    EXPECT_TRUE(Place(2)->gameObject()->activeSelf());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Place(i)->Permission()) << i;
        EXPECT_TRUE(Grey(*Place(i))) << i;
        EXPECT_EQ(Place(i)->TriggerOnClick(), "-1") << i;
    }
    EXPECT_EQ(Place(0)->DefaultSceneID(), 0);
    EXPECT_EQ(Place(2)->DefaultSceneID(), -1) << "no view of the chapter is that place";
    // Entries are joined by # and their fields by underscores: place index, unlocked, permission,
    // trigger, entrance scene. A flag is written 0 for true, so 0_0_1_-1_0 is place 0, unlocked,
    // not permitted, without a trigger, entered at scene 0.
    EXPECT_EQ(map->SaveMapState(), "0_0_1_-1_0#1_1_1_-1_-1#2_0_1_-1_-1");
}

TEST_F(NotebookMapTest, GrantingAHiddenPlaceShowsItWithItsEntranceInWhite) {
    notebook->NotebookInitiation();
    // Granting permission unlocks a hidden place as well and finds its entrance. Taking permission
    // away later undoes just the permission, so the place stays on the map in grey.
    Place(1)->Permission(true);
    EXPECT_TRUE(Place(1)->Unlocked());
    EXPECT_TRUE(Place(1)->gameObject()->activeSelf());
    EXPECT_EQ(Place(1)->DefaultSceneID(), 4) << "the first view of the place that is its entrance";
    EXPECT_FALSE(Grey(*Place(1)));
    Place(1)->Permission(false);
    EXPECT_TRUE(Grey(*Place(1)));
    EXPECT_TRUE(Place(1)->Unlocked());
}

TEST_F(NotebookMapTest, TheSavedTextWritesFlagsAsZeroForTrue) {
    // Chosen before the set-up, which decides from the branch what is unlocked. At branch 5 none
    // of the three places starts unlocked, hence the 1 in the second field of places 0 and 2.
    Common_Valuable::choose_branch_id = 5;
    notebook->NotebookInitiation();
    Place(1)->Permission(true);
    Place(1)->TriggerOnClick("801");
    EXPECT_EQ(map->SaveMapState(), "0_1_1_-1_-1#1_0_0_801_4#2_1_1_-1_-1");
}

TEST_F(NotebookMapTest, ASavedTextWinsOverTheFreshStateAndBadEntriesAreSkipped) {
    // Must be in place before the set-up, which reads it. The bad entries are an index without a
    // place, a flag that is neither 0 nor 1, and an entry with too few fields. Each is dropped
    // alone, so the good entry for place 1 still applies although it follows two of them.
    Common_Valuable::UpdatedSceneMapState() = "0_0_0_12_3#7_0_0_1_1#2_x_0_-1_-1#1_0_1_5_4#2_0";
    notebook->NotebookInitiation();
    EXPECT_TRUE(logged("entry '7_0_0_1_1' names no place"));
    EXPECT_TRUE(logged("entry '2_x_0_-1_-1' is not"));
    EXPECT_TRUE(logged("entry '2_0' is not"));
    EXPECT_TRUE(Place(0)->Permission());
    EXPECT_EQ(Place(0)->TriggerOnClick(), "12");
    EXPECT_EQ(Place(0)->DefaultSceneID(), 3) << "the saved entrance, not the one the views give";
    EXPECT_TRUE(Place(1)->Unlocked());
    EXPECT_FALSE(Place(1)->Permission());
    EXPECT_EQ(Place(1)->TriggerOnClick(), "5");
    EXPECT_EQ(map->SaveMapState(), "0_0_0_12_3#1_0_1_5_4#2_0_1_-1_-1") << "place 2 keeps its fresh state";
}

// Goes through the outcomes of pressing a place in turn: no permission, already there, a switch to
// the entrance, and a trigger list. The notebook stays open with a notice in the first two and
// closes in the others.
TEST_F(NotebookMapTest, ChoosingAPlace) {
    notebook->NotebookInitiation();
    state().location_scene_no = 0;  // MyHome
    notebook->ActivePanelIndex(NoteBookPanel::MapTab);
    notebook->OpenNotebook();

    Place(0)->ButtonOnClick();
    EXPECT_EQ(notebook->blockText->text, "You cannot go there now.");
    notebook->CloseMessageBlocker();

    Place(0)->Permission(true);
    Place(0)->mapButton->Press();
    EXPECT_EQ(notebook->blockText->text, "You are already here.");
    EXPECT_TRUE(notebook->IsOpen());

    Place(1)->Permission(true);  // "-1": to the entrance, scene index 4
    Place(1)->mapButton->Press();
    EXPECT_FALSE(notebook->IsOpen());
    EXPECT_FALSE(notebook->messageBlocker->gameObject()->activeSelf());
    EXPECT_EQ(state().location_scene_no, 4) << "kind 3 with scene number 5";

    notebook->OpenNotebook();
    // The player is now at scene 4 and place 0 is entered at scene 0. A plain switch would
    // therefore change the scene number, and its staying at 4 shows that the trigger took over.
    Place(0)->TriggerOnClick("801");
    Place(0)->mapButton->Press();
    EXPECT_FALSE(notebook->IsOpen());
    EXPECT_EQ(state().lastSceneToSave, 4);
    EXPECT_EQ(state().location_scene_no, 4) << "the place's list ran instead of a switch";
}

// Builds the older map by hand with two jumps: one allowed that leads to scene number 3, and one
// closed. The panel is handed to the chapter, so the host's map buttons find it.
class OlderMapTest : public NotebookFixture {
protected:
    OlderMapTest() {
        auto* root = engine::GameObject::Create("Map");
        root->SetActive(false);  // wakes, and binds its jumps, when first opened
        root->AddComponent<engine::Image>();
        panel = root->AddComponent<MapPanel>();
        panel->MapItem = {Jump("ToThree", true, {0}, "3"), Jump("Closed", false, {}, "2")};
        chapter->map = panel;
    }
    // Makes a jump as a child of the panel with its own button and cross picture. The list holds
    // the scene indices at which the player already counts as being there, and the content is what
    // the jump carries out.
    engine::Ref<MapPanel_UIObject> Jump(const std::string& name, bool allowed, std::vector<int> here,
                                        std::string content) {
        auto* object = engine::GameObject::Create(name, panel->gameObject());
        auto* jump = object->AddComponent<MapPanel_UIObject>();
        jump->button = object->AddComponent<engine::Button>();
        jump->crosslogo = engine::GameObject::Create("Cross", object);
        jump->crosslogo->AddComponent<engine::Image>();
        jump->permission = allowed;
        jump->location_id = std::move(here);
        jump->triggercontent = std::move(content);
        return jump;
    }
    static bool Cross(const MapPanel_UIObject& jump) {
        return jump.crosslogo->GetComponent<engine::Image>()->enabled();
    }
    MapPanel* panel = nullptr;
};

TEST_F(OlderMapTest, TheMapButtonStopsCallingForAttentionWhenPressed) {
    auto* button = engine::GameObject::Create("MapButton");
    host->Map_PopUpButton = button->AddComponent<engine::Button>();
    auto* picture = button->AddComponent<engine::Image>();
    picture->color = engine::Color{1, 0, 0, 1};
    auto* attention = button->AddComponent<PlayloopAnimation>();
    attention->play = true;
    // The permission is needed for the button to open the map; without it the press would end in
    // the notice.
    state().mappermission = true;

    host->MapButton_OnClick();
    EXPECT_FALSE(attention->play);
    EXPECT_EQ(picture->color, engine::Color::white());
    EXPECT_TRUE(panel->IsOpen());
}

TEST_F(OlderMapTest, OpensWithCrossesOnClosedJumpsAndSwitchesFromElsewhere) {
    state().mappermission = false;
    host->MapButton_OnClick();
    EXPECT_FALSE(panel->IsOpen()) << "no permission: the no-map notice instead";

    state().mappermission = true;
    host->MapButton_OnClick2();
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_EQ(host->currentUI.get(), panel);
    EXPECT_FALSE(Cross(*panel->MapItem[0]));
    EXPECT_TRUE(Cross(*panel->MapItem[1]));

    AltDebug::Debug::Enable = true;
    panel->MapItem[1]->button->Press();
    EXPECT_TRUE(logged("map: havenotpermission"));
    // Scene 0 is in the first jump's list, so the press changes nothing and the map stays open.
    // From scene 1, which is not in the list, the same press switches.
    state().location_scene_no = 0;
    panel->MapItem[0]->button->Press();
    EXPECT_TRUE(panel->IsOpen()) << "already in one of its views";
    EXPECT_EQ(state().location_scene_no, 0);

    state().location_scene_no = 1;
    panel->MapItem[0]->button->Press();
    // The content counts scenes from 1 and the state from 0, so content 3 ends at index 2.
    EXPECT_EQ(state().location_scene_no, 2) << "scene number 3";
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(host->currentUI.get(), nullptr);
    EXPECT_FALSE(switcher->fromMap);
    AltDebug::Debug::Enable = false;
}

TEST_F(OlderMapTest, TheOlderStateTextGoesRoundAndABadOneChangesNothing) {
    panel->MapItem[1]->changetype = ChangeSceneType::ChangeSceneAfterChat;
    panel->MapItem[1]->triggercontent = "2;7";
    const std::string state = panel->SaveMapState();
    // The fields are index, permission, change type and content. Here 1 means permitted, the
    // reverse of the notebook map's flags, so the two texts cannot be read by the same rule.
    EXPECT_EQ(state, "0_1_0_3#1_0_1_2;7");

    panel->MapItem[0]->SetPermission(false);
    panel->MapItem[1]->triggercontent = "x";
    EXPECT_TRUE(panel->LoadbyMapState(state));
    EXPECT_TRUE(panel->MapItem[0]->permission);
    EXPECT_EQ(panel->MapItem[1]->triggercontent, "2;7");
    EXPECT_EQ(panel->MapItem[1]->changetype, ChangeSceneType::ChangeSceneAfterChat);

    // An unknown index, a flag of 2, a missing field, an index that is no number and an empty last
    // entry. Unlike the notebook map, one bad entry makes the whole text fail.
    for (const char* bad : {"0_1_0_3#5_1_0_1", "0_2_0_3", "0_1_0", "x_1_0_3", "0_1_0_3#"}) {
        EXPECT_FALSE(panel->LoadbyMapState(bad)) << bad;
        EXPECT_EQ(panel->SaveMapState(), state) << bad << ": nothing applied";
    }
    panel->MapItem[0]->triggercontent = "a_b";
    EXPECT_EQ(panel->SaveMapState(), "1_0_1_2;7") << "a content holding a separator is left out";
}

}  // namespace
