// The main menu's notices, customer service and extras, visited as a player would.
#include <string>

#include "autoplay/TitleAutoplay.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "net/runner/ConnectionManager.h"
#include "title/CS_UI.h"
#include "title/CommentAppButton.h"
#include "title/Extra_UI.h"
#include "title/Notice_Panel.h"
#include "title/Title_Manager.h"

namespace {

// The `true` makes the search include inactive children, so a hidden label is still found. A
// missing button or a button without text gives an empty string.
std::string Label(const engine::Button* button) {
    const engine::Text* label =
        button ? button->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
    return label ? label->text : std::string();
}

// The address the game last asked to open, when it asked for one after the `before`th.
std::string OpenedSince(std::uint64_t before) {
    // The count decides, because the last address alone may come from an earlier press. With 3
    // opened before and still 3 now, nothing opened; with 4 now, the last address is the new one,
    // even if it reads the same as the one before.
    if (engine::Application::openedURLCount() <= before) return "nothing opened";
    return engine::Application::lastOpenedURL();
}

}  // namespace

// Bounded in frames, unlike WaitForTitleRequests: with the default `idleFrames` of 3000 that is
// 3000 * 20 = 60000. It returns at once when nothing runs, so callers step a frame after a press
// first, to let the request start. The state is read again at the end, so a request finished on
// the last frame counts as answered.
bool TitleAutoplay::WaitForRequests() {
    auto running = [] {
        const ConnectionManager* runner = ConnectionManager::Share();
        return Common_Valuable::isconnecting || (runner && runner->busy());
    };
    for (int i = 0; i < idleFrames * 20 && running(); ++i) Frame();
    return !running();
}

void TitleAutoplay::VisitNotices(Title_Manager& title) {
    auto* notices = dynamic_cast<Notice_Panel*>(title.Notice_Panel.get());
    if (!notices) {
        out_ << "[notice] the title has no notice panel\n";
        return;
    }
    Press(title.NoticeButton.get(), "the notices");
    Frame();
    WaitForRequests();
    // The rows are read only after the panel has stopped laying them out, or once `idleFrames`
    // have passed.
    for (int i = 0; i < idleFrames && notices->Relayouting(); ++i) Frame();
    // Counts visible rows only: if the second of three is hidden, the others print as rows 1 and
    // 2.
    int shown = 0;
    for (const auto& row : notices->panelobject) {
        if (!row || !row->gameObject()->activeSelf()) continue;
        out_ << "[notice] row " << ++shown << ": "
             << (row->noticetext ? row->noticetext->text : std::string()) << "\n";
    }
    if (shown == 0) out_ << "[notice] no row shows\n";
    Press(notices->ExitButton.get(), Label(notices->ExitButton.get()));
    Frame();
}

void TitleAutoplay::VisitCustomerService(Title_Manager& title) {
    auto* service = dynamic_cast<CS_UI*>(title.CS_Panel.get());
    if (!service) {
        out_ << "[cs] the title has no customer-service panel\n";
        return;
    }
    Press(title.CSButton.get(), "customer service");
    Frame();
    out_ << "[cs] id line: \"" << (service->playerID_Text ? service->playerID_Text->text : std::string())
         << "\"\n";
    // Taken right before the press, so that an address opened earlier is not credited to this
    // button. It is taken again before the rating for the same reason: the mail's own opening
    // would otherwise count as the rating's.
    std::uint64_t before = engine::Application::openedURLCount();
    Press(service->EmailButton.get(), Label(service->EmailButton.get()));
    Frame();
    out_ << "[cs] mail opens " << OpenedSince(before) << "\n";
    // The rating button is found by its component, even while inactive; a panel without one skips
    // this part.
    if (auto* rate = service->gameObject()->GetComponentInChildren<CommentAppButton>(true)) {
        before = engine::Application::openedURLCount();
        auto* button = rate->gameObject()->GetComponent<engine::Button>();
        Press(button, Label(button));
        Frame();
        out_ << "[cs] rating opens " << OpenedSince(before) << "\n";
    }
    Press(service->ExitButton.get(), Label(service->ExitButton.get()));
    Frame();
}

void TitleAutoplay::VisitExtras(Title_Manager& title) {
    auto* extras = dynamic_cast<Extra_UI*>(title.Extra_content_panel.get());
    if (!extras) {
        out_ << "[extras] the title has no extras\n";
        return;
    }
    Press(title.ExtraMenuButton.get(), Label(title.ExtraMenuButton.get()));
    Frame();
    // Each page is left the way a player leaves it: the back key, which finishes the panel in the slot.
    auto back = [this] {
        engine::Input::Queue({engine::InputEvent::Kind::KeyDown, engine::KeyCode::Escape, {}});
        Frame();
        engine::Input::Queue({engine::InputEvent::Kind::KeyUp, engine::KeyCode::Escape, {}});
        Frame();
    };
    // Opens one page from the extras and returns to them. The request wait comes before the check
    // because a page may open only once its data has arrived. Back is pressed only when the page
    // did open, as the key acts on whichever panel is current. A page missing from the scene is
    // reported apart from one that stayed shut, and the last line tells whether the extras are
    // showing again.
    auto visit = [&](engine::Button* button, UGUI_Panel_UI_Control* page, std::string_view what) {
        Press(button, Label(button));
        Frame();
        WaitForRequests();
        if (page && page->IsOpen()) {
            out_ << "[extras] " << what << " opened\n";
            back();
        } else {
            out_ << "[extras] " << what << " did not open" << (page ? "" : " (missing from the scene)")
                 << "\n";
        }
        out_ << "[extras] back on the extras: " << (extras->IsOpen() ? "yes" : "no") << "\n";
    };
    visit(extras->CGButton.get(), title.CG_Panel.get(), "the gallery");
    visit(extras->CharButton.get(), title.Fav_Panel.get(), "the character pages");
    // The artwork page belongs to the extras panel itself and has its own back button, so it is
    // left by that button and not through `visit`. No request is waited for here.
    if (ExtraPanel* artwork = extras->ArtworkPanel.get()) {
        Press(extras->ArtworkButton.get(), Label(extras->ArtworkButton.get()));
        Frame();
        out_ << "[extras] the artwork page " << (artwork->IsOpen() ? "opened" : "did not open") << "\n";
        Press(artwork->BackButton.get(), Label(artwork->BackButton.get()));
        Frame();
    }
    Press(extras->ExitButton.get(), Label(extras->ExitButton.get()));
    Frame();
    // A missing main menu panel is reported the same way as a closed one.
    out_ << "[extras] left: the main menu "
         << (title.MainTitle_Panel && title.MainTitle_Panel->IsOpen() ? "shows" : "does not show") << "\n";
}
