#pragma once

#include "engine/Math.h"

// Small vector arithmetic beside engine::Vector2/Vector3 (the component-wise product is Scale).
struct VectorExtension {
    static constexpr float SquareDistance(engine::Vector2 p1, engine::Vector2 p2) {
        const engine::Vector2 d = p2 - p1;
        return d.x * d.x + d.y * d.y;
    }
    static constexpr float SquareDistance(engine::Vector3 p1, engine::Vector3 p2) {
        const engine::Vector3 d = p2 - p1;
        return d.x * d.x + d.y * d.y + d.z * d.z;
    }
};
