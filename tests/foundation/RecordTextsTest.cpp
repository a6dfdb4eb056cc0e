/*
 * Hands server record texts to the static parsers of Common_Valuable and compares the resulting
 * tables, the saved game and the engine log with what is expected. Entries are separated by % or,
 * for shop texts and event items, by #, and fields by a semicolon. Favourability and wallet
 * records are read relative to the chosen branch, so Choose has to run before their handlers. A
 * malformed entry rejects its whole record, except in the unlock list, which keeps its good items.
 * The tables are static, so tests set the old value first when they need to show that it was kept
 * or replaced.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "tests/foundation/DataFolder.h"

namespace {

using Fav = std::map<std::string, std::int32_t>;

class RecordTexts : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        AltDebug::Debug::Enable = true;
        Common_Valuable::game();  // a new game, saved once
        // Messages logged during the setup must not satisfy the log checks of a test.
        engine::Log::clear();
    }
    // The chapter is the branch divided by 10 without remainder: branch 12 gives chapter 1, branch
    // 5 gives chapter 0.
    static void Choose(int branch) {
        Common_Valuable::choose_branch_id = branch;
        Common_Valuable::choose_chapter_id = branch / 10;
    }
    // front() needs a non-empty list, which the game saved in SetUp provides.
    static const Game& SavedGame() { return Save_Load::savedGame.front(); }
    // Searches everything logged since the last clear, so a loop over bad records has to clear the
    // log on each pass or the first message would answer for the later ones.
    static bool LoggedMalformed() { return engine::Log::contains("Malformed"); }
};

TEST_F(RecordTexts, FavourabilityStartsFromTheNearestEarlierBranchAndSaves) {
    struct Case {
        const char* record;
        int branch;
        Fav expected;
    };
    // An entry is a branch, a ^ and then character;value pairs joined by _. Only a branch below
    // the chosen one counts: at 10 the entry of branch 0 is used, at 11 the entry of branch 10. At
    // 15 both entries of branch 10 are joined and branch 20 is skipped as later.
    const Case cases[] = {
        {"0^1;0%10^1;5_2;-3", 12, {{"1", 5}, {"2", -3}}},
        {"0^1;0%10^1;5_2;-3", 10, {{"1", 0}}},
        {"0^1;0%10^1;5_2;-3", 11, {{"1", 5}, {"2", -3}}},
        {"10^1;5%10^2;3%20^1;9", 15, {{"1", 5}, {"2", 3}}},  // one branch in two entries merges
        {"0^1;0%10^1;5", 99, {{"1", 5}}},
        {"10^Ming;4", 11, {{"Ming", 4}}},  // the character is a text key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record + std::string(" at ") + std::to_string(c.branch));
        Choose(c.branch);
        Common_Valuable::AllChapFav() = c.record;
        Common_Valuable::Handle_Server_Fav();
        EXPECT_EQ(Common_Valuable::CurrentChapFav(), c.expected);
        // The handler also saves, so the stored game has to show the same values without a
        // separate save call.
        EXPECT_EQ(SavedGame().chapterFavorability, c.expected);
    }
}

TEST_F(RecordTexts, FavourabilityInThePrologueChangesNothing) {
    // Both branches give chapter 0. The record does hold a branch 0 entry, so a lookup at branch 5
    // would find one if the prologue were not left out.
    for (int branch : {0, 5}) {
        Choose(branch);
        Common_Valuable::CurrentChapFav() = {{"7", 7}};
        Common_Valuable::AllChapFav() = "0^1;0%10^1;5_2;3";
        Common_Valuable::Handle_Server_Fav();
        EXPECT_EQ(Common_Valuable::CurrentChapFav(), (Fav{{"7", 7}}));
        // The new game was saved with character 1 at 0. Seeing that value here, and not the 7 set
        // in memory, shows that nothing was saved.
        EXPECT_EQ(SavedGame().chapterFavorability, (Fav{{"1", 0}}));
    }
}

TEST_F(RecordTexts, FavourabilityWithoutAnEarlierBranchStartsEmpty) {
    Choose(15);
    // Well formed, but no entry is earlier than 15: 20 is later and 15 is the chosen branch
    // itself. Unlike a malformed record, this one empties the current values and saves them empty.
    Common_Valuable::AllChapFav() = "20^1;5%15^1;3";
    Common_Valuable::Handle_Server_Fav();
    EXPECT_TRUE(engine::Log::contains("ERROR WARNING : BRANCH ID NOT FOUND IN RECORD."));
    EXPECT_TRUE(Common_Valuable::CurrentChapFav().empty());
    EXPECT_TRUE(SavedGame().chapterFavorability.empty());
}

TEST_F(RecordTexts, AMalformedFavourabilityRecordLeavesTheRunAlone) {
    // Besides missing parts and unreadable numbers, a repeated character is malformed, both inside
    // one entry (5_1;6) and across two entries of the same branch. Two entries of one branch are
    // accepted only while their characters differ.
    const char* records[] = {
        "",        "10",         "10^",           "x^1;5", "10^1;x",   "10^1;5_",
        "10^1;5%", "10^1;5_1;6", "10^1;5%10^1;6", "10^;5", "10^1;5_2",
    };
    Choose(12);
    for (const char* record : records) {
        SCOPED_TRACE(record);
        engine::Log::clear();
        Common_Valuable::CurrentChapFav() = {{"7", 7}};
        Common_Valuable::AllChapFav() = record;
        Common_Valuable::Handle_Server_Fav();
        EXPECT_TRUE(LoggedMalformed());
        EXPECT_EQ(Common_Valuable::CurrentChapFav(), (Fav{{"7", 7}}));
        EXPECT_EQ(SavedGame().chapterFavorability, (Fav{{"1", 0}}));
    }
}

TEST_F(RecordTexts, WalletKeepsTheTextAndTakesTheNearestEarlierCash) {
    Choose(20);
    // Both branches are earlier than 20, and 10 is the nearer, so its 1500 is taken and not the
    // 1000 of branch 0.
    Common_Valuable::Handle_Server_WalletData("0;1000%10;1500");
    EXPECT_EQ(Common_Valuable::CurrentWalletCash(), 1500);
    EXPECT_EQ(Common_Valuable::FullWalletRecord(), "0;1000%10;1500");
    EXPECT_EQ(SavedGame().walletCashString, "");  // not saved here

    // At branch 0 the text is replaced but the cash stays at 1500, although the record has an
    // entry for branch 0.
    Choose(0);
    Common_Valuable::Handle_Server_WalletData("0;700");
    EXPECT_EQ(Common_Valuable::FullWalletRecord(), "0;700");
    EXPECT_EQ(Common_Valuable::CurrentWalletCash(), 1500);

    // With no branch before 15 the text is still replaced and the cash stays. Favourability
    // behaves differently here: it empties its values.
    Choose(15);
    Common_Valuable::Handle_Server_WalletData("20;5");
    EXPECT_TRUE(engine::Log::contains("ERROR WARNING : BRANCH ID NOT FOUND IN RECORD."));
    EXPECT_EQ(Common_Valuable::FullWalletRecord(), "20;5");
    EXPECT_EQ(Common_Valuable::CurrentWalletCash(), 1500);
}

TEST_F(RecordTexts, WalletReplyOfNoRecordEmptiesTheTextAndKeepsTheCash) {
    Choose(20);
    // The reply -1 stands for no record and is not an error. It clears the text but leaves the
    // cash at 900.
    for (const char* none : {"-1", ""}) {
        Common_Valuable::FullWalletRecord() = "0;900";
        Common_Valuable::CurrentWalletCash() = 900;
        Common_Valuable::Handle_Server_WalletData(none);
        EXPECT_EQ(Common_Valuable::FullWalletRecord(), "");
        EXPECT_EQ(Common_Valuable::CurrentWalletCash(), 900);
        EXPECT_FALSE(LoggedMalformed());
    }
}

TEST_F(RecordTexts, AMalformedWalletRecordChangesNothing) {
    Choose(20);
    // Amounts must be whole numbers, so 1.5 fails, and a branch may appear only once, so the
    // second entry for 0 fails too. The text is kept along with the cash, which means the record
    // is checked before it is stored.
    for (const char* record : {"0;1000%0;5", "0;x", "0", "0;1000%", "a;1", "0;1000%;5", "10;1.5"}) {
        SCOPED_TRACE(record);
        engine::Log::clear();
        Common_Valuable::FullWalletRecord() = "0;900";
        Common_Valuable::CurrentWalletCash() = 900;
        Common_Valuable::Handle_Server_WalletData(record);
        EXPECT_TRUE(LoggedMalformed());
        EXPECT_EQ(Common_Valuable::FullWalletRecord(), "0;900");
        EXPECT_EQ(Common_Valuable::CurrentWalletCash(), 900);
    }
}

TEST_F(RecordTexts, DivergenceReplacesTheTableAndTheFirstEntryOfABranchWins) {
    Common_Valuable::branchDivergence = {{30, {1}}};
    // An entry is a branch followed by its fork counters. Branch 30 disappears because the table
    // is replaced, not merged, and 9;9 is dropped because branch 20 already has 3;1.
    Common_Valuable::Handle_Server_Divergence("20;3;1%20;9;9%40;0");
    EXPECT_EQ(Common_Valuable::branchDivergence, (std::map<int, std::vector<int>>{{20, {3, 1}}, {40, {0}}}));

    // Fork indexes start at 0, so fork 1 of branch 20 is the second counter and goes from 1 to 2.
    // The first counter stays at 3.
    EXPECT_EQ(Common_Valuable::UpdateServerDivergenceDataFromBranchMap(20, 1), "20;2");
    EXPECT_TRUE(engine::Log::contains("BRANCH FORK INDEX ADDED #1"));
    EXPECT_EQ(Common_Valuable::branchDivergence[20], (std::vector<int>{3, 2}));

    for (const char* none : {"-1", ""}) {
        Common_Valuable::branchDivergence = {{30, {1}}};
        Common_Valuable::Handle_Server_Divergence(none);
        EXPECT_TRUE(Common_Valuable::branchDivergence.empty());
    }
}

TEST_F(RecordTexts, AMalformedDivergenceRecordKeepsTheTable) {
    // A trailing % or a doubled %% leaves an empty entry, and ;; leaves an empty counter; both
    // reject the record. Nothing of branch 20 may show up, even where its own entry is readable.
    for (const char* record : {"20;3;x", "20;3%", "20;;1", "x;1", "20;3%%30;1"}) {
        SCOPED_TRACE(record);
        engine::Log::clear();
        Common_Valuable::branchDivergence = {{30, {1}}};
        Common_Valuable::Handle_Server_Divergence(record);
        EXPECT_TRUE(LoggedMalformed());
        EXPECT_EQ(Common_Valuable::branchDivergence, (std::map<int, std::vector<int>>{{30, {1}}}));
    }
}

TEST_F(RecordTexts, AForkCounterThatDoesNotExistIsNotRaised) {
    Common_Valuable::branchDivergence = {{20, {3}}};
    // Branch 20 has a single counter, so index 1 is past its end, -1 is before its start, and
    // branch 30 is not in the table. The table check below also shows that looking up 30 does not
    // add an empty entry for it.
    for (auto [branch, fork] : {std::pair{20, 1}, std::pair{20, -1}, std::pair{30, 0}})
        EXPECT_EQ(Common_Valuable::UpdateServerDivergenceDataFromBranchMap(branch, fork), "-1");
    EXPECT_EQ(Common_Valuable::branchDivergence, (std::map<int, std::vector<int>>{{20, {3}}}));
}

TEST_F(RecordTexts, TheBranchEndReturnsTheKeptUpdate) {
    Common_Valuable::ply_cur_GPState().divergenceUpdateKey = "20;2";
    EXPECT_EQ(Common_Valuable::UpdateServerDivergenceDataFromBranchEnd(), "20;2");
    // -1 is also what a failed counter update returns. The branch end passes it on unchanged and
    // logs an error.
    Common_Valuable::ply_cur_GPState().divergenceUpdateKey = "-1";
    EXPECT_EQ(Common_Valuable::UpdateServerDivergenceDataFromBranchEnd(), "-1");
    EXPECT_TRUE(engine::Log::contains("ERROR : Record invalid with this branch : -1"));
}

TEST_F(RecordTexts, SideStoryFragmentsMergeAndLaterEntriesWin) {
    constexpr Story kStoryOne = Story::StoryOne;
    EXPECT_EQ(Common_Valuable::GetPlayerSideStoryFragment_string(kStoryOne, 1), "");
    Common_Valuable::ChangeOrAddPlayerSideStoryFragmentRecord(kStoryOne, 3, "0:1");  // before any record
    EXPECT_EQ(Common_Valuable::GetPlayerSideStoryFragment_string(kStoryOne, 3), "0:1");

    // The text after the number is kept as one string, and fields after it are dropped: entry 2
    // becomes 0:0 without the extra.
    Common_Valuable::ParsePlayerSideStoryFragmentRecord(kStoryOne, "1;1:0:0%2;0:0;extra");
    Common_Valuable::ParsePlayerSideStoryFragmentRecord(kStoryOne, "1;1:1:0");
    EXPECT_EQ(Common_Valuable::GetPlayerSideStoryFragment_string(kStoryOne, 1), "1:1:0");
    EXPECT_EQ(Common_Valuable::GetPlayerSideStoryFragment_string(kStoryOne, 2), "0:0");
    // Number 3 is in neither of the two records, so it survives only because parsing merges into
    // the table.
    EXPECT_EQ(Common_Valuable::GetPlayerSideStoryFragment_string(kStoryOne, 3), "0:1");
    EXPECT_EQ(Common_Valuable::GetPlayerSideStoryFragment_string(kStoryOne, 4), "");

    Common_Valuable::ChangeOrAddPlayerSideStoryFragmentRecord(kStoryOne, 2, "1:1");
    EXPECT_EQ(Common_Valuable::GetPlayerSideStoryFragment_string(kStoryOne, 2), "1:1");

    // The first record starts with a readable entry for number 1. It would turn 1:1:0 into 0:0:0
    // if entries were applied before the whole record had been checked.
    for (const char* record : {"1;0:0:0%x;1", "1", "1;0%", ""}) {
        Common_Valuable::ParsePlayerSideStoryFragmentRecord(kStoryOne, record);
        EXPECT_EQ(Common_Valuable::GetPlayerSideStoryFragment_string(kStoryOne, 1), "1:1:0") << record;
    }
}

TEST_F(RecordTexts, AMalformedFirstRecordCreatesNoTable) {
    // Each record has one bad entry: a fragment without text, a state with two fields after its
    // number where three are needed, an achievement without its number, and an empty item after
    // the #. The tables have to stay unset, not become empty, since callers can tell the two
    // apart.
    Common_Valuable::ParsePlayerSideStoryFragmentRecord(Story::StoryOne, "1;1:0%2");
    Common_Valuable::ParseSideStoryState(Story::StoryOne, "2;5;1");
    Common_Valuable::ParsePlayerAchievementRecord(Story::StoryOne, "1;1101%1");
    Common_Valuable::ParseEventitem("5;a#");
    EXPECT_FALSE(Common_Valuable::_PlayerSideStoryFragmentRecord);
    EXPECT_FALSE(Common_Valuable::SideStoryState);
    EXPECT_FALSE(Common_Valuable::PlayerAchievementRecord);
    EXPECT_FALSE(Common_Valuable::eventitem());
    EXPECT_EQ(engine::Log::count("Malformed"), 4u);
}

TEST_F(RecordTexts, SideStoryStatesKeepThreeFields) {
    // The number is the key and the next three fields are the value, so entry 2 gives 5;1;0 and
    // the extra field is cut off. The second call replaces the state of number 3.
    Common_Valuable::ParseSideStoryState(Story::StoryOne, "2;5;1;0;extra%3;4;0;0");
    Common_Valuable::ParseSideStoryState(Story::StoryOne, "3;4;1;1");
    EXPECT_EQ(Common_Valuable::GetSideStoryState(Story::StoryOne, 2), "5;1;0");
    EXPECT_EQ(Common_Valuable::GetSideStoryState(Story::StoryOne, 3), "4;1;1");
    EXPECT_EQ(Common_Valuable::GetSideStoryState(Story::StoryOne, 9), "");

    // The entry for 4 is one field short, so the readable 0;0;0 for number 3 is not applied
    // either.
    Common_Valuable::ParseSideStoryState(Story::StoryOne, "3;0;0;0%4;1;1");
    EXPECT_EQ(Common_Valuable::GetSideStoryState(Story::StoryOne, 3), "4;1;1");
    EXPECT_EQ(Common_Valuable::GetSideStoryState(Story::StoryOne, 4), "");
}

TEST_F(RecordTexts, TheUnlockListOnlyGrowsAndKeepsTheGoodItemsOfABadList) {
    EXPECT_TRUE(Common_Valuable::ParsePlayerSideStoryUnlockStatus("1;2"));
    // The 2 is already listed and the 3 comes twice; neither is stored a second time.
    EXPECT_TRUE(Common_Valuable::ParsePlayerSideStoryUnlockStatus("2;3;3"));
    EXPECT_TRUE(Common_Valuable::ParsePlayerSideStoryUnlockStatus(""));  // nothing unlocked yet
    EXPECT_FALSE(LoggedMalformed());
    // False reports a bad item, but the good ones around it are still added: 4 and 5 here, 6 and 7
    // from the next list.
    EXPECT_FALSE(Common_Valuable::ParsePlayerSideStoryUnlockStatus("4;;5"));
    EXPECT_FALSE(Common_Valuable::ParsePlayerSideStoryUnlockStatus("6;x;7"));
    EXPECT_TRUE(LoggedMalformed());
    EXPECT_EQ(Common_Valuable::_SideStoryUnlockStatus,
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_TRUE(Common_Valuable::CheckSideStoryUnlockStatus("2"));
    EXPECT_FALSE(Common_Valuable::CheckSideStoryUnlockStatus("x"));
    // The comparison is on exact text, so a leading space makes it a different item.
    EXPECT_FALSE(Common_Valuable::CheckSideStoryUnlockStatus(" 2"));
}

TEST_F(RecordTexts, AchievementsAreKeyedByTheirNumberAndKeptWhole) {
    constexpr Story kStoryOne = Story::StoryOne;
    EXPECT_FALSE(Common_Valuable::CheckPlayerAchievement(kStoryOne, 1101));
    EXPECT_EQ(Common_Valuable::GetPlayerAchievementRecord(kStoryOne), nullptr);

    Common_Valuable::AddPlayerGetAchievement(kStoryOne, 1102, "1;1102");  // before any record: parsed
    // The second field is the key and the whole entry is the value. 1101 comes twice, and in a
    // parsed record the later entry wins.
    Common_Valuable::ParsePlayerAchievementRecord(kStoryOne, "1;1101;a%4;1401%1;1101;b");
    EXPECT_TRUE(Common_Valuable::CheckPlayerAchievement(kStoryOne, 1102));
    EXPECT_TRUE(Common_Valuable::CheckPlayerAchievement(kStoryOne, 1401));
    EXPECT_EQ(Common_Valuable::GetPlayerAchievementRecord(kStoryOne)->at(1101), "1;1101;b");

    Common_Valuable::AddPlayerGetAchievement(kStoryOne, 1203, "2;1203");
    EXPECT_TRUE(Common_Valuable::CheckPlayerAchievement(kStoryOne, 1203));
    // Adding is stricter than parsing: a number that is already present keeps its old text.
    Common_Valuable::AddPlayerGetAchievement(kStoryOne, 1203, "2;1203;again");
    EXPECT_EQ(Common_Valuable::GetPlayerAchievementRecord(kStoryOne)->at(1203), "2;1203");

    Common_Valuable::ParsePlayerAchievementRecord(kStoryOne, "1;1501%x;1502");
    EXPECT_FALSE(Common_Valuable::CheckPlayerAchievement(kStoryOne, 1501));
    // The four are 1101, 1102, 1401 and 1203. The first field has to be a number as well, so
    // x;1502 rejects the record and 1501 with it.
    EXPECT_EQ(Common_Valuable::GetPlayerAchievementRecord(kStoryOne)->size(), 4u);
}

TEST_F(RecordTexts, ShopTextsAreTakenOncePerLanguage) {
    Common_Valuable::choose_Lan = Language::zh_tw;
    Common_Valuable::Parseshopitemtextlist("201#202;B");    // malformed: not taken
    Common_Valuable::Parseshopitemtextlist("201;A#201;C");  // a repeated number: not taken
    // Uses contains because operator[] would create the very entry whose absence is being checked.
    EXPECT_FALSE(Common_Valuable::shopitemtextlist.contains(Language::zh_tw));
    Common_Valuable::Parseshopitemtextlist("201;A#202;B");
    // A list was already taken for this language, so the new text for 201 is ignored.
    Common_Valuable::Parseshopitemtextlist("201;C");
    EXPECT_EQ(Common_Valuable::shopitemtextlist[Language::zh_tw],
              (std::map<int, std::string>{{201, "A"}, {202, "B"}}));

    // Another language has its own list, so the text that was refused above is accepted here.
    Common_Valuable::choose_Lan = Language::zh_cn;
    Common_Valuable::Parseshopitemtextlist("201;C");
    EXPECT_EQ(Common_Valuable::shopitemtextlist[Language::zh_cn], (std::map<int, std::string>{{201, "C"}}));
}

TEST_F(RecordTexts, EventItemsKeepTheFirstEntryOfANumber) {
    Common_Valuable::ParseEventitem("5;a;b#6;c#5;z");
    Common_Valuable::ParseEventitem("6;new#7;x");
    // The item 8;y is readable but is lost with the bad x;1 beside it, so 8 is missing from the
    // result. The value keeps its number in front, as in 7;x.
    Common_Valuable::ParseEventitem("8;y#x;1");
    EXPECT_EQ(*Common_Valuable::eventitem(),
              (std::map<int, std::string>{{5, "5;a;b"}, {6, "6;c"}, {7, "7;x"}}));
}

TEST_F(RecordTexts, TheStoryFlagIsSetOnlyByOne) {
    // Only the exact text 1 sets the flag: spaces are not trimmed and the word true is not
    // understood. Each other text has to give false, including the 0 that follows a 1.
    for (auto [text, expected] : {std::pair{"1", true}, std::pair{"0", false}, std::pair{" 1", false},
                                  std::pair{"true", false}, std::pair{"", false}}) {
        Common_Valuable::s_ihr(text);
        EXPECT_EQ(Common_Valuable::ihr(), expected) << '"' << text << '"';
    }
}

}  // namespace
