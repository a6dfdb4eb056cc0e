/*
 * Checks the shared game state and the profile files behind it, in memory and on disk. A typical
 * test places files or a fake platform, makes the first call into Common_Valuable, which loads or
 * creates the profile, and then compares the static values with what readProfile decodes from
 * disk. That order matters: whatever the load depends on, such as the device language, has to be
 * in place before the first access. The other tests replace text tables, reset hooks or the clock
 * and check the lookups and conversions built on them.
 */
#include "foundation/Common_Valuable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>

#include "engine/Log.h"
#include "foundation/AtomicFile.h"
#include "foundation/DateTimeWithZoneHK.h"
#include "foundation/SaveArchive.h"
#include "foundation/Save_Load.h"
#include "tests/foundation/DataFolder.h"

namespace {

// Base for the tests that touch process-wide state. The helpers work on files in the test's data
// folder, so a test can plant a profile, good or bad, and later see exactly what the game wrote.
class SharedState : public DataFolderTest {
protected:
    // The clock and the platform outlive a single test, so both are cleared here before the folder
    // is torn down. Without this a clock fixed at 1 January 2024 or a scripted device language
    // would carry over into the next test.
    void TearDown() override {
        DateTimeWithZoneHK::SetUtcClock(std::nullopt);
        engine::Application::setPlatform(nullptr);
        DataFolderTest::TearDown();
    }
    // Returns void because a fatal gtest assertion can only be used in such a function. On failure
    // it leaves this helper, not the calling test, which goes on with its next statement.
    void writeProfile(std::string_view name, const LocalPlayerData& profile) {
        ASSERT_TRUE(AtomicFile::Write(file(name), save_archive::Encode(profile)));
    }
    // Gives the exact bytes, without newline translation. A file that cannot be opened yields an
    // empty string rather than an error, and the fallback test relies on that when it compares a
    // copy that was never placed.
    static std::string raw(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The suffix goes after the complete file name, extension included. A second file kept aside
    // gets ".unreadable-2", so tests pass that suffix explicitly.
    std::string aside(std::string_view name, std::string_view suffix = ".unreadable") const {
        return file(name).string() + std::string(suffix);
    }
    // Reads the main copy from disk and never the profile in memory, so a passing check proves
    // that the data was really saved. The result is empty when the file cannot be read.
    std::optional<LocalPlayerData> readProfile() {
        auto bytes = AtomicFile::Read(file(Save_Load::kPrefs));
        if (!bytes) return std::nullopt;
        return save_archive::Decode<LocalPlayerData>(*bytes);
    }
};

struct DeviceLanguageCase {
    engine::SystemLanguage device;
    Language expected;
};

// Installs a scripted platform that reports this language. Call it before the first access to the
// profile, because a fresh profile takes its language at creation.
void SetDeviceLanguage(engine::SystemLanguage language) {
    auto platform = std::make_shared<engine::ScriptedApplicationPlatform>();
    platform->language = language;
    engine::Application::setPlatform(platform);
}

class FirstUse : public SharedState, public ::testing::WithParamInterface<DeviceLanguageCase> {};

// With no profile on disk, initialisation has to choose the language, fill the defaults and write
// the file in one go. The language is checked in the static value and in the file, since either
// could be right without the other.
TEST_P(FirstUse, CreatesAndWritesTheProfileWithTheLanguageRuleAndANewGame) {
    SetDeviceLanguage(GetParam().device);
    // Guards the premise: with a leftover profile the rest would test loading, not creation.
    ASSERT_FALSE(Save_Load::have_saved_obpd());

    Common_Valuable::EnsureStaticInit();
    EXPECT_EQ(Common_Valuable::choose_Lan, GetParam().expected);
    auto written = readProfile();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->ply_op_set.ply_set_Language, GetParam().expected);
    EXPECT_EQ(written->player.player_id, -1);
    EXPECT_FALSE(written->player.played || written->player.prologuePlayed ||
                 written->player.titleInstructionPlayed || written->player.reviewed ||
                 written->player.haveRabbitCard || written->player.haveXmasCard);
    EXPECT_EQ(written->player.trailerPlayed, 0);
    EXPECT_EQ(written->player.victimNumber, 0);
    EXPECT_EQ(written->ply_op_set.ply_set_BGM_Volume, 0.5f);
    EXPECT_EQ(written->ply_op_set.ply_set_SE_Volume, 0.5f);
    EXPECT_EQ(written->ply_op_set.ply_set_VE_Volume, 0.5f);
    EXPECT_TRUE(written->ply_op_set.ply_set_Shock);

