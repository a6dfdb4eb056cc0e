/*
 * Runs the notebook as a frame around three tabs: profile, map and investigation book.
 * NotebookInitiation prepares map and book from the play state; after that activePanelIndex
 * remembers the chosen tab, and the tab changes go through ShowTabs. Opening hides the HUD and
 * registers the panel as the host's current UI; closing undoes both, except that the HUD stays
 * away while a dialogue is showing. A message can be laid over the tabs and is dismissed by
 * clicking it.
 */
#include "story/notebook/NoteBookPanel.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/ButtonBinding.h"
#include "foundation/Common_Valuable.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "story/StoryHost.h"
#include "story/notebook/InvestigationManager.h"
#include "story/notebook/NewMap_Panel.h"

namespace {

template <class Part>
void EnableAll(const engine::GameObject& root, bool on, bool includeHidden) {
    for (Part* part : root.GetComponentsInChildren<Part>(includeHidden)) part->setEnabled(on);
}

// Switches the drawing and clicking components, not the objects, so the active state of each
// object survives.
void SwitchParts(const engine::GameObject& root, bool on, bool includeHidden) {
    EnableAll<engine::Image>(root, on, includeHidden);
    EnableAll<engine::RawImage>(root, on, includeHidden);
    EnableAll<engine::Text>(root, on, includeHidden);
    EnableAll<engine::Button>(root, on, includeHidden);
}

void Hide(const engine::Ref<engine::GameObject>& part) {
    if (part && part->activeSelf()) part->SetActive(false);
}

// The dialogue box is on screen: the HUD stays hidden under it.
bool DialogueShowing() {
    // A missing chat or box counts as no dialogue.
    const Chat* chat = Chat::Share();
    const Chat_UI* box = chat ? chat->chat_ui.get() : nullptr;
    return box && (box->showing || box->IsOpen());
}

}  // namespace

void NoteBookPanel::Init() {
    BindClick(profileButton, this, &NoteBookPanel::DirectCallProfilePanel);
    BindClick(mapButton, this, &NoteBookPanel::DirectCallMapPanel);
    BindClick(investigationButton, this, &NoteBookPanel::DirectCallInvestigationPanel);
    // The blocker is itself a button: clicking the message closes it.
    BindClick(messageBlocker, this, &NoteBookPanel::CloseMessageBlocker);
    BindClick(exitButton, this, &NoteBookPanel::FinishButton_OnClick);
}

void NoteBookPanel::NotebookInitiation() {
    gameObject()->SetActive(false);
    if (map) map->MapInitiation();
    // Has to run before StartInvestigationTagButton, which asks the book whether it has visible
    // pages.
    if (im) im->IMInitiation();
    StartInvestigationTagButton();
    UpdateWalletCashAmount();
    // Picks the first tab without opening the notebook.
    activePanelIndex = ProfileTab;
    ShowActivePanel();
}

// Comes back on the tab chosen last, since closing leaves activePanelIndex alone.
void NoteBookPanel::OpenNotebook() {
    if (StoryHost* host = StoryHost::Get()) host->EnableSystemUIShow(false);
    if (background) background->SetActive(true);
    ShowActivePanel();
    Open();
}

void NoteBookPanel::Show() {
    UpdateWalletCashAmount();
    if (StoryHost* host = StoryHost::Get()) host->SetCurrentUI(this);
}

void NoteBookPanel::FinishButton_OnClick() {
    Hide(profilePanel);
    // Wrapped in a Ref only to fit Hide, which skips an object that is already inactive.
    if (im) Hide(engine::Ref<engine::GameObject>(im->gameObject()));
    Hide(background);
    CloseMessageBlocker();
    Close();
    StoryHost* host = StoryHost::Get();
    if (!host) return;
    host->SetCurrentUI(nullptr);
    // Checked last, when the notebook is already closed: a notebook opened during a dialogue must
    // not bring the HUD back under the box.
    if (!DialogueShowing()) host->EnableSystemUIShow(true);
}

void NoteBookPanel::Reveal(engine::GameObject* part) {
    if (!part) return;
    // Activated first, because the search in SwitchParts leaves out hidden objects here.
    part->SetActive(true);
    // Turns components back on that TurnOffUGUI may have disabled; activating the object alone
    // would leave them off.
    if (IsOpen()) SwitchParts(*part, true, false);
}

