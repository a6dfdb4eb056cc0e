/*
 * Unlocks victims and clues in the notebook and changes places on its map, as trigger contents
 * ask. Both runners parse the text before they fetch the notebook through the gameplay host:
 * malformed text returns false, while a missing notebook returns true so a trigger list goes on.
 * Victims and clues share one number range split at kLastVictim. A single victim also updates the
 * profile and saves the preferences, whereas a map change stores the whole map as text in shared
 * state and saves the game.
 */
#include "story/kinds/NotebookKinds.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/LocalPlayerData.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/Save_Load.h"
#include "story/StoryHost.h"
#include "story/StoryTriggerType.h"
#include "story/kinds/KindContent.h"
#include "story/notebook/InvestigationManager.h"
#include "story/notebook/NewMap_Location.h"
#include "story/notebook/NewMap_Panel.h"
#include "story/notebook/NoteBookPanel.h"

namespace {

using Kind = StoryTriggerType;

// Numbers up to this are victims; above it, clues.
constexpr int kLastVictim = 100;

// Only logs; the caller still has to return false itself.
void Malformed(std::string_view kindName, std::string_view content, std::string_view why) {
    engine::Log::warning(std::string(kindName) + ": content '" + std::string(content) + "' " +
                         std::string(why) + "; the trigger ends here");
}

// A missing host and a host without a notebook are treated alike: logged, with null returned.
NoteBookPanel* Notebook(std::string_view kindName) {
    StoryHost* host = StoryHost::Get();
    NoteBookPanel* notebook = host ? host->Notebook() : nullptr;
    if (!notebook) engine::Log::warning(std::string(kindName) + ": no notebook in the scene; skipped");
    return notebook;
}

// Does nothing without a message box, since the pop-up is only a notice and the notebook was
// changed before it. Setup comes first so that the box has its type when it shows.
void ShowPopUp(int type) {
    StoryHost* host = StoryHost::Get();
    AchieveMessageBox* popUp = host ? host->AchieveMessage() : nullptr;
    if (!popUp) return;
    popUp->Setup(type);
    popUp->MessageBox_Show();
}

void RecordVictim(NoteBookPanel& notebook, int victim, int victimClue) {
    if (auto& profile = LocalPlayerData::personalData) {
        // Keeps the highest victim reached: with 3 stored, running victim 2 again leaves 3.
        profile->player.victimNumber = std::max(profile->player.victimNumber, victim);
        Save_Load::SavePrefs();
    } else {
        engine::Log::warning("AddNewInvestigationClue: no profile; the victim number is not kept");
    }
    // Outside the profile check on purpose of order: the notebook gets its victim even when no
    // profile could keep the number.
    if (notebook.im) notebook.im->RecordNewVictim(victimClue);
    notebook.StartInvestigationTagButton();
    ShowPopUp(AchieveMessageBox::kNewVictim);
}

// The book's tab comes with the first page a clue opens, as it does for a victim, so the player can
// always get back to the book.
void CluesFound(NoteBookPanel& notebook) {
    notebook.StartInvestigationTagButton();
    ShowPopUp(AchieveMessageBox::kNewClues);
}

}  // namespace

std::span<const KindEntry> NotebookKinds::Kinds() {
    static constexpr KindEntry kinds[] = {
        {Kind::AddNewInvestigationClue,
         [](const KindCall& call) { return AddNewInvestigationClue(call.content); }},
        {Kind::MapPanelSceneStateChange,
         [](const KindCall& call) { return MapPanelSceneStateChange(call.content); }},
    };
    return kinds;
}

