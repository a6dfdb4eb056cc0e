/*
 * Follows games from memory to disk and back. Save_Load copies Game::current into its lists,
 * save_archive turns a list into bytes, and AtomicFile puts them in place; loading goes the other
 * way and falls back from the main file to the backup and then to a new game.
 * Common_Valuable::game() loads when no game is current, so many tests call it first to have a
 * game to change, and clear the lists in memory to imitate a restart. Damaged or unusual files are
 * written around Save_Load, and results are often read straight from disk, so that a correct list
 * in memory cannot hide a wrong file.
 */
#include "foundation/AtomicFile.h"
#include "foundation/Common_Valuable.h"
#include "foundation/SaveArchive.h"
#include "foundation/Save_Load.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>

#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "tests/foundation/DataFolder.h"

namespace {

using save_archive::Json;

class SaveStore : public DataFolderTest {
protected:
    // The cash amount serves as a label: a single number tells which file or slot a loaded game
    // came from.
    static Game Marked(int cash) {
        Game game;
        game.walletCash = cash;
        return game;
    }
    // What a fresh process sees before the first load.
    static void ForgetLoadedState() {
        // Game::current has to be empty, or Common_Valuable::game() would return the game in
        // memory and the file would go unread. Files on disk and the profile in
        // LocalPlayerData::personalData are left alone.
        Game::current.reset();
        Save_Load::savedGame.clear();
        Save_Load::savedMileStone.clear();
        Save_Load::savedCheckpoint.clear();
    }
    void writeGames(std::string_view name, const std::vector<Game>& games) {
        // A failed ASSERT in a helper ends only the helper; the calling test runs on, already
        // marked as failed.
        ASSERT_TRUE(AtomicFile::Write(file(name), save_archive::Encode(games)));
    }
    // Takes any JSON, so a test can write content that Encode would not produce from a real Game:
    // unknown fields, wrong types or another class name.
    void writeJson(std::string_view name, const Json& json) {
        auto bytes = Json::to_cbor(json);
        ASSERT_TRUE(AtomicFile::Write(file(name), bytes));
    }
    // Gives nullopt both for a file that cannot be read and for one that does not decode. An
    // existing file with an empty list gives an empty vector, which is a different result.
    std::optional<std::vector<Game>> readGames(std::string_view name) {
        auto bytes = AtomicFile::Read(file(name));
        if (!bytes) return std::nullopt;
        return save_archive::Decode<std::vector<Game>>(*bytes);
    }
    static std::vector<int> Cash(const std::vector<Game>& games) {
        std::vector<int> cash;
        for (const auto& game : games) cash.push_back(game.walletCash);
        return cash;
    }
};

TEST_F(SaveStore, AGameWrittenByTheCurrentCodeLoadsBackFieldForField) {
    // A field lost on the way shows only if its value here differs from its start value. That is
    // why itempanelpermission, which starts as true, is set to false. Give a newly added field
    // such a value too.
    Game game;
    auto& s = game.ply_cur_plystate;
    s.isplaying = true;
    s.ply_id = 4711;
    s.current_chatdata = "1;2;3";
    s.current_chapterstate = "1_0_1%2_1_0";
    s.current_player_item_list = "3_1;5_-1";
    s.location_scene_no = 4;
    s.lastSceneToSave = 2;
    s.current_branch_no = 23;
    s.current_chapter_no = 2;
    s.current_story_no = 1;
    s.scene_background_change_list = "k$1$2";
    s.scene_music_change_list = "7";
    s.scene_map_state = "0;1;1";
    s.mappermission = true;
    s.choice_selection = "3_2";
    s.itempanelpermission = false;
    s.tipsid = 12;
    s.currentForkIndex = 1;
    s.nextForkIndex = 0;
    s.divergenceUpdateKey = "23;4";
    s.isInvestigationMode = true;
    s.isAdsBulbOn = true;
    s.voiceMode = true;
    s.endState = "1;9";
    s.flashLightTrigger = "1_2";
    s.currentCameraEffects = {54, 70};
    s.currentTriggerEffect = 808;
    s.loopingSoundType = {3, 4};
    // Two entries share their first number, and the order matters: the backlog is compared entry
    // by entry after loading.
    s.logchatqueue = {ChatLogData(5, 1), ChatLogData(5, 2), ChatLogData(6, 9)};
    s.currentTriggerAnimationPanelNumber = 2;
    s.currentTriggerAnimationPanelShowingpart = 3;
    s.currentTriggerAnimationPanelShowingtriggercontent = "101;102";
    s.currentOrganPanelNumber = 1;
    s.currentTimerstate = "600;1";
    s.currentTimerSecondCounted = 17;
    game.fullStoryFavorability = "11;1_3%12;1_4";
    game.walletCashString = "11;900";
    game.chapterFavorability = {{"1", 3}, {"2", -1}};
    game.walletCash = 777;
    game.clueStatus = {3, 1, 2};
    game.activeSkinID = 105;

    Game::current = game;
    ASSERT_TRUE(Save_Load::Save());
    // Without this the comparison below would look at the game still in memory and pass whatever
    // the file held.
    ForgetLoadedState();
    EXPECT_EQ(Common_Valuable::game(), game);
    EXPECT_EQ(Common_Valuable::CurrentLogChat(), (std::deque<ChatLogData>{{5, 1}, {5, 2}, {6, 9}}));

    auto& profile = Common_Valuable::LocalPD();
    profile.player.SetPlayerID(31);
    profile.player.victimNumber = 3;
    profile.player.trailerPlayed = 2;
    profile.player.haveXmasCard = true;
    profile.ply_op_set.ply_set_BGM_Volume = 0.25f;
    profile.ply_op_set.ply_set_Language = Language::jp;
    profile.ply_op_set.ply_set_Shock = false;
    // Copied before the reset because profile is only a reference, and the loaded profile has to
    // be compared with something that outlives personalData's old content.
    auto written = profile;
    ASSERT_TRUE(Save_Load::SavePrefs());
    LocalPlayerData::personalData.reset();
    ASSERT_TRUE(Save_Load::LoadPrefs_OB());
    EXPECT_EQ(*LocalPlayerData::personalData, written);
}

TEST_F(SaveStore, ANewGameHasItsStartValues) {
    // Builds the game directly instead of through Common_Valuable::game(), so the values checked
    // below are those a default Game starts with.
    Game::current.emplace();
    ASSERT_TRUE(Save_Load::Save());
    auto games = readGames(Save_Load::kSavedGames);
    ASSERT_TRUE(games);
    ASSERT_EQ(games->size(), 1u);
    const auto& game = games->front();
    // A new game already has an entry for chapter "1" at 0; the map does not start empty.
    EXPECT_EQ(game.chapterFavorability, (std::map<std::string, int>{{"1", 0}}));
    EXPECT_EQ(game.walletCash, 1000);
    EXPECT_EQ(game.activeSkinID, 101);
    EXPECT_TRUE(game.clueStatus.empty());
    EXPECT_EQ(game.ply_cur_plystate.scene_music_change_list, "-1");
    EXPECT_EQ(game.ply_cur_plystate.divergenceUpdateKey, "-1");
    EXPECT_EQ(game.ply_cur_plystate.ply_id, -1);
    EXPECT_TRUE(game.ply_cur_plystate.itempanelpermission);
}

TEST_F(SaveStore, UnknownFieldsAreIgnoredAndMissingFieldsKeepStartValues) {
    // Missing fields are tested at both levels. The outer object has no activeSkinID and keeps
    // 101; the nested state has only tipsid and keeps "-1" for its music list. The unknown
    // addedLater must not make the file count as damaged.
    writeJson(
        Save_Load::kSavedGames,
        Json::array({{{"$class", "Game"},
                      {"walletCash", 5},
                      {"addedLater", {1, 2}},
                      {"ply_cur_plystate", {{"$class", "Player_Current_GameplayState"}, {"tipsid", 3}}}}}));
    auto& game = Common_Valuable::game();
    EXPECT_EQ(game.walletCash, 5);
    EXPECT_EQ(game.activeSkinID, 101);
    EXPECT_EQ(game.chapterFavorability, (std::map<std::string, int>{{"1", 0}}));
    EXPECT_EQ(game.ply_cur_plystate.tipsid, 3);
    EXPECT_EQ(game.ply_cur_plystate.scene_music_change_list, "-1");
    // An older file without a backlog gets an empty one.
    EXPECT_TRUE(Common_Valuable::CurrentLogChat().empty());
}

TEST_F(SaveStore, MainFileFallsBackToBackupThenToANewGame) {
    // These three are well-formed files that still must not load as games. The last holds
    // 4294967296, which is 2 to the power of 32: cut down to 32 bits it would silently become 0,
    // so it has to be rejected instead.
    const Json wrongClass = Json::array({{{"$class", "LocalPlayerData"}}});
    const Json wrongType = Json::array({{{"$class", "Game"}, {"walletCash", "lots"}}});
    const Json tooWide = Json::array({{{"$class", "Game"}, {"walletCash", 4294967296LL}}});
    // The expected cash names the source: 1 is the main file, 2 the backup and 1000 a new game.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int expectedCash;
    };
    // clang-format off
    const Case cases[] = {
        {"no files", [] {}, 1000},
        {"main good", [&] { writeGames(Save_Load::kSavedGames, {Marked(1)}); writeGames(Save_Load::kBackup, {Marked(2)}); }, 1},
        {"main garbage", [&] { writeBytes(Save_Load::kSavedGames, "\xFF\x00garbage"); writeGames(Save_Load::kBackup, {Marked(2)}); }, 2},
        {"main truncated", [&] {
             // The first half of a valid file starts correctly and then breaks off, so the damage
             // shows only while reading on.
             auto bytes = save_archive::Encode(std::vector<Game>{Marked(1)});
             writeBytes(Save_Load::kSavedGames, std::string(bytes.begin(), bytes.begin() + bytes.size() / 2));
             writeGames(Save_Load::kBackup, {Marked(2)}); }, 2},
        {"main empty list", [&] { writeGames(Save_Load::kSavedGames, {}); writeGames(Save_Load::kBackup, {Marked(2)}); }, 2},
        {"main wrong class", [&] { writeJson(Save_Load::kSavedGames, wrongClass); writeGames(Save_Load::kBackup, {Marked(2)}); }, 2},
        {"main wrong type", [&] { writeJson(Save_Load::kSavedGames, wrongType); writeGames(Save_Load::kBackup, {Marked(2)}); }, 2},
        {"main out of range", [&] { writeJson(Save_Load::kSavedGames, tooWide); writeGames(Save_Load::kBackup, {Marked(2)}); }, 2},
        {"both damaged", [&] { writeBytes(Save_Load::kSavedGames, "x"); writeBytes(Save_Load::kBackup, ""); }, 1000},
        {"main nested deeply", [&] { writeDeeplyNested(Save_Load::kSavedGames); writeGames(Save_Load::kBackup, {Marked(2)}); }, 2},
        {"both nested deeply", [&] { writeDeeplyNested(Save_Load::kSavedGames); writeDeeplyNested(Save_Load::kBackup); }, 1000},
        {"main missing, backup good", [&] { writeGames(Save_Load::kBackup, {Marked(2)}); }, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, and loading leaves a main file behind. Without removing both
        // files, "no files" and "main missing" would find what an earlier case wrote.
        std::filesystem::remove(file(Save_Load::kSavedGames));
        std::filesystem::remove(file(Save_Load::kBackup));
        ForgetLoadedState();
        // Runs after the cleanup and before the first call to game(), which is what triggers the
        // load.
        c.prepare();

        EXPECT_EQ(Common_Valuable::game().walletCash, c.expectedCash);
        // Whatever was loaded, the main file now holds it.
        auto main = readGames(Save_Load::kSavedGames);
        ASSERT_TRUE(main);
        EXPECT_EQ(Cash(*main), std::vector<int>{c.expectedCash});
    }
}

TEST_F(SaveStore, MilestoneNumbersFillReplaceAndCap) {
    // Makes sure a current game exists; the loop below writes to it through Game::current.
    Common_Valuable::game();
    struct Step {
        int number;
        int cash;
        std::vector<int> expected;
    };
    // One list runs through all steps, so each row depends on those before it. A number up to the
    // list's size replaces that entry, counted from 1, and a higher one appends. With three
    // entries, 7 is taken as 5 and appended as the fourth; 6 then becomes the fifth; 5 now finds
    // five entries and replaces 60 with 50.
    const Step steps[] = {
        {1, 10, {10}},
        {2, 20, {10, 20}},
        {3, 30, {10, 20, 30}},
        {2, 21, {10, 21, 30}},
        {7, 70, {10, 21, 30, 70}},  // above 5 counts as 5: appended while fewer than 5
        {6, 60, {10, 21, 30, 70, 60}},
        {5, 50, {10, 21, 30, 70, 50}},  // five exist: number 5 replaces the fifth
        {4, 40, {10, 21, 30, 40, 50}},
        {0, 0, {}},     // 0 clears the file
        {4, 44, {44}},  // a number 4 while none exist becomes the first
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.number);
        Game::current->walletCash = step.cash;
        ASSERT_TRUE(Save_Load::SaveMileStone(step.number));
        EXPECT_EQ(Cash(Save_Load::savedMileStone), step.expected);
        // Also holds after number 0: clearing leaves a readable file with an empty list instead of
        // deleting it.
        auto onDisk = readGames(Save_Load::kMileStone);
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(Cash(*onDisk), step.expected);
    }
    // Negative numbers are refused, unlike 0, which clears.
    EXPECT_FALSE(Save_Load::SaveMileStone(-1));
}

