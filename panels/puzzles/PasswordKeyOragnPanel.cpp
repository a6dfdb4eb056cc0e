/*
 * Collects typed digits in one string and compares it with the panel's key when enter is pressed.
 * The outcome is handed to a message box as a follow-up: a wrong code clears the digits, a right
 * one runs Pass, which closes, clears and reports. Losing focus can run Pass earlier, so
 * passPending_ lets whichever comes first do the work.
 */
#include "panels/puzzles/PasswordKeyOragnPanel.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "story/scene/TimerHandler.h"

void PasswordKeybound_KeyObject::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("PKOP", PKOP);
    r("NumberButton", NumberButton);
    r("number", number);
}

void PasswordKeyOragnPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("password", password);
    r("Number_Button", Number_Button);
    r("Clean_Button", Clean_Button);
    r("Enter_Button", Enter_Button);
    r("Exit_Button", Exit_Button);
    r("Inputed_password", Inputed_password);
}

void PasswordKeyOragnPanel::Init() {
    const engine::Ref<PasswordKeyOragnPanel> self(this);
    PuzzleBinding::BindDigitKeys(Number_Button, self, [self](int digit) {
        if (self) self->NumberButton_OnClick(digit);
    });
    PuzzleBinding::Bind(Clean_Button, self, &PasswordKeyOragnPanel::CleanButton_OnClick);
    PuzzleBinding::Bind(Enter_Button, self, &PasswordKeyOragnPanel::EnterButton_OnClick);
    PuzzleBinding::Bind(Exit_Button, self, &PasswordKeyOragnPanel::ExitButton_OnClick);
}

void PasswordKeyOragnPanel::Show() { password = theorgan_key; }

void PasswordKeyOragnPanel::NumberButton_OnClick(int num) {
    // Digits are kept as text, so leading zeros count: keys 0 and 7 give "07", which does not
    // match a code of "7".
    password_string_builder += std::to_string(num);
    SetUp();
}

void PasswordKeyOragnPanel::SetUp() {
    if (Inputed_password) Inputed_password->text = password_string_builder;
}

void PasswordKeyOragnPanel::CleanButton_OnClick() {
    password_string_builder.clear();
    SetUp();
}

void PasswordKeyOragnPanel::EnterButton_OnClick() {
    const bool right = password_string_builder == password;
    engine::Log::info("keypad '" + gameObject()->name + "' compares '" + password_string_builder +
                      "' with '" + password + "'");
    const engine::Ref<PasswordKeyOragnPanel> self(this);
    MessageBox::Action followUp;
    // Assigned on both outcomes and before the box is shown: with no box the follow-up runs at
    // once below, and Pass does nothing unless the flag is already set.
    passPending_ = right;
    // The code is right: a countdown the keypad is under must not run out while the pass message
    // shows, so it holds until the report (whose story usually stops it).
    if (right)
        if (TimerHandler* timer = TimerHandler::Share()) timer->pause_timer();
    if (right)
        followUp = [self] {
            if (self) self->Pass();
        };
    else
        followUp = [self] {
            if (self) self->CleanButton_OnClick();
        };
    const std::string text = Common_Valuable::GetTextByKey(right ? "PasswordKeyOragnPanel_PassMessage"
                                                                 : "PasswordKeyOragnPanel_FailMessage");
    // Without a message box the follow-up runs directly, so the check still takes effect. It is
    // moved only in the first branch and stays callable in the other.
    if (MessageBox* box = MessageBox::Share()) {
        box->Show(MessageBoxType::None, text, std::move(followUp));
    } else {
        engine::Log::warning("keypad '" + gameObject()->name + "': no message box for '" + text + "'");
        followUp();
    }
}

void PasswordKeyOragnPanel::Pass() {
    // Reads and clears the flag in one step, before closing and reporting. If focus loss has
    // already passed the code, the box's later follow-up finds false and does not report twice.
    if (!std::exchange(passPending_, false)) return;
    Close();
    CleanButton_OnClick();
    OpenOrgan("-1", true);
    // Undoes the pause made on enter, and comes last so the countdown stays held while the report
    // goes out.
    if (TimerHandler* timer = TimerHandler::Share()) timer->resume_timer();
}

void PasswordKeyOragnPanel::OnApplicationFocus(bool hasFocus) {
    // Put away while the pass message shows: the door is opened now, so the save the game makes on
    // the way out holds it and a stop there never takes the solved code back.
    if (!hasFocus) Pass();
}

void PasswordKeyOragnPanel::ExitButton_OnClick() {
    // Show leaves the typed digits alone, so they have to be cleared here for the next opening to
    // start empty.
    CleanButton_OnClick();
    Close();
}
