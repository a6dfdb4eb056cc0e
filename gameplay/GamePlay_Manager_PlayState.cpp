// The play-state texts the host owns: changed backgrounds, answered choices, scene music, the clue
// record of a fresh branch, and the rewrite of the chapter's scene state.
#include <algorithm>

#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Customer_XML_Process.h"
#include "foundation/Save_Load.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/ChapterSceneGroup.h"
#include "story/scene/GamePlayScene.h"

namespace {

// Entries joined by "%", each a branch key and the rest of the entry split at the first `separator`.
InsertionOrderedMap<std::string, std::string> ReadBranchEntries(std::string_view text, char separator) {
    // With '^', "1^A;5%2^B;3" gives key 1 with "A;5" and key 2 with "B;3". A repeated key keeps
    // the later text.
    InsertionOrderedMap<std::string, std::string> entries;
    std::size_t start = 0;
    // Empty text gives no entries and no warning. A trailing "%" leaves start equal to the size,
    // so one more, empty entry is read, reported and skipped.
    while (start <= text.size() && !text.empty()) {
        const auto end = std::min(text.find('%', start), text.size());
        const std::string_view entry = text.substr(start, end - start);
        const auto at = entry.find(separator);
        // A missing separator or an empty key is malformed, but an empty rest is accepted: "3^" is
        // key 3 with no text.
        if (at == std::string_view::npos || at == 0)
            engine::Log::warning("branch record entry '" + std::string(entry) + "' is malformed; skipped");
        else
            entries[std::string(entry.substr(0, at))] = std::string(entry.substr(at + 1));
        start = end + 1;
    }
    return entries;
}

std::string WriteBranchEntries(const InsertionOrderedMap<std::string, std::string>& entries, char separator) {
    // Entries the reader skipped are not in the map, so a read followed by this write drops them
    // from the record.
    std::string text;
    for (const auto& [key, rest] : entries) {
        if (!text.empty()) text += '%';
        text += key + separator + rest;
    }
    return text;
}

}  // namespace

std::string GamePlay_Manager::UpdateServerFavorability_data() {
    // Held by reference: the assignment near the end updates the shared record itself, and the
    // caller gets a copy to send. Branches with other end modes return the record unchanged.
    std::string& stored = Common_Valuable::AllChapFav();
    const EndMode mode = Common_Valuable::currentBranchData.endMode;
    if (mode != EndMode::FavorabilityOnly && mode != EndMode::Both) return stored;
    AltDebug::Debug::Log("Existing AllChapFav string is " + stored);
    auto entries = ReadBranchEntries(stored, '^');
    std::string pairs;
    for (const auto& [name, points] : Common_Valuable::CurrentChapFav()) {
        // Points A=5 and B=3 on branch 2 become "A;5_B;3", stored as "2^A;5_B;3". An earlier entry
        // for branch 2 is replaced, so finishing a branch again does not add a second one.
        if (!pairs.empty()) pairs += '_';
        pairs += name + ';' + std::to_string(points);
    }
    AltDebug::Debug::Log("CHAP STRING IS : " + pairs);
    const std::string key = std::to_string(Common_Valuable::choose_branch_id);
    AltDebug::Debug::Log(entries.contains(key) ? "CONTAINS" : "NOT CONTAINS");
    entries[key] = pairs;
    stored = WriteBranchEntries(entries, '^');
    AltDebug::Debug::Log("Updating Fav String: " + stored);
    return stored;
}

std::string GamePlay_Manager::UpdateServerWallet_data() {
    std::string& stored = Common_Valuable::FullWalletRecord();
    const EndMode mode = Common_Valuable::currentBranchData.endMode;
    if (mode == EndMode::WalletOnly || mode == EndMode::Both) {
        auto entries = ReadBranchEntries(stored, ';');
        // The key is the play state's current branch, not choose_branch_id as in the favorability
        // record. With "1;200%2;50" and 80 cash on branch 2, the record becomes "1;200%2;80".
        entries[std::to_string(Common_Valuable::ply_cur_GPState().current_branch_no)] =
            std::to_string(Common_Valuable::CurrentWalletCash());
        stored = WriteBranchEntries(entries, ';');
    }
    AltDebug::Debug::Log("RETURN WALL STRING : " + stored);
    return stored;
}

