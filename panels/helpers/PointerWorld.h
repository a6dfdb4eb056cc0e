#pragma once

#include "engine/Math.h"

// Where the pointer is in the world, through the main camera, so drags, hit tests and contacts all
// agree on one position. Without a main camera the screen point itself serves (screen pixels are
// then the world's units).
namespace PointerWorld {

// The pointer on the camera's own plane (z = the camera's z).
engine::Vector3 Point();
// The pointer at the screen depth of `world`: the point under the finger as deep as that object.
engine::Vector3 PointAtDepthOf(engine::Vector3 world);

}  // namespace PointerWorld
