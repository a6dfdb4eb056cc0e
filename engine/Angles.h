#pragma once

#include "engine/Math.h"

namespace engine {

class Transform;

// Angles in degrees as rotated objects read them back: a z angle of a 2D object lies in [0, 360) and
// grows counter-clockwise on the screen.
namespace angles {

// `degrees` brought into [0, 360): -30 reads 330, 360 reads 0.
float Reading(float degrees);
// A transform's own z angle, and its angle in the world, as readings.
float LocalZ(const Transform& transform);
float WorldZ(const Transform& transform);
// The reading rounded to whole degrees (what the pattern "000" writes): 0 to 360, so an angle just
// below 360 reads 360.
int WholeDegrees(float degrees);
// From `from` towards `to` by `t` (clamped to 0..1), along the shorter arc.
float LerpAngle(float from, float to, float t);
// The unsigned angle between two directions, 0 to 180; 0 when either has no length.
float Between(Vector3 from, Vector3 to);
// The object's up direction (its local +y) in the world.
Vector3 Up(const Transform& transform);

}  // namespace angles
}  // namespace engine
