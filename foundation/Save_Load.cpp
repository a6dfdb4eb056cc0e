/*
 * Keeps games, milestones, the checkpoint and the profile on disk as encoded records. A save
 * copies Game::current into a list in memory, and WriteRecord encodes that list and passes it to
 * the atomic writer with the shared flusher. Loads come back through ReadRecord, which turns
 * missing and damaged files alike into no value. Bytes that could not be written stay in memory
 * and are tried again whenever another record is saved.
 */
#include "foundation/Save_Load.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/Application.h"
#include "foundation/AltDebug.h"
#include "foundation/AtomicFile.h"
#include "foundation/SaveArchive.h"

using AltDebug::Debug;

namespace {

// One for the process: at exit it flushes what is still queued.
DiskFlusher& Disk() {
    static DiskFlusher flusher;
    return flusher;
}

// A queued flush can fail after its write has already returned true, so such failures are
// collected and logged later, at the next save, wait or close.
void ReportFlushFailures() {
    for (const auto& failure : Disk().TakeFailures()) Debug::LogError("Save not flushed to disk: " + failure);
}

// Files whose last write failed, with what it should have written: tried again at the next save,
// the last good file standing till then.
std::map<std::string, std::vector<std::uint8_t>, std::less<>>& Unwritten() {
    static std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;
    return files;
}

// A failure already told since the last good write.
bool failureTold = false;

// Every failure is logged, but onWriteFailed hears only the first of a run. A good write of
// whichever file ends the run and lets the next failure be told again.
bool WriteBytes(std::string_view file, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    if (AtomicFile::Write(Save_Load::PathOf(file), bytes, &error, &Disk())) {
        failureTold = false;
        return true;
    }
    Debug::LogError("Save failed: " + error + "; kept for the next save");
    if (!failureTold && Save_Load::onWriteFailed) Save_Load::onWriteFailed(error);
    failureTold = true;
    return false;
}

template <class T>
bool WriteRecord(std::string_view file, const T& value) {
    ReportFlushFailures();
    auto& unwritten = Unwritten();
    // Leftovers of other files go first. The file being saved now is skipped, as newer content is
    // about to replace it. erase returns the following entry, which keeps the loop valid while
    // entries go.
    for (auto other = unwritten.begin(); other != unwritten.end();)
        other = other->first != file && WriteBytes(other->first, other->second) ? unwritten.erase(other)
                                                                                : std::next(other);
    auto bytes = save_archive::Encode(value);
    if (WriteBytes(file, bytes)) {
        // The kept bytes are now older than the file. Left in the map, they would overwrite it at
        // the next save of another file.
        if (auto kept = unwritten.find(file); kept != unwritten.end()) unwritten.erase(kept);
        return true;
    }
    // WriteBytes only read the bytes, so they are still whole here. One version is kept per file,
    // the latest.
    unwritten.insert_or_assign(std::string(file), std::move(bytes));
    return false;
}

// A missing file gives none without a log line, so a first start stays quiet; a file that exists
// but cannot be read or decoded is logged.
template <class T>
std::optional<T> ReadRecord(std::string_view file) {
    auto path = Save_Load::PathOf(file);
    auto bytes = AtomicFile::Read(path);
    if (!bytes) {
        if (std::filesystem::exists(path)) Debug::LogError("Cannot read save file " + path.string());
        return std::nullopt;
    }
    std::string error;
    auto value = save_archive::Decode<T>(*bytes, &error);
    if (!value) Debug::LogError("Damaged save file " + path.string() + ": " + error);
    return value;
}

// A game list of the main or backup file; a list without a game is as good as none.
std::optional<std::vector<Game>> ReadGameList(std::string_view file) {
    auto games = ReadRecord<std::vector<Game>>(file);
    // Load takes front() of the backup list and relies on this check for there being one.
    if (games && games->empty()) {
        Debug::LogError("Save file " + Save_Load::PathOf(file).string() + " holds no game");
        return std::nullopt;
    }
    return games;
}

// Asked before PutIntoSlot, which dereferences Game::current unchecked.
bool HaveCurrent(std::string_view what) {
    if (Game::current) return true;
    Debug::LogError(std::string(what) + ": no current game to save");
    return false;
}

// Stores a copy, so later play does not change the list. A slot past the end appends without
// padding: slot 5 in a list of two games lands at index 2.
void PutIntoSlot(std::vector<Game>& list, std::size_t slot) {
    if (slot < list.size()) {
        list[slot] = *Game::current;
    } else {
        list.push_back(*Game::current);
    }
}

// The number of live Hold objects, and whether a Save() was asked for while there were some.
int holds = 0;
bool heldSave = false;

}  // namespace

