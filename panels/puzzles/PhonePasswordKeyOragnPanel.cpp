/*
 * Checks a phone code without an enter key: each digit is added, drawn into its cell, and once the
 * text is as long as the code Check runs. Check reports through OpenOrgan with a different number
 * for right, wrong and out of tries. A right code locks the digit keys until the next Show, while
 * isFinished outlives openings and adds a second report on exit.
 */
#include "panels/puzzles/PhonePasswordKeyOragnPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"

void PhonePasswordKeyOrgan_KeyObject::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("PPKOP", PPKOP);
    r("NumberButton", NumberButton);
    r("number", number);
}

void PhonePasswordInputKeyTextObject::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("input_text", input_text);
}

void PhonePasswordKeyOragnPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("password", password);
    r("Number_Button", Number_Button);
    r("Clean_Button", Clean_Button);
    r("Exit_Button", Exit_Button);
    r("mobileBackground_v2", mobileBackground_v2);
    r("phoneKeyTextObjects", phoneKeyTextObjects);
    r("chance", chance);
}

std::vector<std::string> PhonePasswordKeyOragnPanel::AuthoringProblems(
    std::span<const std::string> keys) const {
    std::vector<std::string> problems;
    // Counts list entries against characters: four cells and a five-digit key give one problem,
    // while a shorter key gives none.
    for (const std::string& key : keys)
        if (key.size() > phoneKeyTextObjects.size())
            problems.push_back("phoneKeyTextObjects holds " + std::to_string(phoneKeyTextObjects.size()) +
                               " cells for the key '" + key + "'");
    return problems;
}

void PhonePasswordKeyOragnPanel::Init() {
    const engine::Ref<PhonePasswordKeyOragnPanel> self(this);
    PuzzleBinding::BindDigitKeys(Number_Button, self, [self](int digit) {
        if (self) self->NumberButton_OnClick(digit);
    });
    PuzzleBinding::Bind(Clean_Button, self, &PhonePasswordKeyOragnPanel::CleanButton_OnClick);
    PuzzleBinding::Bind(Exit_Button, self, &PhonePasswordKeyOragnPanel::ExitButton_OnClick);
}

void PhonePasswordKeyOragnPanel::Show() {
    password = theorgan_key;
    if (!authoringChecked_) {
        authoringChecked_ = true;
        // The span views the member as a list of one key. Only the first opening's key is
        // measured, as the flag is already set on later ones.
        PuzzleReports::LogAuthoringProblems(*gameObject(), AuthoringProblems(std::span(&password, 1)));
    }
    // Digits, tries and the lock start over on each opening; isFinished is left as it was.
    password_string_builder.clear();
    SetUp();
    input_count = 0;
    clean = false;
}

void PhonePasswordKeyOragnPanel::SetUp() {
    // A cell past the list (a key longer than the display) is skipped; the check still sees the digit.
    for (std::size_t k = 0; k < phoneKeyTextObjects.size(); ++k) {
        PhonePasswordInputKeyTextObject* cell = phoneKeyTextObjects[k].get();
        if (!cell) continue;
        // With "42" typed, cells 0 and 1 show 4 and 2 and the later ones are hidden.
        const bool typed = k < password_string_builder.size();
        cell->gameObject()->SetActive(typed);
        if (typed && cell->input_text) cell->input_text->text = std::string(1, password_string_builder[k]);
    }
}

void PhonePasswordKeyOragnPanel::NumberButton_OnClick(int num) {
    if (clean) return;
    password_string_builder += std::to_string(num);
    SetUp();
    // Tests for equal length, which relies on each key adding a single character, as keys 0 to 9
    // do.
    if (password_string_builder.size() == password.size()) Check();
}

void PhonePasswordKeyOragnPanel::Check() {
    if (password_string_builder == password) {
        // The digits stay on display after a right code, so this flag is what keeps further taps
        // from adding to them.
        clean = true;
        PuzzleReports::SetShown(mobileBackground_v2, true);
        isFinished = true;
        OpenOrgan(kRight, false);
        return;
    }
    ++input_count;
    CleanButton_OnClick();
    // With chance at 3, the first two misses report kWrong; the third makes input_count 3, closes
    // the panel and reports kOutOfTries instead.
    if (input_count >= chance) {
        Close();
        OpenOrgan(kOutOfTries, false);
    } else {
        OpenOrgan(kWrong, false);
    }
}

void PhonePasswordKeyOragnPanel::CleanButton_OnClick() {
    password_string_builder.clear();
    SetUp();
}

void PhonePasswordKeyOragnPanel::ExitButton_OnClick() {
    PuzzleReports::Fire(kExit);
    CleanButton_OnClick();
    // Also fires when the code was solved in an earlier opening.
    if (isFinished) PuzzleReports::Fire(kExitOnceSolved);
    Close();
}
