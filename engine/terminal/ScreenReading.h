#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine::terminal {

// A control or scene object a finger can reach now: what takes the press, and where to press.
struct Reachable {
    Ref<GameObject> target;
    // The object whose centre a press lands on the target through (the target or a part of it).
    Ref<GameObject> spot;
    std::string label;
    bool drags = false;
};

// What a player sees on the screen, in draw order (what lies under first).
struct ScreenReading {
    std::string scene;
    // Lines of the screen, each under the name of the panel it is on ("panel: text").
    struct Line {
        std::string panel;
        std::string text;
    };
    std::vector<Line> lines;
    std::vector<Reachable> reachable;
};

// Reads the running engine's screen: the visible texts and fill bars of the active canvases, and
// the objects the event system's hit test would hand a press, a drag or a drop to (active,
// interactable, with a raycast target under the point). A small control takes its texts as its
// label; a large one (a dialogue box, a whole-screen tap area) leaves them on the screen and is
// labelled by its name.
//
// `nameOf` is the game's name for what it shows only as a picture (a bag slot's item) or by a bare
// number (a count, a node's number): asked for each offered object, and for each object above it,
// a name it gives is that object's label, with the label's other texts after it. `panelNameOf` is
// the game's name for a panel, read as its heading in place of the object's name.
using ScreenNames = std::function<std::string(const GameObject& object)>;

// What the game says of its screen beyond texts and controls: lines for what it shows only as
// pictures or light (where a runner is, what a light falls on), and objects a finger works that the
// hit test never hands a press to (a light that follows any held finger), labelled. They join the
// reading in screen order like the rest.
struct ScreenNotes {
    std::vector<ScreenReading::Line> lines;
    std::vector<Reachable> reachable;
};
using ScreenNotesOf = std::function<ScreenNotes()>;

ScreenReading ReadScreen(const ScreenNames& nameOf = {}, const ScreenNames& panelNameOf = {},
                         const ScreenNotesOf& notesOf = {});

// The screen point at the centre of `spot` (its rectangle on its canvas).
Vector2 PressPoint(const GameObject& spot);
// Where a finger presses `spot`: its centre, or, when another control covers the centre, a point of
// it that shows (the centre when none does).
Vector2 VisiblePoint(const GameObject& spot);
// The rectangle `spot` covers on the screen; empty, at its position, off a canvas.
Rect SpotRect(const GameObject& spot);

}  // namespace engine::terminal
