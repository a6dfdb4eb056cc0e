#pragma once

#include <vector>

#include "engine/Engine.h"

namespace engine {

class Camera;

// The cameras enabled in an engine, in the order they were enabled: each joins as it is enabled in
// an active object and leaves as it stops being so, so finding the main camera walks no tree.
class CameraList : public Subsystem {
public:
    static void Track(Engine& engine, Camera& camera, bool live);
    const std::vector<Camera*>& cameras() const { return cameras_; }

private:
    std::vector<Camera*> cameras_;
};

}  // namespace engine