    // The profile and the game save are separate files with separate lifetimes. Creating the
    // profile leaves the save absent; the first call to game() creates it, with 1000 in the wallet
    // and one entry in the saved list.
    EXPECT_FALSE(Save_Load::have_saved_data());
    auto& game = Common_Valuable::game();
    EXPECT_TRUE(Save_Load::have_saved_data());
    EXPECT_EQ(game.walletCash, 1000);
    EXPECT_EQ(Save_Load::savedGame.size(), 1u);
}

// Of these four device languages only simplified Chinese leads to zh_cn. Unspecified Chinese and
// English both end at zh_tw, so that value also serves as the fallback for a device language
// without a rule of its own.
INSTANTIATE_TEST_SUITE_P(
    DeviceLanguages, FirstUse,
    ::testing::Values(DeviceLanguageCase{engine::SystemLanguage::ChineseSimplified, Language::zh_cn},
                      DeviceLanguageCase{engine::SystemLanguage::ChineseTraditional, Language::zh_tw},
                      DeviceLanguageCase{engine::SystemLanguage::Chinese, Language::zh_tw},
                      DeviceLanguageCase{engine::SystemLanguage::English, Language::zh_tw}));

// The device says simplified Chinese but the stored profile says English, and the stored choice
// wins. The language rule applies only when a profile is created.
TEST_F(SharedState, StartTakesTheLanguageAndOptionsFromAStoredProfile) {
    LocalPlayerData profile;
    profile.player.player_id = 88;
    profile.ply_op_set = {0.1f, 0.2f, 0.3f, Language::en, false};
    writeProfile(Save_Load::kPrefs, profile);
    SetDeviceLanguage(engine::SystemLanguage::ChineseSimplified);

    // This call triggers the load. The static options below are plain variables that cannot load
    // anything themselves, so it has to come first.
    EXPECT_EQ(Common_Valuable::player().player_id, 88);
    EXPECT_EQ(Common_Valuable::choose_Lan, Language::en);
    EXPECT_EQ(Common_Valuable::BGM_Volume, 0.1f);
    EXPECT_EQ(Common_Valuable::SE_Volume, 0.2f);
    EXPECT_EQ(Common_Valuable::VE_Volume, 0.3f);
    EXPECT_FALSE(Common_Valuable::IsShock);
    // A new play state belongs to the profile's player.
    EXPECT_EQ(Common_Valuable::ply_cur_GPState().ply_id, 88);
}

// Loading tries the main file, then the backup, then starts afresh. Every case must end with two
// readable files that agree, whatever state they began in.
TEST_F(SharedState, ADamagedProfileFallsBackToItsBackupCopyThenToAFreshOne) {
    // Damaged is plain text that is no archive, and Deep is an archive nested too far to be
    // accepted. Both count as unreadable, while Missing leaves no file to keep aside.
    enum class Copy { Missing, Damaged, Deep, Good };
    struct Case {
        const char* name;
        Copy main, backup;
        int expectedId;
        const char* logged;
    };
    // An id of 5 can only come from the planted backup and -1 only from a fresh profile, so the id
    // tells which path was taken. For example, a damaged main file with a good backup gives 5, and
    // the same main file without a backup gives -1.
    const Case cases[] = {
        {"main damaged", Copy::Damaged, Copy::Good, 5, "restored from its backup copy"},
        {"main missing", Copy::Missing, Copy::Good, 5, "restored from its backup copy"},
        {"main nested deeply", Copy::Deep, Copy::Good, 5, "restored from its backup copy"},
        {"both nested deeply", Copy::Deep, Copy::Deep, -1, "starting a fresh profile"},
        {"both damaged", Copy::Damaged, Copy::Damaged, -1, "starting a fresh profile"},
        {"no backup", Copy::Damaged, Copy::Missing, -1, "starting a fresh profile"},
    };
    LocalPlayerData stored;
    stored.player.player_id = 5;
    SetDeviceLanguage(engine::SystemLanguage::ChineseSimplified);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves readable profiles, and perhaps files kept aside, behind. Were they not
        // removed, the next case would load the earlier result, and a new file kept aside would
        // get a numbered name.
        for (std::string_view name : {Save_Load::kPrefs, Save_Load::kPrefsBackup}) {
            std::filesystem::remove(file(name));
            std::filesystem::remove(aside(name));
        }
        // Dropping the profile in memory makes the next player() call read from disk again. The
        // log is emptied so that a message from an earlier case cannot satisfy this one.
        LocalPlayerData::personalData.reset();
        engine::Log::clear();
        // Returns the bytes as they stood before loading, to compare with the file kept aside.
        // Missing gives an empty string, which is also what raw returns for a file that does not
        // exist.
        auto place = [&](std::string_view name, Copy copy) {
            if (copy == Copy::Damaged) writeBytes(name, "damaged");
            if (copy == Copy::Deep) writeDeeplyNested(name);
            if (copy == Copy::Good) writeProfile(name, stored);
            return copy == Copy::Missing ? std::string() : raw(file(name));
        };
        const std::string placedMain = place(Save_Load::kPrefs, c.main);
        const std::string placedBackup = place(Save_Load::kPrefsBackup, c.backup);

        EXPECT_EQ(Common_Valuable::player().player_id, c.expectedId);
        EXPECT_TRUE(engine::Log::contains(c.logged));
        // A fresh profile replaces no file it could not read: each is kept aside whole.
        if (c.expectedId == -1) {
            EXPECT_EQ(raw(aside(Save_Load::kPrefs)), placedMain);
            EXPECT_EQ(raw(aside(Save_Load::kPrefsBackup)), placedBackup);
            // An empty string from raw could mean an empty file or none at all, so existence is
            // checked separately: nothing may be kept aside for a backup that was never there.
            EXPECT_EQ(std::filesystem::exists(aside(Save_Load::kPrefsBackup)), c.backup != Copy::Missing);
            EXPECT_TRUE(engine::Log::contains("Unreadable profile kept aside as "));
        }
        // The profile is readable again, and its backup agrees.
        auto rewritten = readProfile();
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(rewritten->player.player_id, c.expectedId);
        // Only a fresh profile takes the device language. A restored one keeps the language stored
        // in it, so there is nothing to compare in that case.
        if (c.expectedId == -1) {
            EXPECT_EQ(rewritten->ply_op_set.ply_set_Language, Language::zh_cn);
        }
        // Recovery has to repair the backup too. If only the main file were rewritten, the next
        // damage to it would find no good copy to fall back on.
        auto backup = AtomicFile::Read(file(Save_Load::kPrefsBackup));
        ASSERT_TRUE(backup);
        EXPECT_EQ(save_archive::Decode<LocalPlayerData>(*backup)->player.player_id, c.expectedId);
    }
}

