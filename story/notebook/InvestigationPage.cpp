/*
 * Shows and hides the clue entries of one book page and keeps track of whether the page is
 * unlocked. Initiate collects the entries and has to run first, since lookups and resets walk that
 * list. A found clue reveals a single entry; an accepted victim reveals the opening entries, adds
 * their ids to the shared clue record and unlocks the page.
 */
#include "story/notebook/InvestigationPage.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "story/notebook/ClueItem.h"

void InvestigationPage::Initiate() {
    unlocked = false;
    allClueItems.clear();
    for (ClueItem* entry : gameObject()->GetComponentsInChildren<ClueItem>(true)) {
        allClueItems.emplace_back(entry);
        entry->gameObject()->SetActive(false);
    }
    // A victim recorded here shows the entries the page has; say so, it is an authoring slip.
    if (allClueItems.size() < kVictimEntries)
        engine::Log::warning("investigation page '" + gameObject()->name + "' has " +
                             std::to_string(allClueItems.size()) + " clue entries; a victim page needs " +
                             std::to_string(kVictimEntries));
}

ClueItem* InvestigationPage::FindEntry(int id) const {
    for (const auto& entry : allClueItems)
        if (entry && entry->clueID == id) return entry.get();
    return nullptr;
}

// Only makes the entry visible: `unlocked` and the clue record stay as they are, unlike in
// AddNewVictim.
InvestigationPage* InvestigationPage::DisplayNewClue(int id) {
    ClueItem* entry = FindEntry(id);
    if (!entry) return nullptr;
    entry->ShowClue();
    return this;
}

bool InvestigationPage::AddNewVictim(int id) {
    AltDebug::Debug::Log("ADD NEW VICTIM WITH ID : " + std::to_string(id));
    AltDebug::Debug::Log("CLUE ITEMS LENGTH : " + std::to_string(allClueItems.size()));
    // A page without the id answers false before anything is shown or recorded.
    if (!FindEntry(id)) return false;
    AltDebug::Debug::Log("FOUND MATCHED CLUE ID, unlock default first 10 items");
    // Capped by the entries there are: 12 entries give 10, 7 entries give 7.
    const std::size_t shown = std::min(kVictimEntries, allClueItems.size());
    for (std::size_t i = 0; i < shown; ++i) {
        ClueItem* entry = allClueItems[i].get();
        if (!entry) continue;
        entry->ShowClue();
        AddNewClueToList(entry->clueID);
    }
    unlocked = true;
    return true;
}

void InvestigationPage::AddNewClueToList(int clue_id) {
    // Held by reference, so the push_back below changes the shared record itself.
    auto& record = Common_Valuable::CurrentGameClueRecord();
    if (std::find(record.begin(), record.end(), clue_id) != record.end()) {
        AltDebug::Debug::Log("CLUE ID already exist in LIST");
        return;
    }
    record.push_back(clue_id);
}

// Keeps the collected entries, so the page can show clues again without another Initiate.
void InvestigationPage::ResetPage() {
    unlocked = false;
    for (const auto& entry : allClueItems)
        if (entry) entry->gameObject()->SetActive(false);
}

void InvestigationPage::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("allClueItems", allClueItems);
    r("unlocked", unlocked);
}
