/*
 * Wraps and compares angles in degrees: LocalZ, WorldZ and WholeDegrees pass their value through
 * Reading, while LerpAngle wraps just the difference between its two angles.
 */
#include "engine/Angles.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"

namespace engine::angles {

float Reading(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod of a value a hair below a multiple of 360 can come back as 360 after the shift.
    return r >= 360.0f ? 0.0f : r;
}

float LocalZ(const Transform& transform) { return Reading(transform.localEulerAngles().z); }
float WorldZ(const Transform& transform) { return Reading(transform.rotationZ()); }

int WholeDegrees(float degrees) { return static_cast<int>(std::lround(Reading(degrees))); }

float LerpAngle(float from, float to, float t) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0) delta += 360.0f;
    // From 350 to 10 the difference -340 becomes 20, so t = 0.5 gives 360: the result itself is
    // not wrapped.
    if (delta > 180.0f) delta -= 360.0f;
    return from + delta * std::clamp(t, 0.0f, 1.0f);
}

float Between(Vector3 from, Vector3 to) {
    const float lengths = from.magnitude() * to.magnitude();
    if (lengths < 1e-15f) return 0;
    const float dot = from.x * to.x + from.y * to.y + from.z * to.z;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    return std::acos(std::clamp(dot / lengths, -1.0f, 1.0f)) / math::kDegToRad;
}

Vector3 Up(const Transform& transform) {
    const Vector2 up = math::rotate({0, 1}, transform.rotationZ());
    return {up.x, up.y, 0};
}

}  // namespace engine::angles
