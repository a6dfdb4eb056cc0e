#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"

// Turns its object about its own depth axis by `speed` degrees a frame, unless stopped.
class SceneitemRotate : public engine::Behaviour {
public:
    float speed = 1.0f;
    bool stop = false;

    void Rotate();
    void Update() override { Rotate(); }
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(SceneitemRotate);
