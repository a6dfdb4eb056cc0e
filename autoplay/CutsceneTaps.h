#pragma once

#include <functional>
#include <typeindex>

namespace engine {
class GameObject;
}
class AnimationPanel;

// How the autoplay driver works an open cut-scene that waits for the player: one entry per panel
// type, registered by the panel's own family. `holds` says the panel's motion still runs on with
// nothing to tap (the driver waits, as for a playing part); `target` names what to tap now (the
// driver taps it through the real hit test), or nothing. Either may be empty.
struct CutsceneTaps {
    struct Entry {
        std::function<bool(const AnimationPanel& panel)> holds;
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

// In a panel family's source file: AUTOPLAY_REGISTER_CUTSCENE_TAP(NewsAnimation, Holds, Continue);
#define AUTOPLAY_REGISTER_CUTSCENE_TAP(Type, holds, target) \
    [[maybe_unused]] static const bool autoplayCutsceneTap_##Type = ::CutsceneTaps::Add<Type>({holds, target})
