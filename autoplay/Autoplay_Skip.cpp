// The driver's skip ticket: the HUD's skip button, then the confirmation's right button.
#include "autoplay/Autoplay.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "foundation/PlayerData.h"
#include "gameplay/GamePlay_Manager.h"
#include "gameplay/SkipConfirm_Panel.h"

// True means the skip panel came up and was answered, by its confirm or its close button; it does
// not by itself mean that a ticket was spent. False leaves the caller with no panel answered here.
bool Autoplay::SpendSkipTicket() {
    if (!skipInvestigation || skipSpent_) return false;
    GamePlay_Manager* host = GamePlay_Manager::Share();
    SkipConfirm_Panel* panel = host ? host->SkipPanel() : nullptr;
    if (!panel || !host->skipTicketButton || !host->skipTicketButton->gameObject()->activeInHierarchy())
        return false;
    // Set before the press, so a failed press or a panel that stays shut uses up the one try. A
    // button not yet shown returned earlier and keeps the try for a later call.
    skipSpent_ = true;
    if (!Press(host->skipTicketButton.get(), "the skip-ticket button")) return false;
    Frame();
    if (!panel->IsOpen()) return false;
    const PlayerData* account = PlayerData::Share();
    if (!account || account->Get_SkipTicket_Total() < 1) {
        out_ << "  [skip] no skip ticket: the investigation is searched\n";
        Press(panel->closeButton.get(), "the skip panel's close button");
        return true;
    }
    // The total is written before the confirm press, so it still counts the ticket about to be
    // offered.
    out_ << "  [skip] one of " << account->Get_SkipTicket_Total() << " skip tickets\n";
    Press(panel->rightButton.get(), "the skip panel's confirm button");
    Frame();
    WaitForServer();
    return true;
}
