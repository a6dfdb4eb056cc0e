#include "tests/support/InputDriver.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"

namespace support {

using engine::GameObject;
using engine::Input;
using engine::Vector2;

InputDriver::InputDriver(EngineHarness& harness) : harness_(harness) { engine::UiSystem::ensure(); }

GameObject* InputDriver::find(std::string_view path) {
    GameObject* found = GameObject::Find(path);
    if (!found) engine::Log::warning("input driver: no active object " + std::string(path));
    return found;
}

Vector2 InputDriver::centreOf(const GameObject& object) {
    if (auto* rt = object.rectTransform()) {
        const Vector2 centre = rt->worldRect().center();
        if (auto* canvas = object.GetComponentInParent<engine::Canvas>()) return canvas->CanvasWorldToScreen(centre);
        return centre;
    }
    return object.transform()->position().xy();
}

bool InputDriver::lands(std::string_view path, Vector2 at) const {
    GameObject* target = find(path);
    if (!target) return false;
    engine::UiSystem::ensure().layout();
    for (GameObject* hit = engine::EventSystem::current()->RaycastTop(at); hit; hit = hit->parent())
        if (hit == target) return true;
    return false;
}

bool InputDriver::click(std::string_view path) {
    GameObject* target = find(path);
    const Vector2 at = target ? centreOf(*target) : Vector2{};
    const bool hit = target && lands(path, at);
    Input::QueuePointerDown(at);
    harness_.stepFrames(1);
    Input::QueuePointerUp(at);
    harness_.stepFrames(1);
    return hit;
}

void InputDriver::pressBack() {
    Input::QueueKeyDown(engine::KeyCode::Escape);
    harness_.stepFrames(1);
    Input::QueueKeyUp(engine::KeyCode::Escape);
    harness_.stepFrames(1);
}

bool InputDriver::drag(std::string_view path, Vector2 from, Vector2 to, int moves) {
    const bool hit = lands(path, from);
    Input::QueuePointerDown(from);
    harness_.stepFrames(1);
    if (moves < 1) moves = 1;
    for (int i = 1; i <= moves; ++i) {
        Input::QueuePointerMove(Vector2::Lerp(from, to, static_cast<float>(i) / moves));
        harness_.stepFrames(1);
    }
    Input::QueuePointerUp(to);
    harness_.stepFrames(1);
    return hit;
}

bool InputDriver::drag(std::string_view path, Vector2 to, int moves) {
    GameObject* target = find(path);
    if (!target) return false;
    return drag(path, centreOf(*target), to, moves);
}

bool InputDriver::type(std::string_view path, std::string_view text) {
    if (!click(path)) return false;
    auto* field = find(path)->GetComponent<engine::InputField>();
    if (!field || !field->isFocused()) return false;
    field->Type(text);
    field->DeactivateInputField();
    harness_.stepFrames(1);
    return true;
}

}  // namespace support
