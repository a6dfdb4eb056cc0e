/*
 * Runs a two-step review prompt whose two buttons change meaning as it goes on. Init wires the
 * buttons and puts up the first question; firstPhase then decides what a press on the left one
 * does. The first left press swaps the face and the texts, the next one closes the panel, while
 * the right button leads to the store page in either phase.
 */
#include "title/PlayerReview_Panel.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "net/catalogue/ServerLinkSettings.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterMedia.h"

namespace {

void OpenStorePage() { engine::Application::OpenURL(ServerLinkSettings::Current().StorePage()); }

}  // namespace

void PlayerReview_Panel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("avatar", avatar);
    r("sad", sad);
    r("bubbleText", bubbleText);
    r("lbText", lbText);
    r("rbText", rbText);
    r("firstPhase", firstPhase);
}

void PlayerReview_Panel::Init() {
    engine::Ref<PlayerReview_Panel> self(this);
    auto bind = [self](engine::Text* label, void (PlayerReview_Panel::*method)()) {
        // The panel holds only the labels, so the button is looked up from each label through its
        // parents. A missing label, or one outside a button, gets no listener.
        auto* button = label ? label->gameObject()->GetComponentInParent<engine::Button>() : nullptr;
        if (button)
            button->onClick.AddListener([self, method] {
                if (self) ((*self).*method)();
            });
    };
    bind(lbText.get(), &PlayerReview_Panel::LeftButtonOnClick);
    bind(rbText.get(), &PlayerReview_Panel::RightButtonOnClick);
    SetTexts("PlayerReview_No1", "PlayerReview_Yes1", "PlayerReview_Bubble1");
}

void PlayerReview_Panel::SetTexts(const char* no, const char* yes, const char* bubble) {
    if (lbText) lbText->text = Common_Valuable::GetTextByKey(no);
    if (rbText) rbText->text = Common_Valuable::GetTextByKey(yes);
    if (bubbleText) bubbleText->text = Common_Valuable::GetTextByKey(bubble);
}

void PlayerReview_Panel::Show() {
    if (ChapterMedia* host = ChapterHost::Media()) host->Play_Vocal(kVoice);
}

void PlayerReview_Panel::LeftButtonOnClick() {
    // Second "no": the question is not put a third time.
    if (!firstPhase) {
        Close();
        return;
    }
    firstPhase = false;
    // The face changes only if both the image and the sprite are set; the texts move on either
    // way.
    if (avatar && sad) avatar->sprite = sad;
    SetTexts("PlayerReview_No2", "PlayerReview_Yes2", "PlayerReview_Bubble2");
}

void PlayerReview_Panel::RightButtonOnClick() {
    OpenStorePage();
    Close();
}
