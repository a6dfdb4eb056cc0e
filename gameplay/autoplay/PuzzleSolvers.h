#pragma once

#include <functional>
#include <string_view>
#include <typeindex>

namespace engine {
class PointerGesture;
}
class OrganPanel;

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