// Keeping a profile aside moves it, so the main name is free afterwards. The second call finds
// ".unreadable" taken and uses ".unreadable-2", which leaves the earlier player data untouched.
TEST_F(SharedState, AProfileKeptAsideIsNotReplacedByOneKeptAsideLater) {
    writeBytes(Save_Load::kPrefs, "first");
    Save_Load::KeepPrefsAside();
    writeBytes(Save_Load::kPrefs, "second");
    Save_Load::KeepPrefsAside();
    EXPECT_EQ(raw(aside(Save_Load::kPrefs)), "first");
    EXPECT_EQ(raw(aside(Save_Load::kPrefs, ".unreadable-2")), "second");
    EXPECT_FALSE(std::filesystem::exists(file(Save_Load::kPrefs)));
}

// One save has to update both copies. The backup must hold the id that was just set, 12, and not
// the state from before the save.
TEST_F(SharedState, SavingTheProfileKeepsABackupCopy) {
    Common_Valuable::player().SetPlayerID(12);
    ASSERT_TRUE(Save_Load::SavePrefs());
    auto bytes = AtomicFile::Read(file(Save_Load::kPrefsBackup));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(save_archive::Decode<LocalPlayerData>(*bytes)->player.player_id, 12);
}

// The chapter follows from the branch by dropping its last digit: 23 gives 2, 109 gives 10 and 0
// gives 0. The ids are set even for a branch without settings.
TEST_F(SharedState, UpdateBranchVariablesSelectsBranchChapterAndSettings) {
    BranchData chapterTwo;
    chapterTwo.branchID = 23;
    chapterTwo.hasVoice = false;
    // The default entry answers for branch 0 and chapterTwo for 23. Nothing matches 109, which
    // makes it the unknown case.
    Common_Valuable::branchData = {BranchData{}, chapterTwo};

    struct Case {
        int branch;
        int chapter;
        bool known;
    };
    for (const auto& c : {Case{0, 0, true}, Case{23, 2, true}, Case{109, 10, false}}) {
        SCOPED_TRACE(c.branch);
        engine::Log::clear();
        Common_Valuable::UpdateBranchVariables(c.branch);
        EXPECT_EQ(Common_Valuable::choose_branch_id, c.branch);
        EXPECT_EQ(Common_Valuable::choose_chapter_id, c.chapter);
        EXPECT_EQ(Common_Valuable::currentChapterHighlight, c.chapter);
        if (c.known) {
            EXPECT_EQ(Common_Valuable::currentBranchData.branchID, c.branch);
        } else {
            // Case 109 runs right after 23, so this also proves that the settings of the previous
            // branch are cleared instead of lingering under the new id.
            EXPECT_EQ(Common_Valuable::currentBranchData, BranchData{});
            EXPECT_TRUE(engine::Log::contains("No branch settings for branch 109"));
        }
    }
    EXPECT_FALSE(Common_Valuable::currentBranchData.startSceneNo.size());
}

