// The chapter driver's looks at the collection in play: the hint memo and the favourability panel.
#include "autoplay/Autoplay.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/GamePlay_Manager.h"
#include "progression/FavPanel.h"
#include "progression/Season2TipsPanel.h"

namespace {

bool Usable(const engine::Button* button) {
    return button && button->gameObject()->activeInHierarchy() && button->IsInteractable();
}

}  // namespace

// Side stories are left out altogether. The memo is read when its button turns usable after being
// unusable on the previous visit, so a button that stays usable is not read again at each call.
void Autoplay::VisitCollection() {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    if (!host || Common_Valuable::ISsidestory) return;
    const bool tipsUp = Usable(host->Ads_GetTips_Button.get());
    if (tipsUp && !tipsUp_) ReadMemo(*host);
    // Stores the state seen before the memo was opened, whatever reading it did to the button. The
    // early return above leaves the old value in place.
    tipsUp_ = tipsUp;
    const int branch = Common_Valuable::choose_branch_id;
    // The insert reports true only for a branch not yet in the set, so favourability is tried once
    // per branch. The branch is recorded before the reading, so a panel that fails to open is not
    // tried again. Branch 0 is passed over.
    if (branch != 0 && favourabilityRead_.insert(branch).second) ReadFavourability(*host);
}

void Autoplay::ReadMemo(GamePlay_Manager& host) {
    auto* memo = dynamic_cast<Season2TipsPanel*>(host.TipsMemo_Panel.get());
    if (!memo) return;
    if (!Press(host.Ads_GetTips_Button.get(), "the tips button")) return;
    Frame();
    // Whether the memo opened is judged after a frame has run, not from the press itself.
    if (!memo->IsOpen()) {
        out_ << "  [memo] did not open\n";
        return;
    }
    out_ << "  [memo] " << memo->panelObjectList.size() << " groups\n";
    for (const auto& group : memo->panelObjectList) {
        if (!group) continue;
        // Each group's title button is pressed before its rows are read and again after, with a
        // frame after each press. The press results are not checked, so the rows' texts are
        // written even when a press fails.
        Press(group->TipsTitle_Button.get(), "the memo's group");
        Frame();
        out_ << "  [memo] " << (group->TipsTitle_Text ? group->TipsTitle_Text->text : std::string()) << ":";
        for (const auto& row : group->contents)
            if (row && row->tipscontent) out_ << " " << row->tipscontent->text;
        out_ << "\n";
        Press(group->TipsTitle_Button.get(), "the memo's group");
        Frame();
    }
    Press(memo->ExitButton.get(), "the memo's exit");
    Frame();
}

// The in-play menu's favourability button.
void Autoplay::ReadFavourability(GamePlay_Manager& host) {
    auto* fav = dynamic_cast<FavPanel*>(host.Fav_Panel.get());
    if (!fav) return;
    if (!Press(host.Fav_Button.get(), "favourability")) return;
    Frame();
    if (!fav->IsOpen()) {
        out_ << "  [favourability] did not open\n";
        return;
    }
    out_ << "  [favourability]";
    // Characters still marked unknown are skipped, so the line may hold nothing but its heading.
    for (const auto& cell : fav->FavUIObject)
        if (cell && !cell->unknownCharacter)
            out_ << " " << (cell->Name ? cell->Name->text : std::string()) << " "
                 << (cell->favNum ? cell->favNum->text : std::string());
    out_ << "\n";
    Press(fav->BackButton.get(), "the favourability panel's back");
    Frame();
}
