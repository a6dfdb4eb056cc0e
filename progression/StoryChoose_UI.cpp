/*
 * Shows a list of story entries with two arrows and a way back to the main menu. Init numbers the
 * entries by position and gives the defined ones their story and click handler; Show then opens
 * the first entry. The arrows move num within the list, and the goingUp and goingDown flags keep
 * one direction from starting during the other.
 */
#include "progression/StoryChoose_UI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/media/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "foundation/MessageBox.h"
#include "progression/host/TitleHost.h"

namespace {

// Story one is the one number accepted, so Init leaves the entries from the second on without a
// story or a click handler.
bool DefinedStory(int number) { return number == static_cast<int>(Story::StoryOne); }

void SetShown(const engine::Ref<engine::Button>& arrow, bool shown) {
    if (arrow) arrow->gameObject()->SetActive(shown);
}

}  // namespace

// ---- entry

void StoryChoose_UI_ChooseObject::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("StoryChoose_Button", StoryChoose_Button);
    r("BuyAllChapter_Button", BuyAllChapter_Button);
    r("main", main);
    r("Chapterfile", Chapterfile);
}

void StoryChoose_UI_ChooseObject::Init() {
    engine::Ref<StoryChoose_UI_ChooseObject> self(this);
    if (BuyAllChapter_Button)
        BuyAllChapter_Button->onClick.AddListener([self] {
            if (self) self->BuyAllChapterButton_OnClick();
        });
}

void StoryChoose_UI_ChooseObject::StoryChoosebutton_OnClick() {
    if (Chapterfile) Chapterfile->SetActive(true);
}

// The search starts above the entry itself and stops at the nearest StoryChoose_UI; if no ancestor
// has one, the press does nothing.
void StoryChoose_UI_ChooseObject::BuyAllChapterButton_OnClick() {
    // The list is the entry's parent panel.
    for (engine::Transform* up = gameObject()->transform()->parent(); up; up = up->parent())
        if (auto* list = up->gameObject()->GetComponent<StoryChoose_UI>()) {
            list->OpenBuyAllChapter_Panel();
            return;
        }
}

// ---- list

void StoryChoose_UI::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("ExitButton", ExitButton);
    r("Panel_Storys", Panel_Storys);
    r("fog", fog);
    r("Target", Target);
    r("num", num);
    r("Up", Up);
    r("Down", Down);
}

void StoryChoose_UI::Init() {
    engine::Ref<StoryChoose_UI> self(this);
    if (Up)
        Up->onClick.AddListener([self] {
            if (self) self->UpButton_OnClick();
        });
    if (Down)
        Down->onClick.AddListener([self] {
            if (self) self->DownButton_OnClick();
        });
    if (ExitButton)
        ExitButton->onClick.AddListener([self] {
            if (self) self->FinishButton_OnClick();
        });
    for (std::size_t i = 0; i < Panel_Storys.size(); ++i) {
        StoryChoose_UI_ChooseObject* entry = Panel_Storys[i].get();
        const int number = static_cast<int>(i) + 1;
        if (!entry || !DefinedStory(number)) continue;
        entry->SetChoose_Story(static_cast<Story>(number));
        engine::Ref<StoryChoose_UI_ChooseObject> picked(entry);
        if (entry->StoryChoose_Button)
            entry->StoryChoose_Button->onClick.AddListener([picked] {
                if (picked) picked->StoryChoosebutton_OnClick();
            });
    }
}

void StoryChoose_UI::Show() {
    // The entries are closed first, so that one left open earlier does not stay up beside the
    // first.
    for (auto& entry : Panel_Storys)
        if (entry) entry->Close();
    if (!Panel_Storys.empty() && Panel_Storys.front()) Panel_Storys.front()->Open();
}

void StoryChoose_UI::OpenBuyAllChapter_Panel() {
    if (MessageBox* box = MessageBox::Share()) box->Show(MessageBoxType::OK, kNoBuyAllYet);
}

void StoryChoose_UI::UpButton_OnClick() {
    if (!goingDown) Increment();
}

void StoryChoose_UI::DownButton_OnClick() {
    if (!goingUp) Decrement();
}

// Despite its name this lowers num: 2 becomes 1, and 0 stays 0. The Up arrow is hidden once the
// slider is above 0.99; without a slider it stays visible.
void StoryChoose_UI::Increment() {
    SetShown(Down, true);
    goingUp = true;
    num = std::max(num - 1, 0);
    SetShown(Up, !Target || Target->value() <= 0.99f);
}

// Raises num up to the last index: with three entries, 1 becomes 2 and 2 stays 2. The Down arrow
// is hidden once the slider is below 0.01.
void StoryChoose_UI::Decrement() {
    SetShown(Up, true);
    num = std::min(num + 1, static_cast<int>(Panel_Storys.size()) - 1);
    goingDown = true;
    SetShown(Down, !Target || Target->value() >= 0.01f);
}

void StoryChoose_UI::FinishButton_OnClick() {
    // The fog plays even without a title host, in which case the panel stays open.
    if (fog) fog->Play();
    TitleHost* title = TitleHost::Get();
    if (!title) return;
    title->SetCurrentUI(title->MainMenuPanel());
    SwitchUI(title->MainMenuPanel());
}