TEST_F(SaveStore, MilestonesAreCopiesNotTheRunningGame) {
    Common_Valuable::game().walletCash = 10;
    Save_Load::SaveMileStone(1);
    Game::current->walletCash = 99;  // play goes on
    Save_Load::SaveMileStone(2);
    // If the first milestone shared the running game, it would have followed the change and read
    // 99 as well.
    EXPECT_EQ(Cash(Save_Load::savedMileStone), (std::vector<int>{10, 99}));
    EXPECT_EQ(Cash(*readGames(Save_Load::kMileStone)), (std::vector<int>{10, 99}));

    // Loading a milestone into the running game and playing on leaves the milestone as it was.
    Game::current = Save_Load::savedMileStone[0];
    // From here on 5 belongs to the running game only: Save puts it in savedGame, and the
    // milestone it came from stays at 10.
    Game::current->walletCash = 5;
    Save_Load::Save();
    EXPECT_EQ(Save_Load::savedMileStone[0].walletCash, 10);
    EXPECT_EQ(Save_Load::savedGame[0].walletCash, 5);
}

TEST_F(SaveStore, DamagedMilestoneFileReadsAsNoMilestones) {
    Common_Valuable::game().walletCash = 3;
    writeBytes(Save_Load::kMileStone, "not a milestone list");
    // Filled beforehand so that an empty list afterwards proves the load cleared it. A damaged
    // checkpoint file behaves differently and leaves its list as it was.
    Save_Load::savedMileStone = {Marked(8)};
    Save_Load::LoadMileStone();
    EXPECT_TRUE(Save_Load::savedMileStone.empty());
    // Number 2 with no milestones present appends, so the new file holds one game, with the
    // running game's cash of 3.
    Save_Load::SaveMileStone(2);
    EXPECT_EQ(Cash(*readGames(Save_Load::kMileStone)), std::vector<int>{3});
}

