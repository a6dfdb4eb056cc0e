#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Button;
class Image;
}  // namespace engine
class InvestigationPage;

// The investigation book: its pages, the unlocked ones among them, the page on display and the two
// arrows that leaf through them. What it shows is derived from the clue record, which it keeps in
// step and saves at every unlock and victim.
class InvestigationManager : public engine::Behaviour {
public:
    // Every page below the book, hidden ones too, in hierarchy order.
    std::vector<engine::Ref<InvestigationPage>> allPages;
    // The unlocked pages, in allPages order.
    std::vector<engine::Ref<InvestigationPage>> visiblePages;
    // Position in visiblePages of the page on display, -1 for none.
    int activeIndex = -1;
    engine::Ref<engine::Button> btnPreviousPage, btnNextPage;
    engine::Ref<engine::Image> flipLeftArrow, flipRightArrow;

    // Rebuilds the book from the clue record.
    void IMInitiation();
    void ResetAllPagesAndClues();
    void RecordNewVictim(int clueID);
    void UnlockAndDisplayClueItem(int clue_id);
    void RebuildVisibleList();
    void FlipToPage(int newPageIndex);
    void NextButtonOnClick();
    void PreviousButtonOnClick();
    bool isInvestigationStarted() const { return !visiblePages.empty(); }

    void Awake() override;
    void reflect(engine::Reflector& r) override;

private:
    int VisiblePosition(const InvestigationPage* page) const;
    void RefreshArrows();
    void EnsureInitiated();
    // Flips to the page and writes the saved game.
    void ShowAndSave(const InvestigationPage* page);
};

ENGINE_REGISTER_COMPONENT(InvestigationManager);
