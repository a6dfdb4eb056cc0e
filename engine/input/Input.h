#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"

namespace engine {

// clang-format off
enum class KeyCode {
    None, Escape, Return, Space, Backspace, Tab, UpArrow, DownArrow, LeftArrow, RightArrow,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F4, F9, F10,
};
// clang-format on

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// One thing the player did, as the input source reports it. Pointer positions are screen pixels
// from the lower-left corner; the one pointer is both mouse button 0 and touch 0. Text is what the
// keyboard typed (UTF-8; "\b" deletes a character, "\n" confirms the edit).
struct InputEvent {
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Text };
    InputEvent() = default;
    InputEvent(Kind kind, KeyCode key, Vector2 position = {}, std::string text = {})
        : kind(kind), key(key), position(position), text(std::move(text)) {}

    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;
    Vector2 position;
    std::string text;
};

// Keys and the pointer, frame by frame: an event queued now takes effect at the start of the next
// frame (before Update), and "down"/"up" hold for exactly that frame. The back key is Escape.
class Input {
public:
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);
    // What the keyboard typed this frame.
    static const std::string& inputString();

    // The scripted input source.
    static void Queue(InputEvent event);
    static void QueueKeyDown(KeyCode key) { Queue({InputEvent::Kind::KeyDown, key, {}}); }
    static void QueueKeyUp(KeyCode key) { Queue({InputEvent::Kind::KeyUp, key, {}}); }
    static void QueuePointerDown(Vector2 p) { Queue({InputEvent::Kind::PointerDown, KeyCode::None, p}); }
    static void QueuePointerMove(Vector2 p) { Queue({InputEvent::Kind::PointerMove, KeyCode::None, p}); }
    static void QueuePointerUp(Vector2 p) { Queue({InputEvent::Kind::PointerUp, KeyCode::None, p}); }
    static void QueueText(std::string_view text) {
        Queue({InputEvent::Kind::Text, KeyCode::None, {}, std::string(text)});
    }
};

// The running engine's input state; made on first use of Input.
class InputSystem : public Subsystem {
public:
    void beforeUpdate() override;

    static InputSystem& get();

    bool keyDown(KeyCode k) const;
    bool keyHeld(KeyCode k) const;
    bool keyUp(KeyCode k) const;
    bool anyKeyDown() const { return !downs_.empty(); }
    bool pointerDown() const { return pointerDown_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerUp() const { return pointerUp_; }
    Vector2 pointerPosition() const { return pointer_; }
    int touchCount() const;
    Touch touch() const { return touch_; }
    const std::string& typed() const { return typed_; }

    void queue(InputEvent e) { queued_.push_back(std::move(e)); }
    // This frame's pointer events, in order (the event system dispatches them).
    const std::vector<InputEvent>& pointerEvents() const { return pointerEvents_; }

private:
    std::vector<InputEvent> queued_;
    std::vector<KeyCode> held_, downs_, ups_;
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    bool pointerMoved_ = false;
    Vector2 pointer_;
    Touch touch_;
    std::string typed_;
    std::vector<InputEvent> pointerEvents_;
};

}  // namespace engine
