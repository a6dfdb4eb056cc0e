/*
 * Moves a shared scrollbar by flags: a press on an arrow sets its own goingUp or goingDown and
 * clears the opposite one on the other arrow's component, so the two don't pull against each
 * other. Update then shifts the value each frame until an end is reached. The entry index num is
 * copied to the other arrow after each press.
 */
#include "progression/choose_story.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Slider.h"

namespace {

// At or below this the list counts as at the bottom, and Update snaps the value to 0.
constexpr float kBottom = 0.01f;

}  // namespace

void choose_story::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("Target", Target);
    r("story", story);
    r("num", num);
    r("Up", Up);
    r("Down", Down);
    r("Step", Step);
}

void choose_story::bindMethods(engine::MethodBinder& m) {
    Behaviour::bindMethods(m);
    m("Increment", &choose_story::Increment);
    m("Decrement", &choose_story::Decrement);
}

// Gives null when the arrow carries this very component, so callers change a peer's state only.
choose_story* choose_story::Other(const engine::Ref<engine::GameObject>& arrow) const {
    choose_story* other = arrow ? arrow->GetComponent<choose_story>() : nullptr;
    return other == this ? nullptr : other;
}

void choose_story::Increment() {
    if (choose_story* down = Other(Down)) down->goingDown = false;
    goingUp = true;
    goingDown = false;
    if (Down) Down->SetActive(true);
    --num;
    if (choose_story* down = Other(Down)) down->num = num;
    if (Up) Up->SetActive(!Target || Target->value() != 1);
    if (num <= 0) gameObject()->SetActive(false);
}

void choose_story::Decrement() {
    if (choose_story* up = Other(Up)) up->goingUp = false;
    goingDown = true;
    goingUp = false;
    if (Up) Up->SetActive(true);
    ++num;
    if (choose_story* up = Other(Up)) up->num = num;
    if (Down && Target && Target->value() <= kBottom) Down->SetActive(false);
    // With 3 entries, a press at num 1 gives 2, the last index, and hides this object.
    if (num >= Entries() - 1) gameObject()->SetActive(false);
}

void choose_story::Update() {
    if (!Target) return;
    const float step = engine::Time::deltaTime();
    if (goingUp) {
        Target->setValue(std::min(1.0f, Target->value() + step));
        if (Target->value() >= 1) goingUp = false;
    } else if (goingDown) {
        Target->setValue(std::max(0.0f, Target->value() - step));
        if (Target->value() <= kBottom) goingDown = false;
    }
    if (Target->value() >= 1) {
        if (Up) Up->SetActive(false);
        goingUp = false;
    } else if (Target->value() <= kBottom) {
        if (Down) Down->SetActive(false);
        Target->setValue(0);
        goingDown = false;
    } else if (Down) {
        Down->SetActive(true);
    }
}
