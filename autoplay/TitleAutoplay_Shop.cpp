// The title driver's visits of the card draw and the shop (`--menu draw,shop`).
#include "autoplay/ShopBuying.h"
#include "autoplay/TitleAutoplay.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "net/runner/ConnectionManager.h"
#include "progression/RewardPanel_V2.h"
#include "progression/Season2_ShopPanel.h"
#include "title/Title_Manager.h"

namespace {

bool Busy() {
    const ConnectionManager* runner = ConnectionManager::Share();
    return Common_Valuable::isconnecting || (runner && runner->busy());
}

// A null button is simply not usable, so callers can hand over a panel's button without testing it
// first.
bool Usable(const engine::Button* button) {
    return button && button->gameObject()->activeInHierarchy() && button->IsInteractable();
}

std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text : std::string(); }

// The Loading box is passed over: a wait for "a box or a card" would otherwise end while a request
// is still under way.
MessageBox* OpenBox() {
    MessageBox* box = MessageBox::Share();
    return box && box->IsOpen() && box->currentMessageType != MessageBoxType::Loading ? box : nullptr;
}

// Reads the total afresh at each call, and gives 0 when there is no player data.
int Keys() {
    const PlayerData* account = PlayerData::Share();
    return account ? account->Get_Key_Total() : 0;
}

}  // namespace

// Tests before each frame and once more after the last, so N frames give N + 1 tests. A condition
// true on entry passes no frame, and with frames at 0 there is exactly one test.
bool TitleAutoplay::WaitUntil(const std::function<bool()>& done, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        if (done()) return true;
        Frame();
    }
    return done();
}

void TitleAutoplay::VisitDraw(Title_Manager& title) {
    auto* draw = dynamic_cast<RewardPanel_V2*>(title.Reward_Panel.get());
    if (!draw) {
        out_ << "[draw] the title has no card draw\n";
        return;
    }
    Press(title.RouletteButton.get(), "the card draw");
    // The outcome is not looked at here: if the panel is not ready, the usable test in the loop
    // ends the visit instead.
    WaitUntil([draw] { return draw->IsOpen() && !Busy(); }, idleFrames);
    // The free draw when the day's first is still unused, then one draw for a video.
    for (int draws = 0; draws < 2; ++draws) {
        // Taken before the press, so that the line written after the reveal tells what this draw
        // was, whatever FirstDraw() answers by then.
        const bool free = draw->FirstDraw();
        out_ << "[draw] " << TextOf(draw->dailyDrawRemains)
             << "; the button offers: " << TextOf(draw->adButtonText) << "\n";
        if (!Usable(draw->adButton.get())) break;
        Press(draw->adButton.get(), TextOf(draw->adButtonText));
        // Either a box or a card that can be tapped ends the wait. The card also has to wait for
        // the requests to finish, the box does not. The limit is four times the usual one, as a
        // video may come first.
        const bool revealed = WaitUntil(
            [draw] { return OpenBox() || (Usable(draw->blockButton.get()) && !Busy()); }, idleFrames * 4);
        if (MessageBox* box = OpenBox()) {
            out_ << "[box] " << TextOf(box->MessageBox_Message) << "\n";
            // A box of type None is left to close by itself; the others get their middle button
            // pressed. Both ways end the draws, so a refused first draw is not followed by a
            // second.
            if (box->currentMessageType == MessageBoxType::None)
                WaitUntil([box] { return !box->IsOpen(); }, idleFrames);
            else
                Press(box->Middle_Button.get(), "OK");
            break;
        }
        if (!revealed) {
            out_ << "[draw] no card was shown\n";
            break;
        }
        out_ << "[draw] " << (free ? "free draw" : "video draw") << ": card " << draw->newRewardID << ", "
             << Common_Valuable::luckyDrawDailyRemains << " draws left\n";
        Press(draw->blockButton.get(), "the card");
        // The draw button has to be usable again before the next pass, which would otherwise stop
        // at its own test of that button.
        WaitUntil([draw] { return !Busy() && Usable(draw->adButton.get()); }, idleFrames);
    }
    Press(draw->backButton.get(), "back from the card draw");
    WaitUntil([] { return !Busy(); }, idleFrames);
}

// Shared by the pack and by the draw that opens by itself. The caller must have the panel open or
// opening, and presses back afterwards. Sixteen taps is the upper bound, so a reveal that never
// leaves continousMode cannot hold the run.
void TitleAutoplay::TapThroughCards(RewardPanel_V2& draw) {
    // One tap a card; the reveal ends with the last card's tap.
    for (int cards = 0; cards < 16; ++cards) {
        // A box satisfies this wait too, so the next test has to tell it from a card and leave
        // without tapping.
        if (!WaitUntil([&draw] { return Usable(draw.blockButton.get()) || OpenBox(); }, idleFrames)) {
            out_ << "[draw] no card was shown\n";
            break;
        }
        if (OpenBox()) break;
        // The cards are listed once, before the first tap: the whole continousReward list in
        // continousMode, otherwise the single newRewardID.
        if (cards == 0) {
            out_ << "[draw] cards";
            if (draw.continousMode)
                for (int card : draw.continousReward) out_ << " " << card;
            else
                out_ << " " << draw.newRewardID;
            out_ << "\n";
        }
        // Read before the press, because the tap may change the mode. With continousMode off from
        // the start, this makes exactly one tap; with it on, the tapping goes on until a card is
        // shown with the mode off.
        const bool last = !draw.continousMode;
        Press(draw.blockButton.get(), "the card");
        if (last) break;
    }
    WaitUntil([] { return !Busy(); }, idleFrames);
}

