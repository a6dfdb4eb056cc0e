/*
 * Turns the pointer's pixel position into a world position, looking up the main camera afresh on
 * each call.
 */
#include "panels/helpers/PointerWorld.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace PointerWorld {

engine::Vector3 Point() {
    const engine::Vector3 screen = engine::Input::mousePosition();
    const engine::Camera* camera = engine::Camera::main();
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

engine::Vector3 PointAtDepthOf(engine::Vector3 world) {
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vector3 pointer = engine::Input::mousePosition();
    if (!camera) return {pointer.x, pointer.y, world.z};
    // The z of a screen point is its depth from the camera, so reusing it with the pointer's x and
    // y lands level with `world`, even under a perspective camera.
    const float depth = camera->WorldToScreenPoint(world).z;
    return camera->ScreenToWorldPoint({pointer.x, pointer.y, depth});
}

}  // namespace PointerWorld
