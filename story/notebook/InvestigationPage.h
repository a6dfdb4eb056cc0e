#pragma once

#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

class ClueItem;

// One case of the investigation book: the clue entries of one victim. It is shown once its victim is
// recorded (its first ten entries) or one of its clues is found (that entry).
class InvestigationPage : public UGUI_Panel_UI_Control {
public:
    // The entries a recorded victim opens with.
    static constexpr std::size_t kVictimEntries = 10;

    // Every entry below the page, hidden ones too, in hierarchy order.
    std::vector<engine::Ref<ClueItem>> allClueItems;
    bool unlocked = false;

    bool UnlockStatus() const { return unlocked; }
    // Locks the page, collects its entries and hides them all: the page is derived again from the
    // clue record.
    void Initiate();
    // Shows the first entry with the id; this page when it has one, else none.
    InvestigationPage* DisplayNewClue(int id);
    // Accepts victim clue `id` when an entry has it: shows the opening entries, records their ids and
    // unlocks the page.
    bool AddNewVictim(int id);
    // Appends the id to the clue record unless it is there.
    static void AddNewClueToList(int clue_id);
    void ResetPage();

    void reflect(engine::Reflector& r) override;

private:
    ClueItem* FindEntry(int id) const;
};

ENGINE_REGISTER_COMPONENT(InvestigationPage);