// An argument of -1 means the branch of the current play state. With no save yet, the call creates
// one first, which starts at branch 0 of chapter 0.
TEST_F(SharedState, UpdateBranchVariablesMinusOneTakesTheSavedGamesBranch) {
    Common_Valuable::UpdateBranchVariables(-1);
    EXPECT_TRUE(Save_Load::have_saved_data());
    EXPECT_EQ(Common_Valuable::choose_branch_id, 0);
    EXPECT_EQ(Common_Valuable::choose_chapter_id, 0);

    // The returned reference is the live state, not a copy: writing through it changes what the
    // next call with -1 picks up.
    Common_Valuable::ply_cur_GPState().current_chapter_no = 3;
    Common_Valuable::ply_cur_GPState().current_branch_no = 32;
    Common_Valuable::UpdateBranchVariables(-1);
    EXPECT_EQ(Common_Valuable::choose_branch_id, 32);
    EXPECT_EQ(Common_Valuable::choose_chapter_id, 3);
}

// As a result -1 means there is no next branch, whether the given one is last or unknown. As an
// argument it means to start from choose_branch_id, so with 10 chosen the answer is 11.
TEST_F(SharedState, GetNextBranchIdWalksTheServersOrder) {
    // Not numeric order: the walk follows insertion.
    for (int branch : {10, 11, 20, 21, 14, 12}) Common_Valuable::branchUnlockKeyAmount[branch] = 1;
    EXPECT_EQ(Common_Valuable::GetNextBranchID(11), 20);
    EXPECT_EQ(Common_Valuable::GetNextBranchID(21), 14);
    EXPECT_EQ(Common_Valuable::GetNextBranchID(12), -1);  // the last
    EXPECT_EQ(Common_Valuable::GetNextBranchID(13), -1);  // absent
    Common_Valuable::choose_branch_id = 10;
    EXPECT_EQ(Common_Valuable::GetNextBranchID(-1), 11);
}

