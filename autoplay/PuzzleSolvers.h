#pragma once

#include <functional>
#include <string_view>
#include <typeindex>

namespace engine {
class Button;
class PointerGesture;
}  // namespace engine
class OrganPanel;
class UGUI_Panel_UI_Control;

// How the autoplay driver works an open puzzle panel: one solver per panel type, registered by the
// panel's own family. A solver taps through `finger` (the real hit test) and returns false when it
// could do nothing more.
struct PuzzleSolvers {
    using Solver = std::function<bool(OrganPanel& panel, engine::PointerGesture& finger)>;

    template <class Panel>
    static bool Add(Solver solver) {
        return AddType(std::type_index(typeid(Panel)), std::move(solver));
    }
    static bool AddType(std::type_index type, Solver solver);
    // The solver for the panel's own type; none when its family registered none.
    static const Solver* For(const OrganPanel& panel);
};

// In a panel family's source file: AUTOPLAY_REGISTER_SOLVER(PasswordKeyOragnPanel, Solve);
#define AUTOPLAY_REGISTER_SOLVER(Type, fn) \
    [[maybe_unused]] static const bool autoplaySolver_##Type = ::PuzzleSolvers::Add<Type>(fn)

// How a solver puts away a plain panel its puzzle opened over itself (a message, a phone screen): the
// button that closes it, by the plain panel's own type, registered by its family.
struct PlainPanelSolvers {
    using CloseButton = std::function<engine::Button*(UGUI_Panel_UI_Control& panel)>;

    template <class Panel>
    static bool Add(CloseButton close) {
        return AddType(std::type_index(typeid(Panel)), std::move(close));
    }
    static bool AddType(std::type_index type, CloseButton close);
    // Taps the open `panel` away: its family's button, else `fallback` (the opener's own button for it).
    // True when it is closed.
    static bool PutAway(UGUI_Panel_UI_Control& panel, engine::Button* fallback,
                        engine::PointerGesture& finger);
};

#define AUTOPLAY_REGISTER_PLAIN_PANEL(Type, fn) \
    [[maybe_unused]] static const bool autoplayPlainPanel_##Type = ::PlainPanelSolvers::Add<Type>(fn)
