#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Image;
class RawImage;
}  // namespace engine

// Shows the current language's picture of `key` on the picture (or raw picture) of its object.
// Fills when it first runs and on the message "SpriteLocalizationChange"; a language without that
// picture leaves the control as it was.
class SpriteLocalization : public engine::Behaviour {
public:
    std::string key;
    engine::Ref<engine::Image> i;
    engine::Ref<engine::RawImage> ri;

    void SpriteLocalizationChange();

    void Start() override;
    void reflect(engine::Reflector& r) override;

protected:
    void bindMethods(engine::MethodBinder& m) override;
};

ENGINE_REGISTER_COMPONENT(SpriteLocalization);
