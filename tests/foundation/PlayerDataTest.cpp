/*
 * Feeds semicolon-separated account rows and story records to a PlayerData component and checks
 * what it keeps, what it ignores and what reaches the stored profile. Parsing fills the component,
 * and a story record can also raise the victim number in the static Common_Valuable player. Memory
 * and storage are checked apart: WrittenPlayer drops the profile in memory and loads it again. The
 * last tests cover the end of the main story and the sharing of one instance across a scene load.
 */
#include "foundation/PlayerData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Core.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "tests/support/EngineFixture.h"

namespace {

class PlayerDataTest : public support::EngineFixture {
protected:
    void SetUp() override {
        auto* holder = engine::GameObject::Create("Holder");
        data = holder->AddComponent<PlayerData>();
    }
    // The profile as written on the device.
    static Player WrittenPlayer() {
        // Without this reset the checks could pass on values held only in memory.
        LocalPlayerData::personalData.reset();
        EXPECT_TRUE(Save_Load::LoadPrefs_OB());
        return LocalPlayerData::personalData->player;
    }
    // Six fields: the third is the chapter and the fifth is left empty.
    static std::string StoryRecordAt(int chapter) { return "7;1;" + std::to_string(chapter) + ";70;;0"; }

    PlayerData* data = nullptr;
};

TEST_F(PlayerDataTest, APlayerRowFillsTheAccount) {
    data->Parse_PlayerData("123;2020-01-01;2020-02-02;5;3;10;20;30;1;2;3;0;0;0");
    EXPECT_EQ(data->player_id, 123);
    EXPECT_EQ(data->registerDate, "2020-01-01");
    EXPECT_EQ(data->lastLoginDate, "2020-02-02");
    EXPECT_EQ(data->GetTotalLogin(), 5);
    EXPECT_EQ(data->totalLoginDays, 3);
    EXPECT_EQ(data->Diamond_Free, 10);
    EXPECT_EQ(data->Diamond_Pay, 20);
    EXPECT_EQ(data->Get_Diamond_Total(), 30);
    EXPECT_EQ(data->Get_Key_Total(), 3);
    EXPECT_EQ(data->Get_SkipTicket_Total(), 0);

    // An unreadable number becomes 0 and the row is still taken: the x in the fourth and eleventh
    // fields zeroes the login count and the keys, which were 5 and 3. The fourteenth field gives
    // the 4 skip tickets; a fifteenth is ignored.
    data->Parse_PlayerData("123;a;b;x;3;10;20;30;1;2;x;0;0;4;extra");
    EXPECT_EQ(data->GetTotalLogin(), 0);
    EXPECT_EQ(data->Get_Key_Total(), 0);
    EXPECT_EQ(data->Get_SkipTicket_Total(), 4);
    EXPECT_EQ(data->registerDate, "a");
}

TEST_F(PlayerDataTest, AShortPlayerRowLeavesTheAccountAsItWas) {
    data->Parse_PlayerData("123;2020-01-01;2020-02-02;5;3;10;20;30;1;2;3;0;0;0");
    // A row needs 14 fields. The first one here has 13, with a new id and 9 keys, so a parser that
    // assigned fields as it went would show 124 or 9.
    for (const char* row : {"124;2020-01-01;2020-02-02;5;3;10;20;30;1;2;9;0;0", "", "124"}) {
        data->Parse_PlayerData(row);
        EXPECT_EQ(data->player_id, 123) << row;
        EXPECT_EQ(data->Get_Key_Total(), 3) << row;
    }
    EXPECT_TRUE(logged("Player row of 13 fields ignored"));
}

TEST_F(PlayerDataTest, ThePlayerIdIsCopiedIntoTheWrittenProfile) {
    data->Parse_PlayerData("123;2020-01-01;2020-02-02;5;3;10;20;30;1;2;3;0;0;0");
    data->Save_ServerPlayerInformationState();
    EXPECT_EQ(WrittenPlayer().player_id, 123);
}

TEST_F(PlayerDataTest, TheFreeKeyIsZeroOrOne) {
    data->Key_Total = 3;
    // Values above 1 are cut to 1 and negative ones to 0, so the available total is 3 + 1 = 4 or 3
    // + 0 = 3.
    for (auto [set, read] :
         {std::pair{5, 1}, std::pair{2, 1}, std::pair{1, 1}, std::pair{0, 0}, std::pair{-2, 0}}) {
        data->GoldFreeKey(set);
        EXPECT_EQ(data->GoldFreeKey(), read) << set;
        EXPECT_EQ(data->Get_All_Available_Key(), 3 + read) << set;
    }
}

TEST_F(PlayerDataTest, TheStoryRecordSetsTheVictimNumberItHasReached) {
    struct Case {
        int chapter;
        int victim;
    };
    // 13 and 14 stand on either side of the first step, 63 and 64 on either side of the last; 31
    // and 41 sample the steps between.
    for (auto c : {Case{13, 0}, Case{14, 1}, Case{31, 2}, Case{41, 3}, Case{63, 3}, Case{64, 4}}) {
        Common_Valuable::player().victimNumber = 0;
        data->Parse_Storyrecord(StoryRecordAt(c.chapter));
        ASSERT_TRUE(data->GetStoryRecord());
        EXPECT_EQ(data->GetStoryRecord()->CurrentChapter_ID, c.chapter);
        EXPECT_EQ(Common_Valuable::player().victimNumber, c.victim) << c.chapter;
    }
}

TEST_F(PlayerDataTest, TheStoryRecordNeverLowersTheVictimNumberAndDoesNotWriteTheProfile) {
    Common_Valuable::player().victimNumber = 3;
    // Stores the 3 first, so that the 4 reached in memory below can be told from the stored value.
    Save_Load::SavePrefs();
    data->Parse_Storyrecord(StoryRecordAt(14));
    EXPECT_EQ(Common_Valuable::player().victimNumber, 3);
    data->Parse_Storyrecord(StoryRecordAt(70));
    EXPECT_EQ(Common_Valuable::player().victimNumber, 4);
    EXPECT_EQ(WrittenPlayer().victimNumber, 3);
}

TEST_F(PlayerDataTest, AStoryRecordThatCannotBeReadKeepsThePreviousOne) {
    data->Parse_Storyrecord(StoryRecordAt(31));
    // Five fields, one fewer than StoryRecordAt writes. Had it been taken, chapter 70 would have
    // raised the victim number from 2 to 4.
    data->Parse_Storyrecord("7;1;70;70;");
    data->Parse_Storyrecord("");
    ASSERT_TRUE(data->GetStoryRecord());
    EXPECT_EQ(data->GetStoryRecord()->CurrentChapter_ID, 31);
    EXPECT_EQ(Common_Valuable::player().victimNumber, 2);
    EXPECT_EQ(logCount("Story record ignored"), 2u);
}

// The main story ends at the main line's last branch: 104 in a fixture's settings, 21 in the demo's.
TEST_F(PlayerDataTest, TheMainStoryEndsAtTheLastBranchOfTheSettings) {
    EXPECT_FALSE(data->MainStoryEnded()) << "no record";
    struct Case {
        std::vector<int> branches;
        int record;
        bool ended;
    };
    // Reaching the last branch is enough, passing it is not needed. With no branches listed the
    // end falls back to 21, so 20 is not the end and 21 is.
    for (const Case& c : {Case{{0, 11, 103, 104}, 103, false}, Case{{0, 11, 103, 104}, 104, true},
                          Case{{}, 20, false}, Case{{}, 21, true}, Case{{}, 104, true}}) {
        SCOPED_TRACE(c.record);
        Common_Valuable::branchData.clear();
        for (int id : c.branches) {
            BranchData branch;
            branch.branchID = id;
            Common_Valuable::branchData.push_back(branch);
        }
        data->Parse_Storyrecord(StoryRecordAt(c.record));
        EXPECT_EQ(data->MainStoryEnded(), c.ended);
    }
}

TEST_F(PlayerDataTest, TheFirstInstanceServesTheRunAndALaterOneDestroysItself) {
    const auto root = dataDir() / "res";
    std::filesystem::create_directories(root / "scenes");
    // The temporary stream closes at the end of this statement, so the scene is fully written
    // before LoadScene reads it.
    std::ofstream(root / "scenes" / "Main.json")
        << R"({ "name": "Main", "objects": [ { "name": "Copy", "components": [ { "type": "PlayerData" } ] } ] })";
    setResourceRoot(root);

    EXPECT_EQ(PlayerData::Share(), data);
    EXPECT_EQ(data->gameObject()->name, "PlayerData");
    // Marks the first instance, so that the count read after the load tells which one is shared.
    data->Key_Total = 9;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    stepFrames(1);

    EXPECT_EQ(PlayerData::Share(), data);
    EXPECT_EQ(PlayerData::Share()->Get_Key_Total(), 9);
    EXPECT_EQ(engine::FindObjectsOfType<PlayerData>(true).size(), 1u);
    EXPECT_EQ(engine::GameObject::Find("Copy"), nullptr);

    // Drops the shared pointer but not the component, so the next Share has to search.
    PlayerData::Reset_Share();
    EXPECT_EQ(PlayerData::Share(), data);  // found again in the loaded scenes
}

}  // namespace