TEST_F(SaveStore, CheckpointSaveResetAndLoad) {
    AltDebug::Debug::Enable = true;
    Common_Valuable::game().walletCash = 42;
    ASSERT_TRUE(Save_Load::SaveCheckpoint(false));
    // Emptied so that the 42 below has to come from the file.
    Save_Load::savedCheckpoint.clear();
    Save_Load::LoadCheckpoint();
    EXPECT_EQ(Cash(Save_Load::savedCheckpoint), std::vector<int>{42});

    // With true the checkpoint is reset: the file then loads as an empty list, and the running
    // game keeps its 42.
    ASSERT_TRUE(Save_Load::SaveCheckpoint(true));
    // Still true after a reset, so this does not tell whether a checkpoint game can be loaded.
    // That shows only in savedCheckpoint after LoadCheckpoint.
    EXPECT_TRUE(Save_Load::have_checkpoint_data());
    Save_Load::savedCheckpoint = {Marked(1)};
    Save_Load::LoadCheckpoint();
    EXPECT_TRUE(Save_Load::savedCheckpoint.empty());
    EXPECT_EQ(Game::current->walletCash, 42);

    // A damaged checkpoint keeps the list in memory as it was.
    writeBytes(Save_Load::kCheckpoint, "garbage");
    Save_Load::savedCheckpoint = {Marked(7)};
    Save_Load::LoadCheckpoint();
    EXPECT_EQ(Cash(Save_Load::savedCheckpoint), std::vector<int>{7});
    EXPECT_TRUE(engine::Log::contains("Failed to load checkpoint save"));
}

