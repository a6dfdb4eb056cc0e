// The main menu's visits to the collection: the gallery, the favourability cells with their pages,
// and the skin chooser. Each goes the player's way (the wrapper or button the menu has) and writes
// what the panel showed.
#include <chrono>
#include <cstdio>
#include <string>

#include "autoplay/TitleAutoplay.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "net/runner/ConnectionManager.h"
#include "progression/ChangeSkin_Panel.h"
#include "progression/FavPanel.h"
#include "progression/GalleryPanel.h"
#include "title/Extra_UI.h"
#include "title/Title_Manager.h"

namespace {

// Measured by the clock and not in frames, because a reply takes real time however fast the frames
// are stepped.
constexpr auto kReplyPatience = std::chrono::seconds(60);

// Gives null both when no box exists and when it is closed, so callers test one thing.
MessageBox* ShownBox() {
    MessageBox* box = MessageBox::Share();
    return box && box->IsOpen() ? box : nullptr;
}

// A button can be pressed only if it and its parents are active and it accepts input. A missing
// button is simply not usable.
bool Usable(const engine::Button* button) {
    return button && button->gameObject()->activeInHierarchy() && button->IsInteractable();
}

std::string Size(engine::Vector2 size) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f x %.1f", size.x, size.y);
    return text;
}

}  // namespace

// The first frame comes before any check, so that a press made just before can start its request;
// otherwise the wait could end before the request began. Running out of patience is not reported:
// the gallery and favourability visits find out by checking whether their panel is open.
void TitleAutoplay::WaitForTitleRequests() {
    const auto deadline = std::chrono::steady_clock::now() + kReplyPatience;
    auto busy = [] {
        const ConnectionManager* runner = ConnectionManager::Share();
        return Common_Valuable::isconnecting || (runner && runner->busy());
    };
    Frame();
    while (busy() && std::chrono::steady_clock::now() < deadline) Frame();
}

// Waits until the middle or right button can be pressed, then leaves the choice to AnswerBox.
// After `idleFrames` it hands the box over anyway. True tells that a box was there, not that it
// has closed, and VisitGallery uses this to tell a box from the phone.
bool TitleAutoplay::AnswerOkBox() {
    MessageBox* box = ShownBox();
    if (!box) return false;
    for (int i = 0; i < idleFrames && !Usable(box->Middle_Button.get()) && !Usable(box->Right_Button.get());
         ++i)
        Frame();
    AnswerBox(*box);
    Frame();
    return true;
}

// Presses back at most three times and looks at the current panel before each press, so it stops
// as soon as the main menu is current or no panel is. The bound keeps a panel that ignores the key
// from holding the run; the caller is not told if that happens.
void TitleAutoplay::BackToMainMenu(Title_Manager& title) {
    for (int i = 0; i < 3 && title.currentUI && title.currentUI.get() != title.MainTitle_Panel.get(); ++i) {
        out_ << "[tap] back\n";
        // Key down and key up go into separate frames, so the game sees the key held for one frame
        // and then released.
        engine::Input::Queue({engine::InputEvent::Kind::KeyDown, engine::KeyCode::Escape, {}});
        Frame();
        engine::Input::Queue({engine::InputEvent::Kind::KeyUp, engine::KeyCode::Escape, {}});
        Frame();
    }
}

