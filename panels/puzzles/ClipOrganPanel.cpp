/*
 * Runs a combination lock with a dial. While the pointer is held, Update rotates the dial and
 * showTest displays the live angle; a release stores the angle and calls pair_key, which compares
 * it with the number now due. whichkeycheck counts the numbers already matched. The last match
 * leaves a pending report that the message box or a loss of focus delivers through Pass, whichever
 * comes first. Init must link the dial to the panel, or releases are never checked.
 */
#include "panels/puzzles/ClipOrganPanel.h"

#include <algorithm>
#include <utility>

#include "base/TextFields.h"
#include "engine/Angles.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "panels/puzzles/PuzzleBinding.h"

namespace {
constexpr int kNotANumber = -1;  // never a reading: readings run 0 to 360
}

void ClipOrgan_RotateObject::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("main", main);
    r("puzzle_lock", puzzle_lock);
}

// Runs on each Show, so every opening starts from angle 0. Clearing V3_DetlaPos also tells Update
// that there is no earlier pointer position.
void ClipOrgan_RotateObject::Init() {
    value = kNoReading;
    V3_DetlaPos = {};
    transform()->setLocalEulerAngles({});
}

int ClipOrgan_RotateObject::Reading() const {
    return engine::angles::WholeDegrees(transform()->localEulerAngles().z);
}

// A pointer at (3, 4, 0) gives 5 degrees, while one at (0.2, 0, 0) is raised to 1.
float ClipOrgan_RotateObject::StepFor(engine::Vector3 pointer) {
    return std::clamp(pointer.magnitude(), 1.0f, 9.0f);
}

// Finds the quadrant of the pointer about the centre, then accepts only the two motions that
// follow the circle there. With centre (0, 0), a move from (3, 2) to (2, 3) lies right and above
// and goes left and up, so it gives +step. A level motion counts as not up, and a purely vertical
// one gives 0.
float ClipOrgan_RotateObject::TurnFor(engine::Vector3 centre, engine::Vector3 pointer,
                                      engine::Vector3 previous, float step) {
    const bool right = centre.x < pointer.x, above = centre.y < pointer.y;
    const bool left = pointer.x<previous.x, rightward = pointer.x> previous.x, up = pointer.y > previous.y;
    bool counterClockwise = false, clockwise = false;
    if (right && above) {
        counterClockwise = left && up;
        clockwise = rightward && !up;
    } else if (right) {
        counterClockwise = rightward && up;
        clockwise = left && !up;
    } else if (above) {
        counterClockwise = left && !up;
        clockwise = rightward && up;
    } else {
        counterClockwise = rightward && !up;
        clockwise = left && up;
    }
    return counterClockwise ? step : clockwise ? -step : 0.0f;
}

void ClipOrgan_RotateObject::OnPointerDown(engine::PointerEventData&) { click = true; }

void ClipOrgan_RotateObject::OnPointerUp(engine::PointerEventData&) {
    click = false;
    // Stored before pair_key, which fetches it through Get_RotateValue.
    value = Reading();
    engine::Log::info("value: " + std::to_string(value));
    if (main) main->pair_key();
}

void ClipOrgan_RotateObject::Update() {
    if (!click || puzzle_lock) return;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    V3_targetPos = camera->WorldToScreenPoint(transform()->position());
    const engine::Vector3 mouse = engine::Input::mousePosition();
    // The dial's own screen depth goes with the mouse position, so that the world point lies at
    // the dial's depth and can be compared with its centre.
    V3_MousePos = {mouse.x, mouse.y, V3_targetPos.z};
    V3_NewPos = camera->ScreenToWorldPoint(V3_MousePos);
    V3_WorldToScreenPointTagPos = camera->ScreenToWorldPoint(V3_targetPos);
    // Zero in x and y stands for no earlier position. The first frame then compares the pointer
    // with itself, which turns nothing, instead of with the world origin.
    if (V3_DetlaPos.x == 0 && V3_DetlaPos.y == 0) V3_DetlaPos = V3_NewPos;
    magnitude = StepFor(V3_NewPos);
    if (const float turn = TurnFor(V3_WorldToScreenPointTagPos, V3_NewPos, V3_DetlaPos, magnitude);
        turn != 0) {
        transform()->Rotate({0, 0, turn});
        if (main) main->showTest();
    }
    V3_DetlaPos = V3_NewPos;
}

void ClipOrganPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("CORO", CORO);
    r("Clip_Value", Clip_Value);
    r("State_Text", State_Text);
    r("Exit_Button", Exit_Button);
}

void ClipOrganPanel::Init() {
    const engine::Ref<ClipOrganPanel> self(this);
    PuzzleBinding::Bind(Exit_Button, self, &ClipOrganPanel::ExitButton_OnClick);
    if (CORO) CORO->main = self;
}

void ClipOrganPanel::Show() {
    whichkeycheck = 0;
    if (CORO) CORO->Init();
    setClipOrgan_Key();
}

// A bad entry stays in the list to hold its place: "90;x;180" becomes 90, -1, 180 in Combination,
// and the lock cannot get past the second number.
void ClipOrganPanel::setClipOrgan_Key() {
    keypair.clear();
    for (std::string_view entry : textfields::Split(theorgan_key, ';')) keypair.emplace_back(entry);
    for (std::size_t i = 0; i < keypair.size(); ++i)
        if (!textfields::ReadDecimal(keypair[i]))
            engine::Log::error("dial '" + gameObject()->name + "': combination entry " + std::to_string(i) +
                               " '" + keypair[i] + "' is not a whole number; it never matches");
}

std::vector<int> ClipOrganPanel::Combination() const {
    std::vector<int> numbers;
    for (const std::string& entry : keypair)
        numbers.push_back(textfields::ReadDecimal(entry).value_or(kNotANumber));
    return numbers;
}

void ClipOrganPanel::showTest() {
    if (Clip_Value && CORO) Clip_Value->text = std::to_string(CORO->Reading());
}

void ClipOrganPanel::pair_key() {
    // whichkeycheck is -1 until the first Show, and a negative value cast to size_t would be huge.
    const auto reached = static_cast<std::size_t>(std::max(whichkeycheck, 0));
    if (reached >= keypair.size()) {
        // Every number is in: the box is showing and its report follows; a late release changes nothing.
        engine::Log::info("dial '" + gameObject()->name + "' is already open; release ignored");
        return;
    }
    // kNoReading differs from the -1 of a bad entry, so a missing dial does not match one.
    const int value = CORO ? CORO->Get_RotateValue() : ClipOrgan_RotateObject::kNoReading;
    if (Clip_Value) Clip_Value->text = std::to_string(value);
    if (State_Text) State_Text->text.clear();
    // A wrong release keeps the progress. With the key "90;180", 90 raises the count to 1, 120
    // only changes the texts, and 180 then completes the lock.
    if (value != Combination()[reached]) return;
    ++whichkeycheck;
    if (State_Text) State_Text->text = "unlock!";
    engine::Log::info("Success_GetKey");
    if (static_cast<std::size_t>(whichkeycheck) != keypair.size()) return;
    engine::Log::info("Success");
    const engine::Ref<ClipOrganPanel> self(this);
    // Must be set before the report is handed over, since Pass does nothing without it and the
    // branch without a box calls it at once.
    passPending_ = true;
    MessageBox::Action report = [self] {
        if (self) self->Pass();
    };
    if (MessageBox* box = MessageBox::Share())
        box->Show(MessageBoxType::None, "通過", std::move(report));
    else
        report();
}

void ClipOrganPanel::Pass() {
    // Clears the flag before reporting, so a later call from the box or from a loss of focus
    // returns here.
    if (!std::exchange(passPending_, false)) return;
    OpenOrgan("-1", true);
    Close();
}

void ClipOrganPanel::OnApplicationFocus(bool hasFocus) {
    // Put away while the box shows: the lock is reported open now, so the save the game makes on
    // the way out holds it and a stop there never takes the solved combination back.
    if (!hasFocus) Pass();
}
