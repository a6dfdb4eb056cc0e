#pragma once

#include <functional>
#include <typeindex>

namespace engine {
class GameObject;
}
class AnimationPanel;

// How the autoplay driver treats an open cut-scene panel that the player taps through: one entry per
// panel type, registered by the panel's own family. `busy` says the panel is in the middle of
// something the player waits for; `target` names what to tap now (the driver taps it through the
// real hit test), or nothing.
struct CutsceneTaps {
    struct Entry {
        std::function<bool(const AnimationPanel& panel)> busy;
        std::function<const engine::GameObject*(const AnimationPanel& panel)> target;
    };

    template <class Panel>
    static bool Add(Entry entry) {
        return AddType(std::type_index(typeid(Panel)), std::move(entry));
    }
    static bool AddType(std::type_index type, Entry entry);
    // The entry for the panel's own type; none when its family registered none.
    static const Entry* For(const AnimationPanel& panel);
};

// In a panel family's source file: AUTOPLAY_REGISTER_CUTSCENE_TAP(S1C0BoxAnimationPanel, Busy, Target);
#define AUTOPLAY_REGISTER_CUTSCENE_TAP(Type, busy, target) \
    [[maybe_unused]] static const bool autoplayCutsceneTap_##Type = ::CutsceneTaps::Add<Type>({busy, target})