// The gallery's way in is the extras' gallery button, which fetches the achievement record first;
// then the first open picture is zoomed and closed, the phone opened, and the idol tapped.
void TitleAutoplay::VisitGallery(Title_Manager& title) {
    auto* extras = dynamic_cast<Extra_UI*>(title.Extra_content_panel.get());
    Press(title.ExtraMenuButton.get(), "extras");
    Frame();
    Press(extras ? extras->CGButton.get() : nullptr, "the gallery");
    WaitForTitleRequests();
    auto* gallery = dynamic_cast<GalleryPanel*>(title.CG_Panel.get());
    if (!gallery || !gallery->IsOpen()) {
        out_ << "[gallery] did not open\n";
        return;
    }
    out_ << "[gallery] pictures:";
    // Remembers the first unlocked picture while the loop goes on to list the rest.
    GalleryItem* first = nullptr;
    for (const auto& item : gallery->galleryItems) {
        if (!item) continue;
        out_ << " " << item->achievementID << (item->unlocked ? " open" : " locked");
        if (item->unlocked && !first) first = item.get();
    }
    out_ << "\n";
    if (first) {
        Press(first->gameObject()->GetComponent<engine::Button>(),
              "picture " + std::to_string(first->achievementID));
        // Both flags must clear before the size is read, or the transcript would show a size from
        // the middle of the zoom. `idleFrames` bounds the wait, as it does for the closing fade
        // below.
        for (int i = 0; i < idleFrames && (first->fadingIn || first->enlarge); ++i) Frame();
        out_ << "[gallery] zoomed to "
             << Size(first->zoomRect ? first->zoomRect->sizeDelta() : engine::Vector2{}) << "\n";
        engine::Button* close =
            gallery->enlargedCancel ? gallery->enlargedCancel->GetComponent<engine::Button>() : nullptr;
        Press(close, "the zoom");
        for (int i = 0; i < idleFrames && first->fadingOut; ++i) Frame();
        out_ << "[gallery] closed: back at "
             << Size(first->zoomRect ? first->zoomRect->sizeDelta() : engine::Vector2{}) << "\n";
    } else if (!gallery->galleryItems.empty() && gallery->galleryItems[0]) {
        // With no picture unlocked, the first one is pressed all the same, to bring up the game's
        // answer to a locked picture and acknowledge it.
        Press(gallery->galleryItems[0]->gameObject()->GetComponent<engine::Button>(), "a locked picture");
        Frame();
        AnswerOkBox();
    }
    Press(gallery->phoneBtn.get(), "the phone");
    Frame();
    // The box is looked for first because the phone button may bring up a message in place of the
    // phone. Once a box has been answered, the selfies are not listed in this visit.
    if (!AnswerOkBox() && gallery->phonePanel && gallery->phonePanel->activeSelf()) {
        out_ << "[gallery] selfies:";
        for (std::size_t i = 0; i < gallery->selfieItems.size(); ++i)
            if (gallery->selfieItems[i] && gallery->selfieItems[i]->activeSelf()) out_ << " " << i;
        out_ << "\n";
        Press(gallery->phonePanel->GetComponent<engine::Button>(), "the phone's close");
    }
    engine::Button* idol =
        gallery->idol ? gallery->idol->gameObject()->GetComponent<engine::Button>() : nullptr;
    Press(idol, "the idol");
    Frame();
    // This reads the clip assigned to the title's voice source one frame after the tap. It tells
    // which line was chosen, not whether it is still sounding.
    const engine::AudioSource* voice = title.Voice_AudioSource.get();
    out_ << "[gallery] the idol says "
         << (voice && voice->clip ? voice->clip->name : std::string("nothing (no clip for that number)"))
         << "\n";
    Press(gallery->BackButton.get(), "the gallery's back");
    Frame();
    BackToMainMenu(title);
}