// Sets all three tabs on each call, so showing one also hides the other two. The map is a panel
// and goes through Open and Close; the profile and the book are switched as plain objects.
void NoteBookPanel::ShowTabs(bool profile, bool mapTab, bool book) {
    if (profile)
        Reveal(profilePanel.get());
    else
        Hide(profilePanel);
    if (map) {
        if (mapTab) {
            map->Open();
        } else {
            map->Close();
            // Deactivated in addition to Close, so the map's object is inactive whatever Close
            // does with it.
            map->gameObject()->SetActive(false);
        }
    }
    if (im) {
        if (book)
            Reveal(im->gameObject());
        else
            im->gameObject()->SetActive(false);
    }
}

void NoteBookPanel::ShowActivePanel() {
    switch (activePanelIndex) {
        case ProfileTab: ShowProfilePanel(); break;
        case MapTab: ShowMapPanel(); break;
        case InvestigationTab: ShowInvestigationPanel(); break;
        // An index that matches no tab hides all three.
        default: ShowTabs(false, false, false);
    }
}

void NoteBookPanel::ShowProfilePanel() { ShowTabs(true, false, false); }
void NoteBookPanel::ShowMapPanel() { ShowTabs(false, true, false); }
void NoteBookPanel::ShowInvestigationPanel() { ShowTabs(false, false, true); }

// The DirectCall methods store the tab before showing it; the Show...Panel methods change only
// what is visible, and the next ShowActivePanel would return to the stored tab.
void NoteBookPanel::DirectCallProfilePanel() {
    activePanelIndex = ProfileTab;
    ShowProfilePanel();
}
void NoteBookPanel::DirectCallMapPanel() {
    activePanelIndex = MapTab;
    ShowMapPanel();
}
void NoteBookPanel::DirectCallInvestigationPanel() {
    activePanelIndex = InvestigationTab;
    ShowInvestigationPanel();
}

// True means that the id was not in the record at the time of the call, not that a page has
// displayed it. A known id returns false and leaves the book untouched.
bool NoteBookPanel::UnlockNewClue(int newClueID) {
    AltDebug::Debug::Log("UNLOCK NEW CLUE : " + std::to_string(newClueID));
    const auto& record = Common_Valuable::CurrentGameClueRecord();
    if (std::find(record.begin(), record.end(), newClueID) != record.end()) return false;
    AltDebug::Debug::Log("CLUE NOT UNLOCKED YET");
    if (im) im->UnlockAndDisplayClueItem(newClueID);
    return true;
}

void NoteBookPanel::StartInvestigationTagButton() {
    // Without a book, or with a book that has no unlocked page, both the button and the tag are
    // hidden.
    const bool started = im && im->isInvestigationStarted();
    if (investigationButton) investigationButton->gameObject()->SetActive(started);
    if (tagClues) tagClues->SetActive(started);
}

void NoteBookPanel::UpdateWalletCashAmount() {
    if (coinText) coinText->text = std::to_string(Common_Valuable::CurrentWalletCash());
}

void NoteBookPanel::OpenMessageBlocker(std::string_view msg) {
    // The text is set before the blocker is revealed, so an earlier message does not show.
    if (blockText) blockText->text = std::string(msg);
    if (messageBlocker) Reveal(messageBlocker->gameObject());
}

void NoteBookPanel::CloseMessageBlocker() {
    if (messageBlocker) messageBlocker->gameObject()->SetActive(false);
}

// The book's object stays active while its images, texts and buttons go off, those in hidden pages
// included. Reveal is the way back for the parts on active objects.
void NoteBookPanel::TurnOffUGUI() {
    if (im) SwitchParts(*im->gameObject(), false, true);
}

void NoteBookPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("background", background);
    r("profilePanel", profilePanel);
    r("map", map);
    r("im", im);
    r("tagClues", tagClues);
    r("profileButton", profileButton);
    r("mapButton", mapButton);
    r("investigationButton", investigationButton);
    r("exitButton", exitButton);
    r("messageBlocker", messageBlocker);
    r("blockText", blockText);
    r("coinText", coinText);
    r("activePanelIndex", activePanelIndex);
}
