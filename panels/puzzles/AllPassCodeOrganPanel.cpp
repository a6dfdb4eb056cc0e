/*
 * Turns a tap on a wheel into a new position, a new picture and a comparison of the whole code.
 * Init either shows the solved pictures and leaves the buttons unbound, or adds a listener that
 * carries the wheel's index. That index joins codeButtons, inputPasscode and correctPasscode,
 * while codeImages is shared by all wheels. Lists of unequal length are met with range checks and
 * log lines.
 */
#include "panels/puzzles/AllPassCodeOrganPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/PuzzleReports.h"
#include "story/StoryTriggerType.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"

void AllPassCodeOrganPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("correctPasscode", correctPasscode);
    r("codeImages", codeImages);
    r("codeButtons", codeButtons);
    r("inputPasscode", inputPasscode);
    r("triggerSuccess", triggerSuccess);
    r("finishChecker", finishChecker);
    r("soundID", soundID);
}

// Only a lock with a finish checker can be shown opened, so only there do surplus wheels matter:
// with 5 wheels and 4 numbers, wheel 4 would keep its old picture.
std::vector<std::string> AllPassCodeOrganPanel::AuthoringProblems(std::span<const std::string>) const {
    if (!finishChecker || codeButtons.size() <= correctPasscode.size()) return {};
    return {"codeButtons holds " + std::to_string(codeButtons.size()) + " wheels for the " +
            std::to_string(correctPasscode.size()) + " of correctPasscode its opened lock shows"};
}

void AllPassCodeOrganPanel::Init() {
    PuzzleReports::LogAuthoringProblems(*gameObject(), AuthoringProblems({}));
    if (finishChecker && finishChecker->stateIndex > 0) {
        // Opened before: the right pictures, and nothing turns.
        for (std::size_t i = 0; i < codeButtons.size() && i < correctPasscode.size(); ++i)
            ShowPicture(i, correctPasscode[i]);
        return;
    }
    const engine::Ref<AllPassCodeOrganPanel> self(this);
    for (std::size_t i = 0; i < codeButtons.size(); ++i) {
        // A skipped wheel does not shift the others, because i stays the place in the list.
        if (!codeButtons[i]) continue;
        auto* button = codeButtons[i]->gameObject()->GetComponent<engine::Button>();
        if (!button) {
            engine::Log::warning("code wheel '" + codeButtons[i]->gameObject()->path() + "' has no button");
            continue;
        }
        // The listener captures a Ref and tests it, rather than relying on the panel being alive
        // when the click comes.
        button->onClick.AddListener([self, i] {
            if (self) self->CodeButtonOnClick(static_cast<int>(i));
        });
    }
}

void AllPassCodeOrganPanel::ShowPicture(std::size_t wheel, int position) {
    if (wheel >= codeButtons.size() || !codeButtons[wheel]) return;
    if (position < 0 || static_cast<std::size_t>(position) >= codeImages.size()) {
        engine::Log::warning("code wheel " + std::to_string(wheel) + " of '" + gameObject()->name +
                             "' has no picture " + std::to_string(position) + "; skipped");
        return;
    }
    codeButtons[wheel]->sprite = codeImages[static_cast<std::size_t>(position)];
}

void AllPassCodeOrganPanel::CodeButtonOnClick(int index) {
    engine::Log::info("CODE PRESSED : " + std::to_string(index));
    if (soundID != -1)
        PuzzleReports::RunKind(static_cast<int>(StoryTriggerType::PlaySound), std::to_string(soundID));
    const auto wheel = static_cast<std::size_t>(index);
    if (wheel >= inputPasscode.size()) {
        engine::Log::warning("code wheel " + std::to_string(index) + " of '" + gameObject()->name +
                             "' has no position in inputPasscode; skipped");
        return;
    }
    // A reference, so the turn is already stored in inputPasscode when CheckCodeCorrect compares
    // the lists.
    int& position = inputPasscode[wheel];
    ++position;
    // Wraps after the last picture: with 10 pictures, 9 becomes 10 and then 0. With none the
    // position becomes 0 and ShowPicture logs that there is no such picture.
    if (position >= static_cast<int>(codeImages.size())) position = 0;
    ShowPicture(wheel, position);
    if (CheckCodeCorrect()) PuzzleReports::Fire(triggerSuccess);
}

bool AllPassCodeOrganPanel::CheckCodeCorrect() const {
    if (correctPasscode.size() != inputPasscode.size()) {
        // A lock set up wrong must never open itself.
        engine::Log::error("ERROR : Wrong settings for input code");
        return false;
    }
    for (std::size_t i = 0; i < correctPasscode.size(); ++i) {
        engine::Log::info("COMPARE : " + std::to_string(inputPasscode[i]) + ", " +
                          std::to_string(correctPasscode[i]));
        // Stops at the first difference, so the log lists the wheels only up to the first wrong
        // one.
        if (inputPasscode[i] != correctPasscode[i]) return false;
    }
    return true;
}