bool NotebookKinds::AddNewInvestigationClue(std::string_view content) {
    constexpr std::string_view kName = "AddNewInvestigationClue";
    std::vector<int> numbers;
    for (const std::string_view text : textfields::Split(content, ';')) {
        // Every field is parsed before the notebook is touched, so "101;x" unlocks nothing.
        const auto number = textfields::ReadDecimal(text);
        if (!number) {
            Malformed(kName, content, "holds '" + std::string(text) + "', which is not a number");
            return false;
        }
        numbers.push_back(*number);
    }
    NoteBookPanel* notebook = Notebook(kName);
    if (!notebook) return true;

    // Tested before the victim branch, which would otherwise take -1 as a victim because it is
    // below kLastVictim. Inside a longer list, -1 resets nothing and is only logged.
    if (numbers.size() == 1 && numbers[0] == -1) {
        AltDebug::Debug::Log("RESET NOTEBOOK FOR TESTING");
        Common_Valuable::CurrentGameClueRecord().clear();
        if (notebook->im) notebook->im->ResetAllPagesAndClues();
        notebook->StartInvestigationTagButton();
        notebook->ActivePanelIndex(NoteBookPanel::ProfileTab);
        notebook->OpenNotebook();
        return true;
    }
    if (numbers.size() == 1) {
        // The tab is switched for a victim and a clue alike, even when UnlockNewClue then returns
        // false and no pop-up follows.
        notebook->ActivePanelIndex(NoteBookPanel::InvestigationTab);
        if (numbers[0] > kLastVictim) {
            if (notebook->UnlockNewClue(numbers[0])) CluesFound(*notebook);
        } else {
            // A victim's clue number is the victim times 100 plus 1, so victim 3 gives 301. The
            // product is worked out in long long to avoid int overflow; since victims end at 100,
            // only a very negative number can fail the range check.
            const auto victimClue =
                KindContent::InRange(kName, content, static_cast<long long>(numbers[0]) * 100 + 1);
            if (!victimClue) return false;
            RecordVictim(*notebook, numbers[0], *victimClue);
        }
        return true;
    }
    // Gathers the results so that a list shows one pop-up at most. Victim numbers in a list are
    // logged and passed over: "5;101;102" still tries both clues.
    bool anyNew = false;
    for (const int number : numbers) {
        if (number > kLastVictim)
            anyNew = notebook->UnlockNewClue(number) || anyNew;
        else
            AltDebug::Debug::Log("ERROR : Cannot unlock more than 1 victim in a single trigger");
    }
    if (anyNew) CluesFound(*notebook);
    return true;
}

bool NotebookKinds::MapPanelSceneStateChange(std::string_view content) {
    constexpr std::string_view kName = "MapPanelSceneStateChange";
    const auto fields = textfields::Split(content, '$');
    // "4$0$12" is place 4, mode 0 and list "12"; all three fields must be there even for mode 1,
    // which does not use the list.
    if (fields.size() != 3) {
        Malformed(kName, content, "is not index$mode$list");
        return false;
    }
    const auto index = textfields::ReadDecimal(fields[0]);
    const auto mode = textfields::ReadDecimal(fields[1]);
    if (!index || !mode) {
        Malformed(kName, content, "has an index or mode that is not a number");
        return false;
    }
    // The list is kept inside the saved map text, whose separators it must not hold.
    const std::string_view list = fields[2];
    if (list.find_first_of("#_") != std::string_view::npos) {
        Malformed(kName, content, "has a list holding '#' or '_', which the saved map text cannot keep");
        return false;
    }
    NoteBookPanel* notebook = Notebook(kName);
    if (!notebook) return true;
    // A notebook without a map ends the same way as an unknown index, so `map` is known to exist
    // once `place` does.
    NewMap_Location* place = notebook->map ? notebook->map->Location(*index) : nullptr;
    if (!place) {
        Malformed(kName, content, "names no place of the notebook map");
        return false;
    }
    // Mode 1 only withdraws the permission. Mode 0 grants it, hands the place its list and brings
    // the map tab forward. Another number changes no place but still reaches the save below.
    if (*mode == 1) {
        place->Permission(false);
    } else if (*mode == 0) {
        place->Permission(true);
        place->TriggerOnClick(std::string(list));
        notebook->ActivePanelIndex(NoteBookPanel::MapTab);
        if (StoryHost* host = StoryHost::Get()) host->NotebookDirectButtonFlashStart(-1);
    }
    // A reference into the shared state, so the assignment updates what the game holds. It must
    // come after the place has changed and before Save, or the save would carry the old map.
    std::string& saved = Common_Valuable::UpdatedSceneMapState();
    saved = notebook->map->SaveMapState();
    AltDebug::Debug::Log("SAVING MAP STATE : " + saved);
    Save_Load::Save();
    return true;
}