// Uses the game's own resource files instead of a fake table. A lookup that fails returns the key
// itself, so any text that differs from its key shows that the file was found and read.
TEST_F(SharedState, KeyTextsComeFromTheDataFilesByDefault) {
    engine::Application::setResourceRoot(std::filesystem::path(GAME_SOURCE_DIR) / "resources");
    Common_Valuable::choose_Lan = Language::zh_tw;
    EXPECT_NE(Common_Valuable::GetTextByKey("exitgame"), "exitgame");
    EXPECT_EQ(Common_Valuable::GetTextByKey("no such key"), "no such key");
    EXPECT_TRUE(engine::Log::contains("Missing key text \"no such key\""));
}

// The tables are static because the lookups hand out pointers to them, and lambdas without
// captures can still name static locals. Changing choose_Lan alone must switch the table, with no
// reload in between.
TEST_F(SharedState, KeyTextsAndTipsComeFromTheCurrentLanguagesTable) {
    static const TextTables::KeyTexts traditional{{"exitgame", "trad"}};
    static const TextTables::KeyTexts simplified{{"exitgame", "simp"}};
    static const TextTables::Tips tips{{7, "look under the bed"}};
    Common_Valuable::textTables.keyTexts = [](Language lan) -> const TextTables::KeyTexts* {
        if (lan == Language::zh_tw) return &traditional;
        if (lan == Language::zh_cn) return &simplified;
        return nullptr;
    };
    Common_Valuable::textTables.tips = [](Language lan, Story) -> const TextTables::Tips* {
        return lan == Language::zh_tw ? &tips : nullptr;
    };
    Common_Valuable::choose_Lan = Language::zh_tw;
    EXPECT_EQ(Common_Valuable::GetTextByKey("exitgame"), "trad");
    EXPECT_EQ(Common_Valuable::GetTipsTextByid(7), "look under the bed");
    // A tip that is not in the table comes back as its id in digits, just as a missing text comes
    // back as its key.
    EXPECT_EQ(Common_Valuable::GetTipsTextByid(8), "8");
    Common_Valuable::choose_Lan = Language::zh_cn;
    EXPECT_EQ(Common_Valuable::GetTextByKey("exitgame"), "simp");
    EXPECT_EQ(Common_Valuable::GetTextByKey("absent"), "absent");
    // For this language both lookups return null instead of a table. That has to end in the same
    // fallback as a missing entry, not in a null access.
    Common_Valuable::choose_Lan = Language::jp;
    EXPECT_EQ(Common_Valuable::GetTextByKey("exitgame"), "exitgame");
    EXPECT_EQ(Common_Valuable::GetTipsTextByid(7), "7");
}

// Lives at file scope so that the reset callbacks can append to it without capturing anything.
std::vector<std::string> resetOrder;

// The hooks are registered with IOSLocalNotification first, yet it has to run last. Registration
// order therefore plays no part in the sequence.
TEST_F(SharedState, SceneHostsAreForgottenInTheirFixedOrder) {
    Common_Valuable::SetShareReset(ShareHost::IOSLocalNotification,
                                   [] { resetOrder.push_back("IOSLocalNotification"); });
    Common_Valuable::SetShareReset(ShareHost::Chat, [] { resetOrder.push_back("Chat"); });
    Common_Valuable::SetShareReset(ShareHost::MessageBox, [] { resetOrder.push_back("MessageBox"); });
    Common_Valuable::setNulltoALLShareGameObject();
    EXPECT_EQ(resetOrder, (std::vector<std::string>{"Chat", "MessageBox", "IOSLocalNotification"}));
}