// The extras' character profiles, which fetch the story record first; then every open cell's page.
void TitleAutoplay::VisitFav(Title_Manager& title) {
    // Checked before anything is pressed, so that a title without the panel leaves the main menu
    // as it was.
    auto* fav = dynamic_cast<FavPanel*>(title.Fav_Panel.get());
    if (!fav) {
        out_ << "[fav] the title has no favourability panel\n";
        return;
    }
    auto* extras = dynamic_cast<Extra_UI*>(title.Extra_content_panel.get());
    Press(title.ExtraMenuButton.get(), "extras");
    Frame();
    Press(extras ? extras->CharButton.get() : nullptr, "the character profiles");
    WaitForTitleRequests();
    // The replies being in does not mean the panel is up yet, so it gets up to `idleFrames` more
    // to open.
    for (int i = 0; i < idleFrames && !fav->IsOpen(); ++i) Frame();
    if (!fav->IsOpen()) {
        out_ << "[fav] the favourability panel did not open (the story record did not come)\n";
        BackToMainMenu(title);
        return;
    }
    for (std::size_t i = 0; i < fav->FavUIObject.size(); ++i) {
        FavPanel_UIObject* cell = fav->FavUIObject[i].get();
        if (!cell) continue;
        if (cell->unknownCharacter) {
            out_ << "[fav] cell " << i << ": closed\n";
            continue;
        }
        out_ << "[fav] cell " << i << ": " << (cell->Name ? cell->Name->text : std::string()) << "\n";
        Press(cell->Imagebutton.get(), "cell " + std::to_string(i));
        auto* page = dynamic_cast<FavCharacterIntroduction_Panel*>(title.CharacterIntroduction_Panel.get());
        // A press that opens no page is noted and the loop moves on, since there is then no exit
        // to press.
        if (!page || !page->IsOpen()) {
            out_ << "[fav] no page opened\n";
            continue;
        }
        out_ << "[page] " << (page->CharacterName ? page->CharacterName->text : std::string());
        for (const auto& part : page->CharacterIntroduction_Part)
            if (part && !part->text.empty()) out_ << " | " << part->text;
        out_ << "\n";
        Press(page->ExitButton.get(), "the page's exit");
    }
    Press(fav->BackButton.get(), "the favourability panel's back");
    Frame();
    BackToMainMenu(title);
}

// The skin button; once the skin record is in, the first owned card other than the current one is
// ticked and confirmed.
void TitleAutoplay::VisitSkins(Title_Manager& title) {
    auto* skins = dynamic_cast<ChangeSkin_Panel*>(title.ChangeSkin_Panel.get());
    if (!skins) {
        out_ << "[skins] the title has no skin chooser\n";
        return;
    }
    Press(title.ChangeSkinButton.get(), "the skin button");
    WaitForTitleRequests();
    // Kept from before anything is ticked: the search below compares each card with it to find a
    // real change.
    const int current = Common_Valuable::game().activeSkinID;
    out_ << "[skins] current card " << current << "\n";
    for (std::size_t c = 0; c < skins->characterButtons.size(); ++c) {
        engine::Button* character = skins->characterButtons[c].get();
        if (!character || !character->IsInteractable()) {
            out_ << "[skins] character " << c << ": not yet\n";
            continue;
        }
        Press(character, "character " + std::to_string(c));
        out_ << "[skins] character " << c << ":";
        int pick = -1;
        // `pick` is a position in `skinButtons`, not a card number, while a `cardID` of -1 marks a
        // locked card. With current card 4 and cards -1, 4 and 7, the pick is position 2, which is
        // card 7. The loop does not break there, so all the visible cards are printed.
        for (std::size_t k = 0; k < skins->skinButtons.size(); ++k) {
            const SkinPanelContainer* button = skins->skinButtons[k].get();
            if (!button || !button->gameObject()->activeSelf()) continue;
            out_ << " " << (button->cardID == -1 ? std::string("locked") : std::to_string(button->cardID));
            if (pick == -1 && button->cardID != -1 && button->cardID != current) pick = static_cast<int>(k);
        }
        out_ << "\n";
        // With nothing else owned for this character, the next one is tried. The first character
        // that offers another card ends the visit, so at most one change is confirmed.
        if (pick == -1) continue;
        SkinPanelContainer* chosen = skins->skinButtons[static_cast<std::size_t>(pick)].get();
        Press(chosen->gameObject()->GetComponent<engine::Button>(), "card " + std::to_string(chosen->cardID));
        Press(skins->finishButton.get(), "finish");
        Frame();
        // Read again from the game instead of printing the chosen number, so the transcript shows
        // what really became active.
        out_ << "[skins] confirmed card " << Common_Valuable::game().activeSkinID << "\n";
        BackToMainMenu(title);
        return;
    }
    // Reached only when no character offered another owned card, so the chooser is left by its
    // exit with nothing confirmed.
    Press(skins->exitButton.get(), "the skin chooser's exit");
    Frame();
    BackToMainMenu(title);
}
