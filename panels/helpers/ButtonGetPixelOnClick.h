#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

// Reads the texel of the clicked picture under the pointer and logs whether it is opaque enough to
// count as a hit. Nothing else happens.
class ButtonGetPixelOnClick : public engine::Behaviour {
public:
    float fixed_x = 16.0f / 9.0f;
    float fixed_y = 9.0f / 16.0f;
    engine::Color GetColor, imageColor;

    // Working values of the last probe.
    engine::Ref<engine::GameObject> hitUIObject;
    float screenwight = 0, screenheight = 0;
    float sp_size_x = 0, sp_size_y = 0;
    float screen_resolution_x = 0, screen_resolution_y = 0;
    float mouse_x = 0, mouse_y = 0;
    float hiO_position_x = 0, hiO_position_y = 0;
    int x = 0, y = 0;

    // Binds the object's button.
    void Start() override;
    void ButtonOnClick();

    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(ButtonGetPixelOnClick);
