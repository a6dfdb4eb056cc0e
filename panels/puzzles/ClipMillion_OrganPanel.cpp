/*
 * Checks the typed text when enter is pressed: a match closes the panel and calls OpenOrgan,
 * anything else empties the field for another try. Init binds the exit and enter buttons and
 * prepares the field. The number buttons write to a separate string that the check does not read.
 */
#include "panels/puzzles/ClipMillion_OrganPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"
#include "story/StoryTriggerType.h"

void ClipMillionNumberButton_OrganObject::reflect(engine::Reflector& r) {
    OrganPanel_Object::reflect(r);
    r("par", par);
    r("num", num);
}

void ClipMillionNumberButton_OrganObject::OrganPanelObjectButton_OnClick() {
    if (!par) return;
    // Appends in the order of the presses: 4 and then 12 give "412".
    par->ans += std::to_string(num);
    engine::Log::info(par->ans);
}

void ClipMillion_OrganPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("NumberButton", NumberButton);
    r("ExitButton", ExitButton);
    r("EnterButton", EnterButton);
    r("passwordfield", passwordfield);
}

void ClipMillion_OrganPanel::Init() {
    const engine::Ref<ClipMillion_OrganPanel> self(this);
    PuzzleBinding::Bind(ExitButton, self, &ClipMillion_OrganPanel::ExitButton_OnClick);
    PuzzleBinding::Bind(EnterButton, self, &ClipMillion_OrganPanel::EnterButton_OnClick);
    // A number button that already has a panel keeps it.
    for (const auto& button : NumberButton)
        if (button && !button->par) button->par = self;
    if (!passwordfield) return;
    passwordfield->setText("");
    passwordfield->setKeyboardType(engine::InputField::KeyboardType::NumberPad);
}

void ClipMillion_OrganPanel::EnterButton_OnClick() {
    // In the title scene the press is silent, but the code is still checked.
    if (!Common_Valuable::inTitleScene)
        PuzzleReports::RunKind(static_cast<int>(StoryTriggerType::PlaySound), std::to_string(kEnterSound));
    Check_Ans();
}

void ClipMillion_OrganPanel::Check_Ans() {
    if (!passwordfield) return;
    // Compared as text, so "007" does not match a key of "7".
    if (passwordfield->text() == theorgan_key) {
        Close();
        OpenOrgan("-1", true);
    } else {
        passwordfield->setText("");
    }
}