Save_Load::Hold::Hold() { ++holds; }

// Only the last Hold to go saves, and once: three Save() calls under two nested holds end in a
// single write. The count is 0 by then, so Save() goes through.
Save_Load::Hold::~Hold() {
    if (--holds > 0 || !heldSave) return;
    heldSave = false;
    Save();
}

// The name is appended to the folder's text, not joined as a path part, so a separator between
// them has to be in one of the two already.
std::filesystem::path Save_Load::PathOf(std::string_view file) {
    return std::filesystem::path(engine::Application::persistentDataPath().string() + std::string(file));
}

bool Save_Load::Save() {
    // True here means postponed, not written; the caller does not learn how the later write went.
    // Saves of slots, backup, milestones, checkpoint and profile ignore holds.
    if (holds > 0) {
        heldSave = true;
        return true;
    }
    Debug::Log("SAVE GAME NOW");
    if (!HaveCurrent("Save")) return false;
    PutIntoSlot(savedGame, 0);
    const bool written = WriteRecord(kSavedGames, savedGame);
    // Runs after a failed write as well; only the return value tells the outcome.
    if (afterSave) afterSave();
    return written;
}

// Changes the same savedGame list that Save() uses but writes it to the slots file. Negative
// numbers are refused before the cast, which would turn -1 into a huge index.
bool Save_Load::Save(int datano) {
    if (datano < 0 || !HaveCurrent("Save")) return false;
    PutIntoSlot(savedGame, static_cast<std::size_t>(datano));
    Debug::Log("SaveGame no:" + std::to_string(datano));
    return WriteRecord(kSavedGamesSlots, savedGame);
}

// Writes the list as it stands: Game::current is not copied in, so progress since the last save is
// left out.
bool Save_Load::SaveBackup() {
    Debug::Log("SaveBackupGame");
    return WriteRecord(kBackup, savedGame);
}

// Tries the main file, then the backup, then starts a new game. Reading the main file leaves
// Game::current alone; the other two ways set it.
void Save_Load::Load() {
    if (auto games = ReadGameList(kSavedGames)) {
        savedGame = std::move(*games);
        return;
    }
    if (auto games = ReadGameList(kBackup)) {
        Debug::LogWarning("Main save unreadable: restored from the backup");
        savedGame = std::move(*games);
        // Has to come before Save(), which copies Game::current over slot 0 and would otherwise
        // replace the restored game.
        Game::current = savedGame.front();
        Save();
        return;
    }
    Game::current.emplace();
    // With the list empty, Save() appends the new game as slot 0. Under a hold that waits, and the
    // list stays empty until the last hold goes.
    savedGame.clear();
    Save();
}

// Milestones count from 1 and sit at index number - 1; 0 empties the list and writes it empty.
bool Save_Load::SaveMileStone(int saveIndex) {
    int slot = 0;
    if (saveIndex < 0) {
        Debug::LogError("Milestone number below 0: " + std::to_string(saveIndex));
        return false;
    }
    if (saveIndex == 0) {
        Debug::Log("Reset MS but do nothing");
        savedMileStone.clear();
    } else {
        if (!HaveCurrent("SaveMileStone")) return false;
        // Brings in the file's milestones first, since the whole list is written back and would
        // otherwise drop those not in memory.
        LoadMileStone();
        slot = std::min(saveIndex, kMaxMileStones);
        // Numbers above kMaxMileStones share the last slot. With two stored, number 5 (if within
        // the maximum) is appended as the third; with three stored, number 2 replaces index 1.
        if (static_cast<int>(savedMileStone.size()) < slot) {
            savedMileStone.push_back(*Game::current);
            Debug::Log("Adding milestone. Count = " + std::to_string(savedMileStone.size()));
        } else {
            savedMileStone[static_cast<std::size_t>(slot - 1)] = *Game::current;
            Debug::Log("Replacing milestone index: " + std::to_string(slot - 1));
        }
    }
    Debug::Log("Saving MileStone :" + std::to_string(slot));
    return WriteRecord(kMileStone, savedMileStone);
}