// Unlike the other visits this presses no menu button, since the panel is already coming up;
// without a card draw it returns silently.
void TitleAutoplay::WatchGrantedCards(Title_Manager& title) {
    auto* draw = dynamic_cast<RewardPanel_V2*>(title.Reward_Panel.get());
    if (!draw) return;
    out_ << "[draw] the card draw opened by itself\n";
    TapThroughCards(*draw);
    Press(draw->backButton.get(), "back from the card draw");
    WaitUntil([] { return !Busy(); }, idleFrames);
}

void TitleAutoplay::VisitPack(Title_Manager& title) {
    auto* draw = dynamic_cast<RewardPanel_V2*>(title.Reward_Panel.get());
    if (!draw) {
        out_ << "[draw] the title has no card draw\n";
        return;
    }
    Press(title.RouletteButton.get(), "the card draw");
    WaitUntil([draw] { return draw->IsOpen() && !Busy(); }, idleFrames);
    Press(draw->paidDrawV_Button.get(), "the five-card pack");
    // continousMode with no request running is the sign that the pack was granted; a box ends the
    // wait as well.
    WaitUntil([draw] { return OpenBox() || (draw->continousMode && !Busy()); }, idleFrames * 4);
    if (MessageBox* box = OpenBox()) {
        out_ << "[box] " << TextOf(box->MessageBox_Message) << "\n";
        Press(box->Middle_Button.get(), "OK");
    }
    // Runs after a box too: if no card follows, it waits idleFrames frames, writes that no card
    // was shown, and returns.
    TapThroughCards(*draw);
    Press(draw->backButton.get(), "back from the card draw");
    WaitUntil([] { return !Busy(); }, idleFrames);
}

void TitleAutoplay::VisitShop(Title_Manager& title) {
    auto* shop = dynamic_cast<Season2_ShopPanel*>(title.S2_ShopPanel.get());
    if (!shop) {
        out_ << "[shop] the title has no shop\n";
        return;
    }
    Press(title.ShopButton.get(), "the shop");
    // One purchase: the pack of ten.
    BuyKeysInShop(*shop, 10);
}

// Expects the shop to have been asked for already, and leaves it again by its exit button. The
// number of keys is a minimum to cover, not an exact pack size, and at most one pack is bought.
void TitleAutoplay::BuyKeysInShop(Season2_ShopPanel& shop, int keys) {
    WaitUntil([&shop] { return shop.IsOpen() && !Busy() && !shop.androidrequesting; }, idleFrames * 4);
    if (!shop.IsOpen()) {
        out_ << "[shop] the shop did not open\n";
        return;
    }
    // Drawn again: the prices the store has answered since the shop opened.
    Press(shop.LimitItemListButton.get(), "the limited tab");
    // One frame passes between a tab's press and reading its rows, so the panel can redraw them
    // first.
    Frame();
    out_ << "[shop] limited: " << ShopBuying::RowsText(shop) << "\n";
    Press(shop.KeyListButton.get(), "the key tab");
    Frame();
    out_ << "[shop] keys: " << ShopBuying::RowsText(shop) << "\n";
    if (const auto pack = ShopBuying::SmallestCovering(ShopBuying::KeyPacks(shop), keys)) {
        // The balance must be read before the press, as both the wait and the final line compare
        // against it.
        const int before = Keys();
        Press(pack->row->itembutton.get(), "buy " + ShopBuying::RowText(*pack->row));
        // A changed key count ends this wait. A refused purchase leaves the count as it was, so
        // the wait then runs its full length and the box below tells the reason.
        WaitUntil([before] { return Keys() != before && !Busy(); }, idleFrames);
        // The first wait can run out with a request still open; this one gives it more time before
        // the box and the balance are read.
        WaitUntil([] { return !Busy(); }, idleFrames);
        if (MessageBox* box = OpenBox()) {
            out_ << "[box] " << TextOf(box->MessageBox_Message) << "\n";
            Press(box->Middle_Button.get(), "OK");
        }
        // Printed after a refusal as well: a balance of 3 that did not move reads "3 -> 3", one
        // that rose by ten "3 -> 13".
        out_ << "[shop] keys " << before << " -> " << Keys() << "\n";
    } else {
        out_ << "[shop] no pack holds " << keys << " keys\n";
    }
    Press(shop.ExitButton.get(), "back from the shop");
    Frame();
}
