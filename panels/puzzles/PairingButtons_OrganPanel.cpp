/*
 * Lets the player press buttons in pairs and checks each pair's sum against the next entry of
 * passingValue. A tap toggles the button, which adds its value to the panel or subtracts it; the
 * panel judges when the second button goes down. pushedNum and sum describe the buttons now down,
 * passingSequence the pair being sought. A wrong pair or a third button clears these three and
 * lifts the buttons, so the player starts again from the first sum.
 */
#include "panels/puzzles/PairingButtons_OrganPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"
#include "story/StoryTriggerType.h"

void PairingButtonObject::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("buttonValue", buttonValue);
    r("btnUp", btnUp);
    r("btnDown", btnDown);
    r("sound_id", sound_id);
    r("thePanel", thePanel);
}

void PairingButtonObject::Awake() { thisBtnImage = gameObject()->GetComponent<engine::Image>(); }

void PairingButtonObject::InitialButton() {
    isPressed = false;
    if (thisBtnImage) thisBtnImage->sprite = btnUp;
}

void PairingButtonObject::ButtonOnClick() {
    if (sound_id != -1)
        PuzzleReports::RunKind(static_cast<int>(StoryTriggerType::PlaySound), std::to_string(sound_id));
    if (!isPressed) {
        // Set down before the panel is told, because AddButtonValue may reset the buttons; in the
        // other order this one would stay drawn down while the count is zero.
        isPressed = true;
        if (thisBtnImage) thisBtnImage->sprite = btnDown;
        if (thePanel) thePanel->AddButtonValue(buttonValue);
        return;
    }
    InitialButton();
    if (thePanel) thePanel->SubtractButtonValue(buttonValue);
}

void PairingButtons_OrganPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("colorBtns", colorBtns);
    r("passingValue", passingValue);
    r("passingTriggerID", passingTriggerID);
    r("failTrigger", failTrigger);
    r("invalidTrigger", invalidTrigger);
    r("exitButton", exitButton);
}

std::vector<std::string> PairingButtons_OrganPanel::AuthoringProblems(std::span<const std::string>) const {
    // Extra triggers are accepted; too few are reported by Init, yet the panel still runs.
    if (passingTriggerID.size() >= passingValue.size()) return {};
    return {"passingTriggerID holds " + std::to_string(passingTriggerID.size()) + " triggers for the " +
            std::to_string(passingValue.size()) + " sums of passingValue"};
}

void PairingButtons_OrganPanel::Init() {
    PuzzleReports::LogAuthoringProblems(*gameObject(), AuthoringProblems({}));
    const engine::Ref<PairingButtons_OrganPanel> self(this);
    for (const auto& button : colorBtns) {
        if (!button) continue;
        // Replaces any authored panel, so taps are counted here.
        button->thePanel = self;
        auto* control = button->gameObject()->GetComponent<engine::Button>();
        if (!control) {
            engine::Log::warning("pairing button '" + button->gameObject()->path() + "' has no button");
            continue;
        }
        const engine::Ref<PairingButtonObject> tapped = button;
        control->onClick.AddListener([tapped] {
            if (tapped) tapped->ButtonOnClick();
        });
    }
    PuzzleBinding::Bind(exitButton, self, &PairingButtons_OrganPanel::ExitOnClick);
    Reset_Input();
}

void PairingButtons_OrganPanel::Reset_Input() {
    pushedNum = 0;
    passingSequence = 0;
    sum = 0;
    for (const auto& button : colorBtns)
        if (button) button->InitialButton();
}

// Leaves exitButton bound, so the panel can still be closed by hand after the last pair.
void PairingButtons_OrganPanel::RemoveListener() {
    for (const auto& button : colorBtns)
        if (button)
            if (auto* control = button->gameObject()->GetComponent<engine::Button>())
                control->onClick.RemoveAllListeners();
}

void PairingButtons_OrganPanel::SubtractButtonValue(int value) {
    --pushedNum;
    sum -= value;
}

void PairingButtons_OrganPanel::AddButtonValue(int value) {
    // Two are already down, which includes a right pair not yet released; the third value is not
    // added.
    if (pushedNum > 1) {
        engine::Log::info("Too many buttons on clicked");
        PuzzleReports::Fire(invalidTrigger);
        Reset_Input();
        return;
    }
    ++pushedNum;
    sum += value;
    // With sums 5 and 7, buttons 2 and 3 pass the first; releasing both brings sum back to 0, and
    // 3 and 4 then pass the second.
    if (pushedNum != 2) return;
    const auto sequence = static_cast<std::size_t>(passingSequence);
    if (sequence >= passingValue.size()) return;  // every pair passed: the buttons no longer count
    if (sum != passingValue[sequence]) {
        engine::Log::info("You failed. Start over!");
        PuzzleReports::Fire(failTrigger);
        Reset_Input();
        return;
    }
    engine::Log::info("A sequence passed!");
    // A pair without a trigger still counts as passed.
    if (sequence < passingTriggerID.size())
        PuzzleReports::Fire(passingTriggerID[sequence]);
    else
        engine::Log::warning("pairing panel '" + gameObject()->name + "' has no trigger for pair " +
                             std::to_string(sequence) + "; skipped");
    ++passingSequence;
    if (static_cast<std::size_t>(passingSequence) < passingValue.size()) return;
    engine::Log::info("ALL PASSED!!!");
    RemoveListener();
    OpenOrgan("-1", true);
}
