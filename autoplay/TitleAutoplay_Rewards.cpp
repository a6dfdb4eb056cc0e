// The main menu's reward panels as the title driver visits them.
#include "autoplay/TitleAutoplay.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "net/runner/ConnectionManager.h"
#include "progression/SevenDays_Panel.h"
#include "title/Title_Manager.h"

namespace {

// Null when no box is open and also while the Loading box shows, so the waits below end only on a
// box with something to tell.
MessageBox* BoxOnScreen() {
    MessageBox* box = MessageBox::Share();
    return box && box->IsOpen() && box->currentMessageType != MessageBoxType::Loading ? box : nullptr;
}

std::string BoxText(const MessageBox& box) {
    return box.MessageBox_Message ? box.MessageBox_Message->text : std::string();
}

// Quiet only when neither the shared flag nor the runner reports work; a missing runner counts as
// not busy.
bool Idle() {
    const ConnectionManager* runner = ConnectionManager::Share();
    return !Common_Valuable::isconnecting && !(runner && runner->busy());
}

// One letter per day: a tick, today without one, or a later day.
std::string Days(const SevenDays_Panel& panel) {
    // With seven icons, day 3 and active ticks on the first two, the text is "xxo....". Once the
    // third tick is active it reads "xxx....", because the tick is tested before the day.
    std::string shown;
    for (std::size_t i = 0; i < panel.dailyIcons.size(); ++i) {
        // An icon without a matching tick, or with a null one, counts as not ticked, so the two
        // lists may differ in length.
        const bool ticked = i < panel.finishTicks.size() && panel.finishTicks[i] &&
                            panel.finishTicks[i]->gameObject()->activeSelf();
        shown += ticked ? 'x' : (static_cast<int>(i) == panel.day - 1 ? 'o' : '.');
    }
    return shown;
}

}  // namespace

void TitleAutoplay::VisitSevenDays(Title_Manager& title) {
    auto* panel = dynamic_cast<SevenDays_Panel*>(title.SevenDayAdReward_Panel.get());
    if (!panel) {
        out_ << "[seven] the title has no seven-day panel\n";
        return;
    }
    auto waitFor = [this](const std::function<bool()>& done) {
        // Gives up after idleFrames * 20 frames. A condition that already holds costs no frame,
        // and the closing call reports the state at the end, not why the loop stopped.
        for (int i = 0; i < idleFrames * 20 && !done(); ++i) Frame();
        return done();
    };
    // A box during the claim: told, answered, and the claim ends there.
    auto answeredBox = [this] {
        MessageBox* box = BoxOnScreen();
        if (!box) return false;
        out_ << "[box] " << BoxText(*box) << "\n";
        // Only an OK box is pressed; a box of another type just gets up to idleFrames frames to go
        // away.
        if (box->currentMessageType == MessageBoxType::OK) Press(box->Middle_Button.get(), "OK");
        for (int i = 0; i < idleFrames && BoxOnScreen(); ++i) Frame();  // a text-only box closes by itself
        return true;
    };
    Press(title.SevenDaysButton.get(), "the seven-day reward");
    // A box can end this wait before the panel is up, so IsOpen() is asked again before the panel
    // is read.
    if (!waitFor([&] { return (panel->IsOpen() && Idle()) || BoxOnScreen(); }) || !panel->IsOpen()) {
        if (!answeredBox()) out_ << "[seven] the panel did not open\n";
        return;
    }
    out_ << "[seven] day " << panel->day << " of " << panel->dailyIcons.size() << ": " << Days(*panel)
         << (panel->todayUsed ? ", today's reward taken" : "") << "\n";
    Press(panel->AdButton.get(), "claim today's reward");
    Frame();
    MessageBox* ask = BoxOnScreen();
    // Going on needs an OKCancel question and a reward not yet taken; in other cases a box that
    // did appear is still told before leaving.
    if (panel->todayUsed || !ask || ask->currentMessageType != MessageBoxType::OKCancel) {
        if (!answeredBox()) out_ << "[seven] the claim asked nothing\n";
        return;
    }
    out_ << "[box] " << BoxText(*ask) << "\n";
    Press(ask->Right_Button.get(), "OK: watch the video");
    // The video, the grant and the new record, then the fly-in and its hold; or a box that ends it.
    const bool flew = waitFor([&] { return panel->onDisplay || BoxOnScreen(); }) && panel->onDisplay;
    // A box seen while onDisplay is set does not count as failure: the display decides.
    if (!flew) {
        answeredBox();
        out_ << "[seven] the claim ended without a reward\n";
    } else {
        // Both flags must drop before the day and the totals are read; a timeout is not reported,
        // and the line is then printed with the values of that moment.
        waitFor([&] { return !panel->onDisplay && !panel->onHoldAfterDisplay; });
        const PlayerData* account = PlayerData::Share();
        out_ << "[seven] day " << panel->day << " taken: " << Days(*panel) << "; diamonds "
             << (account ? account->Get_Diamond_Total() : 0) << ", keys "
             << (account ? account->Get_Key_Total() : 0) << ", skip tickets "
             << (account ? account->Get_SkipTicket_Total() : 0) << "\n";
    }
    // The panel may have closed along the way, so back is pressed only while it is open.
    if (panel->IsOpen()) Press(panel->BackButton.get(), "back");
    Frame();
}