TEST_F(SaveStore, BackupHoldsTheMainListAtTheTimeOfTheBackup) {
    Common_Valuable::game().walletCash = 1;
    Save_Load::Save();
    ASSERT_TRUE(Save_Load::SaveBackup());
    // Later saves change the main file only, so the backup stays at 1 until SaveBackup is called
    // again.
    Game::current->walletCash = 2;
    Save_Load::Save();
    EXPECT_EQ(Cash(*readGames(Save_Load::kBackup)), std::vector<int>{1});
    EXPECT_EQ(Cash(*readGames(Save_Load::kSavedGames)), std::vector<int>{2});
}

TEST_F(SaveStore, AWriteFailingHalfWayLeavesTheOldFileReadable) {
    Common_Valuable::game().walletCash = 11;
    ASSERT_TRUE(Save_Load::Save());
    const auto path = file(Save_Load::kSavedGames);
    const auto oldBytes = AtomicFile::Read(path);

    Game::current->walletCash = 12;
    // Makes the new content several thousand bytes long, so that half of it is a substantial
    // partial write.
    Game::current->ply_cur_plystate.current_chapterstate = std::string(4096, 'x');
    const auto newBytes = save_archive::Encode(std::vector<Game>{*Game::current});
    std::size_t allowed = newBytes.size() / 2;
    // Stands in for the system's write call. It really writes until the allowance is used up, then
    // fails with EIO. For 4200 bytes the allowance is 2100: a request for everything writes 2100
    // and reports that short count, and the next attempt for the rest gets -1.
    auto failHalfWay = [&](int fd, const void* data, std::size_t count) -> ssize_t {
        if (allowed == 0) {
            errno = EIO;
            return -1;
        }
        auto n = ::write(fd, data, std::min(count, allowed));
        if (n > 0) allowed -= static_cast<std::size_t>(n);
        return n;
    };
    std::string error;
    EXPECT_FALSE(AtomicFile::WriteWith(path, newBytes, failHalfWay, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    EXPECT_EQ(allowed, 0u);  // it did fail half-way, not before writing

    // The old bytes survive because the partial data went to a temporary file, which is gone after
    // the failure. Reading the game again then confirms that the old save still loads.
    EXPECT_EQ(AtomicFile::Read(path), oldBytes);
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryPath(path)));
    ForgetLoadedState();
    EXPECT_EQ(Common_Valuable::game().walletCash, 11);
}

