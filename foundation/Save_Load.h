#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Game.h"
#include "foundation/LocalPlayerData.h"

// The save store: the current game, a backup, up to five milestones, one checkpoint and the local
// profile, each in a file of its own in the data folder. Every write replaces its file whole and
// atomically within the call; a write that fails returns false, logs the error and leaves the old
// file in place. The flush to disk runs behind the frame (WaitForDisk waits for it). Main thread only.
struct Save_Load {
    static constexpr std::string_view kSavedGames = "/savedGamesOB.gd";
    static constexpr std::string_view kBackup = "/savedGamesbackup.gd";
    static constexpr std::string_view kMileStone = "/savedMileStone.gd";
    static constexpr std::string_view kCheckpoint = "/savedCheckpoint.gd";
    static constexpr std::string_view kPrefs = "/savedPdOB.pd";
    // A second copy of the profile, read when the profile itself is damaged.
    static constexpr std::string_view kPrefsBackup = "/savedPdOBbackup.pd";
    static constexpr std::string_view kSavedGamesSlots = "/savedGames.gd";
    static constexpr std::string_view kOldPrefs = "/savedPd.pd";

    static constexpr int kMaxMileStones = 5;

    // Slot 0 is the current game once it was loaded or saved. The lists hold copies of games, so a
    // change to the running game reaches a list only when it is saved into it.
    static inline std::vector<Game> savedGame;
    static inline std::vector<Game> savedMileStone;
    static inline std::vector<Game> savedCheckpoint;

    // Puts Game::current into slot 0 and writes the main file (while a Hold lives, only once it goes).
    static bool Save();

    // A change made in several steps, each of which may save, reaches the main file whole: while a
    // hold lives, Save() only notes that the game changed; the last hold to go saves once.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    // Called after each write of the main file (tests watch what each write held).
    static inline std::function<void()> afterSave;
    // Told the first failed write after a good one, with what went wrong, so a person learns once
    // that the game is not being kept (each failure is logged all the same).
    static inline std::function<void(const std::string& error)> onWriteFailed;
    // Puts Game::current into slot `datano` (appending past the end) and writes "/savedGames.gd".
    static bool Save(int datano);
    // Writes the main list, unchanged, to the backup file.
    static bool SaveBackup();
    // Fills savedGame from the main file, else from the backup (then rewrites the main file), else
    // starts a new game and saves it. Never fails.
    static void Load();

    // 0 clears the milestones; 1 and up stores Game::current as that milestone (numbers above 5 count as 5).
    static bool SaveMileStone(int saveIndex);
    static void LoadMileStone();

    // reset: an empty checkpoint; otherwise Game::current becomes the checkpoint.
    static bool SaveCheckpoint(bool reset);
    // Leaves Game::current alone; on failure keeps the list as it was.
    static void LoadCheckpoint();

    static bool SavePrefs();
    // Reads the profile into LocalPlayerData::personalData, falling back to its backup copy (which
    // then rewrites the profile). False when neither can be read.
    static bool LoadPrefs_OB();

    static bool have_saved_data();
    static bool have_backupsave_data();
    static bool have_milestone_data();
    static bool have_checkpoint_data();
    static bool have_saved_obpd();
    static bool have_prefs_backup();
    static bool have_saved_pd();

    static std::filesystem::path PathOf(std::string_view file);

    // Returns once every file written so far is on disk; a put-away, pause or quit calls it.
    static void WaitForDisk();
    // Waits for the disk, then removes the empty files kept ready for the next saves (the next saves
    // make them again); before the data folder is emptied or removed.
    static void CloseFiles();
};
