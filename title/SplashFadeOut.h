#pragma once

#include <array>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"

// The game's scenes in launch order; an animation of the splash scene may move on to the next.
inline constexpr std::array<std::string_view, 3> kGameScenes{"Splash_Screen", "Title", "Main"};

// A splash-scene object whose animation may call ChangeScene at its end.
class SplashFadeOut : public engine::Behaviour {
public:
    // Loads the scene after the splash at once.
    void ChangeScene();

protected:
    void bindMethods(engine::MethodBinder& m) override;
};

// The splash scene's sound object; it does nothing by itself.
class SoundManager : public engine::Behaviour {};

ENGINE_REGISTER_COMPONENT(SplashFadeOut);
ENGINE_REGISTER_COMPONENT(SoundManager);
