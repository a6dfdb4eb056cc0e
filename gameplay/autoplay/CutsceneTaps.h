#pragma once

#include <functional>
#include <typeindex>

namespace engine {
class PointerGesture;
}
class AnimationPanel;

// How the autoplay driver works an open cut-scene that waits for the player: one tapper per panel
// type, registered by the panel's own family. A tapper taps through `finger` (the real hit test),
// or says the panel still holds the player (its motion runs on with nothing to tap), or that it
// has nothing to do.
struct CutsceneTaps {
    enum class Tap { Nothing, Tapped, Wait };
    using Tapper = std::function<Tap(AnimationPanel& panel, engine::PointerGesture& finger)>;

    template <class Panel>
    static bool Add(Tapper tapper) {
        return AddType(std::type_index(typeid(Panel)), std::move(tapper));
    }
    static bool AddType(std::type_index type, Tapper tapper);
    // The tapper for the panel's own type; none when its family registered none.
    static const Tapper* For(const AnimationPanel& panel);
};

// In a panel family's source file: AUTOPLAY_REGISTER_CUTSCENE_TAP(NewsAnimation, TapContinue);
#define AUTOPLAY_REGISTER_CUTSCENE_TAP(Type, fn) \
    [[maybe_unused]] static const bool autoplayCutsceneTap_##Type = ::CutsceneTaps::Add<Type>(fn)