// The clock is set in UTC and the game reads it eight hours ahead. The stamp counts the game's
// wall time as if it were UTC, so it lies 28800 seconds above the Unix time of the same moment.
TEST_F(SharedState, TimeStampsFollowTheGameClock) {
    DateTimeWithZoneHK::SetUtcClock(DateTime::FromParts(2024, 1, 1, 0, 0, 0));
    // The game clock reads 08:00 on 1 January 2024.
    EXPECT_EQ(Common_Valuable::GetTimeStamp(), 1704067200.0 + 8 * 3600);
    EXPECT_EQ(Common_Valuable::GetDateByGetTimeStamp(Common_Valuable::GetTimeStamp()), "2024-01-01 08:00:00");
    // This stamp counts down: it holds the seconds left until MaxDateTime, so a later moment gives
    // a smaller number. Converting back subtracts it from the same constant.
    double countDown = Common_Valuable::GetLastUpdateTimeStamp();
    EXPECT_EQ(countDown,
              (Common_Valuable::MaxDateTime - DateTime::FromParts(2024, 1, 1, 8, 0, 0)).TotalSeconds());
    EXPECT_EQ(Common_Valuable::GetDateByGetLastUpdateTimeStamp(countDown), "2024-01-01 08:00:00");

    // Half seconds round to the even neighbour.
    auto halfPast = DateTime{Common_Valuable::MaxDateTime.Ticks - 25'000'000};  // 2.5 s before
    EXPECT_EQ(Common_Valuable::GetLastUpdateTimeStamp_withdate(halfPast), 2.0);
    // A tick is 100 nanoseconds, so this is 1.5 s, which rounds up to 2, while the 2.5 s above
    // rounds down to 2. Plain truncation would give 1 here, and rounding halves up would give 3
    // there.
    auto oneAndHalf = DateTime{Common_Valuable::MaxDateTime.Ticks - 15'000'000};
    EXPECT_EQ(Common_Valuable::GetLastUpdateTimeStamp_withdate(oneAndHalf), 2.0);
}

TEST_F(SharedState, FixedValues) {
    EXPECT_EQ(Common_Valuable::gameversion, "1.040");
    EXPECT_EQ(Common_Valuable::MaxDateTime.ToString(), "2050-12-30 23:59:59");
    EXPECT_EQ(Common_Valuable::unlimitReplayKeyRequirement, std::vector<int>{0});
    EXPECT_EQ(Common_Valuable::M_ScreenStyle(), 0);
    const auto& numbers = Common_Valuable::string_number();
    // Fatal on purpose, because front() and back() on an empty vector are undefined.
    ASSERT_EQ(numbers.size(), 110u);
    EXPECT_EQ(numbers.front(), "0");
    EXPECT_EQ(numbers.back(), "109");
}

}  // namespace

namespace {

// For the number 1 the key with "_One" appended is tried first, then the plain key. Zero and 11
// use the plain wording, so only the exact value 1 counts as singular. Every XXXX in the text is
// replaced, which is why the diamonds line shows its number twice.
TEST(CommonValuableTexts, ANumberTakesTheSingularWordingForOneWhereTheTableHasIt) {
    static std::unordered_map<std::string, std::string> table{{"Keys", "You have XXXX keys"},
                                                              {"Keys_One", "You have XXXX key"},
                                                              {"Diamonds", "Pay XXXX (XXXX) diamonds"}};
    // This test has no fixture to clean up after it, so it saves the tables itself. Keep the
    // checks below non-fatal: an early return would skip the restore at the end.
    const TextTables shipped = Common_Valuable::textTables;
    Common_Valuable::textTables.keyTexts = [](Language) { return &table; };
    EXPECT_EQ(Common_Valuable::GetTextByKeyWithNumber("Keys", 1), "You have 1 key");
    EXPECT_EQ(Common_Valuable::GetTextByKeyWithNumber("Keys", 0), "You have 0 keys");
    EXPECT_EQ(Common_Valuable::GetTextByKeyWithNumber("Keys", 11), "You have 11 keys");
    EXPECT_EQ(Common_Valuable::GetTextByKeyWithNumber("Diamonds", 1), "Pay 1 (1) diamonds")
        << "no singular: the plain text";
    EXPECT_EQ(Common_Valuable::GetTextByKeyWithNumber("Missing", 1), "Missing");
    Common_Valuable::textTables = shipped;
}

}  // namespace
