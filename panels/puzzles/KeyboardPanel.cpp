/*
 * Tilts the keyboard by 15 degrees on one tap and undoes it on the next, with act remembering
 * which is due.
 */
#include "panels/puzzles/KeyboardPanel.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/PuzzleBinding.h"

void KeyboardPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("Keyboard", Keyboard);
    r("Outofarea", Outofarea);
}

void KeyboardPanel::Init() {
    const engine::Ref<KeyboardPanel> self(this);
    PuzzleBinding::Bind(Keyboard, self, &KeyboardPanel::Keyboard_onClick);
    PuzzleBinding::Bind(Outofarea, self, &KeyboardPanel::OutofArea_OnClick);
}

void KeyboardPanel::Keyboard_onClick() {
    // The turn is added to the current angle: -15 first, then +15 back.
    if (Keyboard) Keyboard->transform()->Rotate({0, 0, act ? kTilt : -kTilt});
    act = !act;
}
