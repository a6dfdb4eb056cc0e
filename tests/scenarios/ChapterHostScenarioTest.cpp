// The gameplay scene "Main" on branch 11 of the demo chapter: a fresh start, a few moves, a focus
// loss, the world dropped, and a new host restoring from the files alone.
#include <gtest/gtest.h>

#include "engine/SceneManager.h"
#include "foundation/Save_Load.h"
#include "panels/puzzles/PasswordKeyOragnPanel.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "tests/support/HostFixture.h"

namespace {

class ChapterHostScenarioTest : public MainSceneFixture {
protected:
    static GamePlayScene* currentView() {
        return GamePlay_SceneChange_Manager::Share()->current_GamePlayScene.get();
    }
    GamePlayScene* view(int index) const {
        return host->current_chapter()->Scenes.at(static_cast<std::size_t>(index)).get();
    }
    void finishTyping() {
        Chat_UI* box = Chat::Share()->chat_ui.get();
        ASSERT_TRUE(runUntil([box] { return !box->showing; }, 30));
    }
};

TEST_F(ChapterHostScenarioTest, AFreshBranchStartsInItsFirstViewWithTheObjectsOfTheTemplate) {
    Enter(11);
    EXPECT_TRUE(logged("LOAD NEW GAME"));
    EXPECT_TRUE(state().isplaying);
    EXPECT_EQ(state().current_branch_no, 11);
    ASSERT_NE(host->current_chapter(), nullptr);
    EXPECT_EQ(currentView(), view(0));
    EXPECT_EQ(state().location_scene_no, 0);
    EXPECT_TRUE(host->Player_Item_List.empty());
    EXPECT_EQ(host->Get_HandItem(), nullptr);
    // The scene-object records of a fresh branch are the template's: everything hidden at start.
    EXPECT_FALSE(view(0)->FindSceneObjectWithID("1_1_01")->IsShown());
}

TEST_F(ChapterHostScenarioTest, AFocusLossSavesAndANewHostRestoresFromTheFiles) {
    Enter(11);
    // A few moves: a chat part read to its second line, an item, a revealed object, a view switch.
    Chat::Share()->set_chat_part(1, 2);
    Chat::Share()->Chat_Message_onClick();
    finishTyping();
    Chat::Share()->Chat_Message_onClick();
    finishTyping();
    const std::string position = state().current_chatdata;
    ASSERT_FALSE(position.empty());
    host->Add_Item_To_Player_Bag_Record(1003);
    const std::string bag = state().current_player_item_list;
    ASSERT_NE(bag.find("1003_-2"), std::string::npos);
    view(1)->FindSceneObjectWithID("1_2_01")->Toggle_OnClick(true);
    host->SaveGameState();
    GamePlay_SceneChange_Manager::Share()->Change_GamePlayScene(1);
    ASSERT_TRUE(runUntil([] { return !GamePlay_SceneChange_Manager::Share()->sceneChange; }, 10));
    ASSERT_EQ(currentView(), view(1));
    const std::string sceneState = state().current_chapterstate;

    // Nothing after the focus loss reaches the file: the restore must come from that save.
    engine().setApplicationFocus(false);
    state().current_player_item_list = "changed after the save";

    RestoreFromTheFiles();

    EXPECT_TRUE(logged("LOAD SAVED DATA"));
    EXPECT_EQ(currentView(), view(1));
    host->SavePlayerBag();
    EXPECT_EQ(state().current_player_item_list, bag);
    EXPECT_TRUE(host->Check_Bag_Item_Exist(1003));
    EXPECT_TRUE(view(1)->FindSceneObjectWithID("1_2_01")->IsShown());
    EXPECT_EQ(host->current_chapter()->ChapterStateText(), sceneState);
    // The dialogue resumes at the saved position.
    Chat_UI* box = Chat::Share()->chat_ui.get();
    ASSERT_TRUE(box->UI_CD);
    EXPECT_EQ(box->UI_CD->part_id, 2);
    EXPECT_EQ(state().current_chatdata, position);
}

TEST_F(ChapterHostScenarioTest, ASavedStateOfAnotherBranchStartsTheChosenBranchAfresh) {
    Enter(11);
    host->Add_Item_To_Player_Bag_Record(1003);
    state().current_branch_no = 12;  // a play state left by branch 12
    state().isplaying = true;
    host->StartNewChapter();
    EXPECT_TRUE(host->Player_Item_List.empty());
    EXPECT_EQ(host->Get_HandItem(), nullptr);
    EXPECT_EQ(logCount("LOAD NEW GAME"), 2u);
}

// A key that only the story handed a puzzle is in the saved game: the restored panel has it before
// it reopens, and the other panels keep their own.
TEST_F(ChapterHostScenarioTest, APuzzleKeyGivenByTheStoryIsKeptAcrossAPutAway) {
    Enter(11);
    const auto& panels = host->current_chapter()->organPanels;
    ASSERT_GE(panels.size(), 2u);
    ASSERT_NE(dynamic_cast<PasswordKeyOragnPanel*>(panels[0].get()), nullptr);
    const std::string otherKey = panels[1]->theorgan_key;
    GamePlay_StorySceneHandler::Share()->HandlerSwitcher(
        static_cast<int>(StoryTriggerType::SetOrganPanel_Key), "0;5173", -1);
    GamePlay_StorySceneHandler::Share()->HandlerSwitcher(
        static_cast<int>(StoryTriggerType::OrganPanelOnOffSwitch02), "0;0", -1);
    engine().setApplicationFocus(false);
    engine().setApplicationPause(true);

    RestoreFromTheFiles();
    const auto& restored = host->current_chapter()->organPanels;
    EXPECT_EQ(restored[0]->theorgan_key, "5173");
    EXPECT_EQ(restored[1]->theorgan_key, otherKey);
    auto* keypad = dynamic_cast<PasswordKeyOragnPanel*>(restored[0].get());
    ASSERT_TRUE(keypad->IsOpen());
    EXPECT_EQ(keypad->password, "5173") << "the reopened keypad compares with the story's key";
}

}  // namespace
