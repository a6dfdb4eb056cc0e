/*
 * Runs the investigation book: which pages are unlocked, which one is shown and which arrows can
 * be used. allPages holds each page found below the object, visiblePages the unlocked ones in the
 * same order, and activeIndex is a position in visiblePages, -1 for none. New victims and clues go
 * to the first page that accepts them, which is then shown and saved. Since activeIndex is a
 * position and not a page, an unlock must be followed by RebuildVisibleList.
 */
#include "story/notebook/InvestigationManager.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/ButtonBinding.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "story/notebook/InvestigationPage.h"

void InvestigationManager::Awake() {
    BindClick(btnPreviousPage, this, &InvestigationManager::PreviousButtonOnClick);
    BindClick(btnNextPage, this, &InvestigationManager::NextButtonOnClick);
}

void InvestigationManager::IMInitiation() {
    // Emptied first so that a second call does not list the pages twice. Inactive pages are
    // collected as well.
    allPages.clear();
    for (InvestigationPage* page : gameObject()->GetComponentsInChildren<InvestigationPage>(true))
        allPages.emplace_back(page);
    if (btnPreviousPage) flipLeftArrow = btnPreviousPage->gameObject()->GetComponent<engine::Image>();
    if (btnNextPage) flipRightArrow = btnNextPage->gameObject()->GetComponent<engine::Image>();
    for (const auto& page : allPages) {
        page->Initiate();
        page->gameObject()->SetActive(false);
    }
    visiblePages.clear();
    activeIndex = -1;
    // Replays the saved clues: the first page that accepts a clue is unlocked, and a clue that no
    // page accepts is passed over.
    for (const int clue : Common_Valuable::CurrentGameClueRecord())
        for (const auto& page : allPages)
            if (page->DisplayNewClue(clue)) {
                page->unlocked = true;
                break;
            }
    RebuildVisibleList();
    RefreshArrows();
}

// -1 for a page that is not unlocked; FlipToPage refuses that value with a warning.
int InvestigationManager::VisiblePosition(const InvestigationPage* page) const {
    for (std::size_t i = 0; i < visiblePages.size(); ++i)
        if (visiblePages[i].get() == page) return static_cast<int>(i);
    return -1;
}

// Remembers the shown page itself, because its position can shift. With A and C visible and C
// shown at 1, unlocking B between them moves C to 2. If nothing was shown, the first visible page
// is opened.
void InvestigationManager::RebuildVisibleList() {
    const bool showing = activeIndex >= 0 && activeIndex < static_cast<int>(visiblePages.size());
    const InvestigationPage* onDisplay =
        showing ? visiblePages[static_cast<std::size_t>(activeIndex)].get() : nullptr;
    visiblePages.clear();
    for (const auto& page : allPages)
        if (page && page->unlocked) visiblePages.push_back(page);
    if (onDisplay)
        activeIndex = VisiblePosition(onDisplay);
    else if (!visiblePages.empty())
        FlipToPage(0);
}

void InvestigationManager::FlipToPage(int newPageIndex) {
    if (newPageIndex < 0 || newPageIndex >= static_cast<int>(visiblePages.size())) {
        engine::Log::warning("investigation book: no visible page " + std::to_string(newPageIndex));
        return;
    }
    // The page already shown is not opened again, but the arrows are still refreshed, as the list
    // around it may have grown.
    if (newPageIndex != activeIndex) {
        if (activeIndex >= 0 && activeIndex < static_cast<int>(visiblePages.size()))
            visiblePages[static_cast<std::size_t>(activeIndex)]->gameObject()->SetActive(false);
        activeIndex = newPageIndex;
        visiblePages[static_cast<std::size_t>(activeIndex)]->Open();
    }
    RefreshArrows();
}

void InvestigationManager::RefreshArrows() {
    const bool left = activeIndex > 0;
    // The size is cast to int before 1 is taken off; for an empty list the unsigned size would
    // wrap. On the last of 3 pages, index 2, only the left arrow stays.
    const bool right = activeIndex >= 0 && activeIndex < static_cast<int>(visiblePages.size()) - 1;
    if (flipLeftArrow) flipLeftArrow->setEnabled(left);
    if (flipRightArrow) flipRightArrow->setEnabled(right);
    if (btnPreviousPage) btnPreviousPage->gameObject()->SetActive(left);
    if (btnNextPage) btnNextPage->gameObject()->SetActive(right);
}

void InvestigationManager::NextButtonOnClick() { FlipToPage(activeIndex + 1); }

void InvestigationManager::PreviousButtonOnClick() { FlipToPage(activeIndex - 1); }

// Saves last, so the caller must have recorded its change before; it saves even if the flip was
// refused.
void InvestigationManager::ShowAndSave(const InvestigationPage* page) {
    FlipToPage(VisiblePosition(page));
    Save_Load::Save();
}

void InvestigationManager::EnsureInitiated() {
    // A restored game resumes its story before the scene sets the notebook up: a clue found then
    // must find its page, not be lost.
    if (allPages.empty()) IMInitiation();
}

void InvestigationManager::RecordNewVictim(int clueID) {
    EnsureInitiated();
    for (const auto& page : allPages)
        if (page && page->AddNewVictim(clueID)) {
            // Must come before ShowAndSave, which looks the page up in visiblePages.
            RebuildVisibleList();
            ShowAndSave(page.get());
            return;
        }
}

void InvestigationManager::UnlockAndDisplayClueItem(int clue_id) {
    EnsureInitiated();
    for (const auto& page : allPages) {
        if (!page || !page->DisplayNewClue(clue_id)) continue;
        if (!page->unlocked) {
            page->unlocked = true;
            RebuildVisibleList();
        }
        // Added to the record before ShowAndSave, or the save would miss this clue.
        InvestigationPage::AddNewClueToList(clue_id);
        ShowAndSave(page.get());
        return;
    }
    engine::Log::warning("CANNOT FIND CLUE ID : " + std::to_string(clue_id));
}

// Keeps allPages, so later clues find their pages without a new initiation. It does not save by
// itself.
void InvestigationManager::ResetAllPagesAndClues() {
    for (const auto& page : allPages) {
        if (!page) continue;
        page->ResetPage();
        page->gameObject()->SetActive(false);
    }
    visiblePages.clear();
    activeIndex = -1;
    RefreshArrows();
}

void InvestigationManager::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("btnPreviousPage", btnPreviousPage);
    r("btnNextPage", btnNextPage);
    r("flipLeftArrow", flipLeftArrow);
    r("flipRightArrow", flipRightArrow);
}
