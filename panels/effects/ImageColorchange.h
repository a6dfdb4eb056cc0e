#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"

namespace engine {
class Graphic;
}

// The transparency of the object's picture (or text, or raw picture) pulses between `min` and 1.
class ImageColorchange : public engine::Behaviour {
public:
    float changespeed = 0.05f;
    float min = 0;
    bool stop = false;
    bool show = true;
    engine::Color TempColor{1, 1, 1, 1};

    void Update() override;
    void reflect(engine::Reflector& r) override;

private:
    engine::Graphic* Target() const;
};

// Marks a picture used as a mask; it does nothing itself.
class MaskImage : public engine::Behaviour {};

ENGINE_REGISTER_COMPONENT(ImageColorchange);
ENGINE_REGISTER_COMPONENT(MaskImage);
