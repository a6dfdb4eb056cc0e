/*
 * Turns object paths into pointer and key events and steps the harness so that the engine handles
 * them. Gestures go through one PointerGesture, whose frames come from the harness, while the back
 * key is queued directly on Input. A path that finds nothing leaves a warning in the engine's log.
 */
#include "tests/support/InputDriver.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerGesture.h"

namespace support {

using engine::GameObject;
using engine::Input;
using engine::Vector2;

// The finger's frame callback refers to the harness, which must therefore outlive the driver.
InputDriver::InputDriver(EngineHarness& harness)
    : harness_(harness), finger_([&harness] { harness.stepFrames(1); }) {}

GameObject* InputDriver::find(std::string_view path) {
    GameObject* found = GameObject::Find(path);
    if (!found) engine::Log::warning("input driver: no active object " + std::string(path));
    return found;
}

Vector2 InputDriver::centreOf(const GameObject& object) { return engine::PointerGesture::CentreOf(object); }

bool InputDriver::click(std::string_view path) {
    GameObject* target = find(path);
    // A missing object still gets a press, at (0, 0) and with no target, and the release follows
    // either way, so the finger never stays down.
    const bool hit = finger_.Press(target ? centreOf(*target) : Vector2{}, target);
    finger_.Release();
    return hit;
}

void InputDriver::pressBack() {
    Input::QueueKeyDown(engine::KeyCode::Escape);
    harness_.stepFrames(1);
    Input::QueueKeyUp(engine::KeyCode::Escape);
    harness_.stepFrames(1);
}

bool InputDriver::drag(std::string_view path, Vector2 from, Vector2 to, int moves) {
    const bool hit = finger_.Press(from, find(path));
    finger_.MoveTo(to, moves);
    finger_.Release();
    return hit;
}

bool InputDriver::drag(std::string_view path, Vector2 to, int moves) {
    GameObject* target = find(path);
    // Without the object there is no centre to start from, so nothing is pressed here.
    if (!target) return false;
    return drag(path, centreOf(*target), to, moves);
}

bool InputDriver::type(std::string_view path, std::string_view text) {
    if (!click(path)) return false;
    auto* field = find(path)->GetComponent<engine::InputField>();
    if (!field || !field->isFocused()) return false;
    field->Type(text);
    // The edit ends before the frame is stepped, so that frame already sees it finished.
    field->DeactivateInputField();
    harness_.stepFrames(1);
    return true;
}

}  // namespace support