void Save_Load::LoadMileStone() {
    // Without a file the list in memory stays as it is.
    if (!have_milestone_data()) return;
    auto games = ReadRecord<std::vector<Game>>(kMileStone);
    // A damaged milestone file counts as no milestones; the next milestone replaces it.
    savedMileStone = games ? std::move(*games) : std::vector<Game>{};
}

bool Save_Load::SaveCheckpoint(bool reset) {
    if (reset) {
        savedCheckpoint.clear();
    } else {
        if (!HaveCurrent("SaveCheckpoint")) return false;
        PutIntoSlot(savedCheckpoint, 0);
    }
    return WriteRecord(kCheckpoint, savedCheckpoint);
}

void Save_Load::LoadCheckpoint() {
    Debug::Log("LOAD CHECK POINT SAVE");
    // An empty list is valid here, as a reset writes one, so ReadGameList would be too strict. On
    // failure the list in memory is kept.
    auto games = ReadRecord<std::vector<Game>>(kCheckpoint);
    if (!games) {
        Debug::Log("Failed to load checkpoint save");
        return;
    }
    savedCheckpoint = std::move(*games);
}

bool Save_Load::SavePrefs() {
    Debug::Log("Saving Prefs");
    if (!LocalPlayerData::personalData) {
        Debug::LogError("SavePrefs: no profile to save");
        return false;
    }
    // Held in a variable so that the backup copy is written even when the main one fails; true
    // needs both.
    bool saved = WriteRecord(kPrefs, *LocalPlayerData::personalData);
    return WriteRecord(kPrefsBackup, *LocalPlayerData::personalData) && saved;
}

bool Save_Load::LoadPrefs_OB() {
    if (have_saved_obpd()) {
        if (auto profile = ReadRecord<LocalPlayerData>(kPrefs)) {
            LocalPlayerData::personalData = std::move(*profile);
            return true;
        }
    }
    if (have_prefs_backup()) {
        if (auto profile = ReadRecord<LocalPlayerData>(kPrefsBackup)) {
            engine::Log::warning("Profile unreadable: restored from its backup copy");
            LocalPlayerData::personalData = std::move(*profile);
            // Puts a good main file back. The result is not checked, as the profile is already
            // loaded in memory.
            SavePrefs();
            return true;
        }
    }
    return false;
}

void Save_Load::WaitForDisk() {
    // Waiting comes first, so that failures from the queued flushes are in the report.
    Disk().Wait();
    ReportFlushFailures();
}

void Save_Load::CloseFiles() {
    // Entries are keyed by file name, and PathOf adds the folder only at the write, so a leftover
    // would land in whichever folder is current then.
    Unwritten().clear();  // they belong to the folder that goes
    Disk().DropSpares();
    ReportFlushFailures();
}

// These checks ask only whether the file exists; a damaged one answers true, and the damage shows
// when it is read.
bool Save_Load::have_saved_data() { return std::filesystem::exists(PathOf(kSavedGames)); }
bool Save_Load::have_backupsave_data() { return std::filesystem::exists(PathOf(kBackup)); }
bool Save_Load::have_milestone_data() { return std::filesystem::exists(PathOf(kMileStone)); }
bool Save_Load::have_checkpoint_data() { return std::filesystem::exists(PathOf(kCheckpoint)); }
bool Save_Load::have_saved_obpd() { return std::filesystem::exists(PathOf(kPrefs)); }
bool Save_Load::have_prefs_backup() { return std::filesystem::exists(PathOf(kPrefsBackup)); }
bool Save_Load::have_saved_pd() { return std::filesystem::exists(PathOf(kOldPrefs)); }