TEST_F(SaveStore, AFailedSaveIsReportedAndTheOldGameStillLoads) {
    Common_Valuable::game().walletCash = 11;
    ASSERT_TRUE(Save_Load::Save());
    // Neither a temporary file nor the spare kept ready can be renamed in: the write fails before
    // touching the save.
    Save_Load::WaitForDisk();
    // The names are collected after the wait above, so work still running behind the save cannot
    // create one of them while it is being blocked. Every spare slot is needed; one left free
    // could let the save succeed.
    std::vector<std::filesystem::path> blocked{AtomicFile::TemporaryPath(file(Save_Load::kSavedGames))};
    for (int slot = 0; slot < DiskFlusher::kSpares; ++slot)
        blocked.push_back(AtomicFile::SparePath(file(Save_Load::kSavedGames), slot));
    for (const auto& name : blocked) {
        // A directory cannot be created where a file exists, so a leftover spare has to go first.
        std::filesystem::remove(name);
        std::filesystem::create_directory(name);
    }
    std::vector<std::string> told;
    Save_Load::onWriteFailed = [&told](const std::string& error) { told.push_back(error); };
    Game::current->walletCash = 12;
    EXPECT_FALSE(Save_Load::Save());
    EXPECT_TRUE(engine::Log::contains("Save failed"));
    // The second failure in a row still returns false but does not reach the callback, hence one
    // message for two failed saves.
    EXPECT_FALSE(Save_Load::Save());
    ASSERT_EQ(told.size(), 1u) << "a person is told once while the saves keep failing";
    EXPECT_FALSE(told[0].empty());

    // The failed saves left 12 in memory. Forgetting it forces a load, which must give the 11
    // still on disk.
    ForgetLoadedState();
    EXPECT_EQ(Common_Valuable::game().walletCash, 11);

    // Removes the empty directories so that the next save works. That success is what allows a
    // later failure to be reported again.
    for (const auto& name : blocked) std::filesystem::remove(name);
    ASSERT_TRUE(Save_Load::Save());
    Save_Load::WaitForDisk();
    // The good save may have left a spare under one of these names, so they are blocked afresh,
    // again after waiting for the disk.
    for (const auto& name : blocked) {
        std::filesystem::remove(name);
        std::filesystem::create_directory(name);
    }
    EXPECT_FALSE(Save_Load::Save());
    EXPECT_EQ(told.size(), 2u) << "failing again after a good save is told again";
}

TEST_F(SaveStore, OperationsWithoutACurrentGameSaveNothing) {
    // Common_Valuable::game() is deliberately not called here, as it would create a current game.
    // Each save must refuse instead of inventing one, and the last two checks run after the
    // refusals so that they would notice anything written.
    EXPECT_FALSE(Save_Load::Save());
    EXPECT_FALSE(Save_Load::SaveCheckpoint(false));
    EXPECT_FALSE(Save_Load::SaveMileStone(1));
    EXPECT_FALSE(Save_Load::have_saved_data());
    EXPECT_FALSE(Save_Load::have_checkpoint_data());
}

}  // namespace
