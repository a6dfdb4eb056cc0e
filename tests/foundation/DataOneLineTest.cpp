/*
 * Checks the readers for the data files that keep everything on one line: branch settings, branch
 * object states and the clue table. Each test writes the lines into a test resource folder, calls
 * the reader, and compares both the records and the logged messages. Settings and states live in
 * separate files and are matched by position, so a test of branches writes both. Bad entries are
 * expected to be dropped and logged with their column while good ones stay.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "foundation/Customer_XML_Process.h"
#include "tests/foundation/DataTestFolder.h"

namespace {

class OneLineTables : public DataFilesTest {
protected:
    void settings(std::string_view line) const {
        put("TextAsset/SceneHandler/Data/BranchSettings.txt", line);
    }
    void states(std::string_view line) const {
        put("TextAsset/SceneHandler/Data/BranchObjectStates.txt", line);
    }
    void clues(std::string_view line) const { put("TextAsset/SceneHandler/Data/ClueString.txt", line); }
};

// A record reads as branch, start scene, start chat part, end mode, voice and last-branch flag,
// where "0" means yes for both flags. The third record repeats 101 with just three fields: it adds
// scene 2 and part 9, and the rest stays as first read.
TEST_F(OneLineTables, ARepeatedBranchAddsAForkStartAndKeepsItsFirstRecordsSettings) {
    settings("101_1_1_3_0_1#102_2_5_1_1_0#101_2_9#");
    // States match records by position, so the third entry belongs to the repeated 101 and is
    // passed over.
    states("1_0;2_1$-1$ignored$\r\nsecond line is ignored");
    const auto branches = Customer_XML_Process::GetBranchData();
    ASSERT_EQ(branches.size(), 2u);
    const BranchData& a = branches[0];
    EXPECT_EQ(a.branchID, 101);
    EXPECT_EQ(a.startSceneNo, (std::vector<int>{1, 2}));
    EXPECT_EQ(a.startChatPartNo, (std::vector<int>{1, 9}));
    EXPECT_EQ(a.endMode, EndMode::Both);
    EXPECT_TRUE(a.hasVoice);
    EXPECT_FALSE(a.isChapterLastBranch);
    EXPECT_EQ(a.sceneObjectStates, "1_0;2_1");
    const BranchData& b = branches[1];
    EXPECT_EQ(b.endMode, EndMode::FavorabilityOnly);
    EXPECT_FALSE(b.hasVoice) << "only \"0\" means yes";
    EXPECT_TRUE(b.isChapterLastBranch);
    EXPECT_EQ(b.sceneObjectStates, "-1");
    EXPECT_TRUE(engine::Log::lines().empty());
}

TEST_F(OneLineTables, TheBranchSettingsLineGivesOneRecordPerBranchWithItsForkStarts) {
    // Here the repeat of 12 has all six fields, and still only its scene 3 and part 7 are added.
    settings("11_1_1_3_0_1#12_2_5_3_1_0#12_3_7_3_0_0");
    states("-1$-1$-1");
    const auto branches = Customer_XML_Process::GetBranchData();
    ASSERT_EQ(branches.size(), 2u);
    EXPECT_EQ(branches[0].branchID, 11);
    EXPECT_TRUE(branches[0].hasVoice);
    EXPECT_FALSE(branches[0].isChapterLastBranch);
    EXPECT_EQ(branches[0].startSceneNo, std::vector<int>{1});
    EXPECT_EQ(branches[0].startChatPartNo, std::vector<int>{1});
    EXPECT_EQ(branches[0].endMode, EndMode::Both);
    EXPECT_EQ(branches[1].branchID, 12);
    EXPECT_FALSE(branches[1].hasVoice);
    EXPECT_TRUE(branches[1].isChapterLastBranch);
    EXPECT_EQ(branches[1].startSceneNo, (std::vector<int>{2, 3}));
    EXPECT_EQ(branches[1].startChatPartNo, (std::vector<int>{5, 7}));
}

TEST_F(OneLineTables, TrailingSeparatorsAreCutAndEveryCallBuildsANewList) {
    // The byte-order mark is a literal of its own because a hex escape takes in every hex digit
    // after it; joined up, "\xBF" would swallow the "0" of the first record.
    settings(
        "\xEF\xBB\xBF"
        "0_1_1_3_0_1#11_1_2_3_0_1");
    states("-1$-1");
    const auto plain = Customer_XML_Process::GetBranchData();
    settings("0_1_1_3_0_1#11_1_2_3_0_1#");
    states("-1$-1$");
    // Drops the cached text, so that the second read sees the rewritten files.
    engine::Resources::UnloadAll();
    const auto cut = Customer_XML_Process::GetBranchData();
    EXPECT_EQ(plain, cut);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].branchID, 0) << "a byte-order mark is skipped";
    // Both temporaries live until the end of the statement, so different addresses prove two
    // separate lists.
    EXPECT_NE(&Customer_XML_Process::GetBranchData()[0], &Customer_XML_Process::GetBranchData()[0]);
}

TEST_F(OneLineTables, AMalformedBranchRecordIsLoggedWithItsColumnAndTheRestKept) {
    // Record 11 has a bad number, 13 is too short, and 14 has no states, as only three are given
    // for four records. Column 10 is one past the end of the nine-character states line, and
    // record 3 counts from zero.
    settings("11_1_x_3_0_1#12_2_1_3_0_0#13_1_1#14_1_1_3_0_0");
    states("-1$5_0$-1");
    const auto branches = Customer_XML_Process::GetBranchData();
    ASSERT_EQ(branches.size(), 1u);
    EXPECT_EQ(branches[0].branchID, 12);
    EXPECT_EQ(branches[0].sceneObjectStates, "5_0") << "states keep their positions";
    EXPECT_TRUE(engine::Log::contains(
        "data file TextAsset/SceneHandler/Data/BranchSettings, column 6: not an integer \"x\""));
    EXPECT_TRUE(engine::Log::contains("column 27: branch record with fewer than six fields \"13_1_1\""));
    EXPECT_TRUE(engine::Log::contains("BranchObjectStates, column 10: no object states for branch record 3"));
}

TEST_F(OneLineTables, ADuplicateClueKeepsItsFirstValueAndLogsOnce) {
    // The third piece of "102$12$x" is ignored, while the second 101 is dropped with the message.
    clues("101$11;102$12$x;101$12");
    EXPECT_EQ(Customer_XML_Process::GetClueFixTable(), (std::map<int, int>{{101, 11}, {102, 12}}));
    EXPECT_EQ(engine::Log::count("ERROR!! : clueID duplicated. please check data sheet."), 1u);
}

TEST_F(OneLineTables, MalformedCluesAndMissingFilesAreReportedNotFatal) {
    // Columns count from 1: "101$11;" takes seven, so the empty entry is at 8, "103" at 9 and the
    // "z" at 17.
    clues("101$11;;103;104$z;105$15");
    EXPECT_EQ(Customer_XML_Process::GetClueFixTable(), (std::map<int, int>{{101, 11}, {105, 15}}));
    EXPECT_TRUE(engine::Log::contains("ClueString, column 8: clue entry without \"$\" \"\""));
    EXPECT_TRUE(engine::Log::contains("column 9: clue entry without \"$\" \"103\""));
    EXPECT_TRUE(engine::Log::contains("column 17: not an integer \"z\""));

    // This test writes no branch settings, so the read yields an empty list and a message.
    EXPECT_TRUE(Customer_XML_Process::GetBranchData().empty());
    EXPECT_TRUE(engine::Log::contains("data file TextAsset/SceneHandler/Data/BranchSettings is missing"));
}

}  // namespace