void GamePlay_Manager::UpdateSceneBackgroundDictionary(int sceneNum, int spriteID) {
    // A side story files its change under its own id. The change stays in the table only, because
    // SaveSceneBackgroundChanges returns early for side stories.
    const int key = Common_Valuable::ISsidestory ? Common_Valuable::choose_sidestoryid
                                                 : Common_Valuable::ply_cur_GPState().current_chapter_no;
    changed_background_sprite[key][sceneNum] = spriteID;
    SaveSceneBackgroundChanges();
}

void GamePlay_Manager::SaveSceneBackgroundChanges() {
    if (Common_Valuable::ISsidestory) return;
    Common_Valuable::UpdatedSceneBackground() =
        PlayStateStrings::SceneBackgroundString(changed_background_sprite);
    Save_Load::Save();
}

void GamePlay_Manager::LoadSceneBackgroundChanges() {
    // The whole table is replaced by the saved text, even when no chapter is built; only the
    // current chapter's entries are then applied to its scenes.
    changed_background_sprite =
        PlayStateStrings::ReadSceneBackgroundString(Common_Valuable::UpdatedSceneBackground());
    const auto chapter =
        changed_background_sprite.find(Common_Valuable::ply_cur_GPState().current_chapter_no);
    if (chapter == changed_background_sprite.end() || !current_chapter()) return;
    // Copied: each fetched picture reports back and rewrites the table while it is walked.
    const auto views = chapter->second;
    const auto& scenes = current_chapter()->Scenes;
    // Scene numbers are indexes into Scenes. An entry 2 with sprite 15 changes only Scenes[2], and
    // a number past the end of the list is ignored.
    for (std::size_t index = 0; index < scenes.size(); ++index) {
        const auto recorded = views.find(static_cast<int>(index));
        GamePlayScene* view = scenes[index].get();
        if (recorded == views.end() || !view) continue;
        if (view->BackGround)
            view->BackGround->sprite =
                Common_Resources::Get_BackGround_Sprite(static_cast<int>(index), recorded->second);
        view->Scale_Content(true);
    }
}

void GamePlay_Manager::UpdateSceneMusicDictionary(int musicID) {
    // Only the latest music number is kept, and this method does not write the save.
    Common_Valuable::UpdatedSceneMusic() = std::to_string(musicID);
}

// Answers are kept once each, in the order first given: 1, 2, 1 for a part is stored as 1, 2. The
// full text is rebuilt from the table each time.
void GamePlay_Manager::SaveChoicesSelectionRecord(int PartID, int AnsID) {
    auto& answers = choicesSelection[PartID];
    if (std::find(answers.begin(), answers.end(), AnsID) == answers.end()) answers.push_back(AnsID);
    Common_Valuable::ply_cur_GPState().choice_selection =
        PlayStateStrings::ChoiceSelectionString(choicesSelection);
}

void GamePlay_Manager::LoadChoicesSelectionRecord() {
    const std::string& text = Common_Valuable::ply_cur_GPState().choice_selection;
    // A table that already holds answers is left alone, so loading cannot overwrite choices made
    // since.
    if (text.empty() || !choicesSelection.empty()) return;
    choicesSelection = PlayStateStrings::ReadChoiceSelectionString(text);
}

// Starts the record over with the clues of earlier branches: choosing branch 3 keeps those fixed
// to 1 and 2, but not those of 3 itself.
void GamePlay_Manager::ReloadClueTableOnNewGame() {
    auto& record = Common_Valuable::CurrentGameClueRecord();
    record.clear();
    for (const auto& [clue, branch] : Customer_XML_Process::GetClueFixTable()) {
        // Only ids already kept count as duplicates; a repeat of an id that was passed over is
        // judged by its own branch.
        if (std::find(record.begin(), record.end(), clue) != record.end()) {
            AltDebug::Debug::Log("ERROR!! : ID duplicated in LIST");
            continue;
        }
        if (branch < Common_Valuable::choose_branch_id) record.push_back(clue);
    }
}

void GamePlay_Manager::SaveGameState() {
    // The chapter's saved scene state must not be rewritten from a side story.
    if (Common_Valuable::ISsidestory) return;
    if (ChapterSceneGroup* chapter = current_chapter())
        chapter->Save_playerScene_State();
    else
        engine::Log::warning("gameplay: no chapter is built; the scene state was not rewritten");
}
