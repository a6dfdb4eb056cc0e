#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"

namespace engine {

// A light as values; nothing is lit.
class Light : public Behaviour {
public:
    enum class Type { Spot, Directional, Point, Area };
    Type type = Type::Point;
    float spotAngle = 30;
    float intensity = 1;
    float range = 10;
    Color color = Color::white();

    void reflect(Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(Light);

}  // namespace engine
