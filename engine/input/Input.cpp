/*
 * Turns queued input events into a per-frame snapshot that the static Input calls read from the
 * current engine's InputSystem. Events wait in a queue until beforeUpdate, which first clears the
 * one-frame state (downs, ups, typed text, pointer events) and then replays the queue in order.
 * Held keys and the held pointer carry over between frames, so a press and its release may be many
 * frames apart.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

bool has(const std::vector<KeyCode>& keys, KeyCode k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

}  // namespace

InputSystem& InputSystem::get() { return Engine::current().subsystem<InputSystem>(); }

bool InputSystem::keyDown(KeyCode k) const { return has(downs_, k); }
bool InputSystem::keyHeld(KeyCode k) const { return has(held_, k); }
bool InputSystem::keyUp(KeyCode k) const { return has(ups_, k); }

// The release frame still counts as one touch, so a caller that checks the count first gets to see
// the Ended phase.
int InputSystem::touchCount() const { return pointerHeld_ || pointerUp_ ? 1 : 0; }

void InputSystem::beforeUpdate() {
    downs_.clear();
    ups_.clear();
    pointerDown_ = pointerUp_ = pointerMoved_ = false;
    // An ended touch stays readable for the one frame it ended in, then falls back to a default
    // Touch.
    if (touch_.phase == TouchPhase::Ended) touch_ = Touch{};
    pointerEvents_.clear();
    typed_.clear();
    // Taking the whole queue means each event is applied once; clear() then puts the moved-from
    // vector into a known empty state.
    auto events = std::move(queued_);
    queued_.clear();
    for (const auto& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::KeyDown:
                // A repeated KeyDown for a key already held is not a new press. A press and
                // release queued together still report both down and up in this frame.
                if (!has(held_, e.key)) {
                    held_.push_back(e.key);
                    downs_.push_back(e.key);
                }
                break;
            case InputEvent::Kind::KeyUp:
                if (has(held_, e.key)) {
                    std::erase(held_, e.key);
                    ups_.push_back(e.key);
                }
                break;
            case InputEvent::Kind::PointerDown:
                pointer_ = e.position;
                pointerDown_ = pointerHeld_ = true;
                touch_ = {0, e.position, {}, TouchPhase::Began};
                break;
            case InputEvent::Kind::PointerMove:
                pointerMoved_ = true;
                // The delta needs the previous position, so it is taken before pointer_ is
                // overwritten.
                touch_.deltaPosition = e.position - pointer_;
                pointer_ = e.position;
                touch_.position = e.position;
                // A move in the same frame as the press leaves the phase at Began, so the start of
                // the touch is not hidden.
                if (pointerHeld_ && !pointerDown_) touch_.phase = TouchPhase::Moved;
                break;
            case InputEvent::Kind::PointerUp:
                pointer_ = e.position;
                if (pointerHeld_) pointerUp_ = true;
                pointerHeld_ = false;
                touch_.position = e.position;
                touch_.phase = TouchPhase::Ended;
                break;
            case InputEvent::Kind::Text: typed_ += e.text; break;
        }
        if (e.kind == InputEvent::Kind::PointerDown || e.kind == InputEvent::Kind::PointerMove ||
            e.kind == InputEvent::Kind::PointerUp)
            pointerEvents_.push_back(e);
    }
    if (!pointerDown_ && !pointerUp_ && pointerHeld_ && !pointerMoved_) touch_.phase = TouchPhase::Stationary;
    if (!pointerMoved_ && pointerHeld_) touch_.deltaPosition = {};
}

bool Input::GetKeyDown(KeyCode key) { return InputSystem::get().keyDown(key); }
bool Input::GetKey(KeyCode key) { return InputSystem::get().keyHeld(key); }
bool Input::GetKeyUp(KeyCode key) { return InputSystem::get().keyUp(key); }
// Counts a pointer press too, unlike the InputSystem method of the same name, which looks at keys
// only.
bool Input::anyKeyDown() { return InputSystem::get().anyKeyDown() || InputSystem::get().pointerDown(); }
bool Input::GetMouseButtonDown(int button) { return button == 0 && InputSystem::get().pointerDown(); }
bool Input::GetMouseButton(int button) { return button == 0 && InputSystem::get().pointerHeld(); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && InputSystem::get().pointerUp(); }
Vector3 Input::mousePosition() { return Vector3(InputSystem::get().pointerPosition()); }
int Input::touchCount() { return InputSystem::get().touchCount(); }
Touch Input::GetTouch(int index) { return index == 0 ? InputSystem::get().touch() : Touch{}; }
// The reference is to the string beforeUpdate clears and refills; copy it to keep the text past
// this frame.
const std::string& Input::inputString() { return InputSystem::get().typed(); }
void Input::Queue(InputEvent event) { InputSystem::get().queue(std::move(event)); }

}  // namespace engine
